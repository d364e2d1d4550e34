// SPDX-License-Identifier: MIT
// The piece buffer behind the text sources: the text is a doubly linked list
// of fixed-capacity pieces, so that an edit moves at most one piece's worth
// of characters.  Beside the list the pieces are indexed (PieceIndex.h), so
// the piece holding a position is found in logarithmic time; the list, the
// pieces and the way they split are exactly what callers observe.
//
// Piece is a C struct {Char* text; KivTextPosition used; Piece *prev, *next;}.
// A piece that holds a position p is the first piece whose end lies beyond
// p: a position at a piece boundary belongs to the following piece, and a
// position at the end of the text to the last piece.
//
// A piece's characters are contiguous from `text` on, but `text` need not
// be the start of its buffer: the buffer may have free room before them as
// well as after them, so that an insertion or deletion moves the characters
// on the shorter side of the edit.  Callers see the same runs either way.
// A borrowed buffer (in-place editing) keeps its characters at its start.
//
// Costs are given for a text of N characters in P pieces of capacity c;
// finding the piece that holds a position takes O(log P) (the index's
// search), or O(1) when the position lies in the piece found last or the
// one after it, as it does for runs read in order.
#pragma once

#include <X11/Intrinsic.h>
#include <kiv/TextTypes.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "init/Messages.h"
#include "text/model/PieceIndex.h"

namespace kiv {

// XtMalloc takes a 32-bit size: a larger request is the allocator's fatal
// error rather than a silently shortened buffer.
inline char* AllocateBytes(std::size_t bytes) {
  if (bytes > 0xffffffffu) {
    kiv::Error({"allocError", "textSource", kiv::kErrorClass}, "Cannot allocate a text buffer.");
  }
  return XtMalloc(static_cast<Cardinal>(bytes ? bytes : 1));
}

// A temporary buffer from the Intrinsics' allocator, freed on every path.
template <typename T>
class TempBuffer {
 public:
  explicit TempBuffer(std::size_t count)
      : data_(count ? reinterpret_cast<T*>(AllocateBytes(count * sizeof(T))) : nullptr) {}
  ~TempBuffer() { XtFree(reinterpret_cast<char*>(data_)); }
  TempBuffer(const TempBuffer&) = delete;
  TempBuffer& operator=(const TempBuffer&) = delete;
  T* get() const { return data_; }

 private:
  T* data_;
};

// White space of the C locale (space, tab, newline, vertical tab, form feed,
// carriage return); a wide character is white space only below 128.
template <typename Char>
constexpr bool IsTextSpace(Char c) {
  auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
  return code == ' ' || (code >= '\t' && code <= '\r');
}

template <typename Piece>
class PieceList {
 public:
  using Char = std::remove_pointer_t<decltype(Piece::text)>;
  using Pos = KivTextPosition;
  // Halving a full piece must leave room in both halves.
  static constexpr Pos kMinCapacity = 2;

  struct Located {
    Piece* piece;
    Pos start;  // text position of the piece's first character
  };

  // An empty list, without pieces until the first Load.  O(1).
  static PieceList* Create() { return new (XtMalloc(sizeof(PieceList))) PieceList(); }
  // Frees the list and its pieces (list may be null).  O(P).
  static void Destroy(PieceList* list) {
    if (!list) return;
    list->Clear();
    list->~PieceList();
    XtFree(reinterpret_cast<char*>(list));
  }

  // The first piece (null before the first Load), the text's length, the
  // characters one piece holds at most, and whether the one piece is a
  // caller's buffer.  Each runs in O(1).
  Piece* First() const { return first_ ? &first_->piece : nullptr; }
  Pos Length() const { return static_cast<Pos>(index_.Total()); }
  Pos Capacity() const { return capacity_; }
  bool InPlace() const { return borrowed_; }

  // Keeps *first and *length equal to First() and Length() through every
  // change from now on (the fields a source shows its subclasses).  O(1),
  // and O(1) added to every change.
  void Mirror(Piece** first, Pos* length) {
    mirror_first_ = first;
    mirror_length_ = length;
    Publish();
  }

  // Frees every piece (a borrowed buffer stays with its owner), leaving no
  // piece at all: Load or LoadInPlace comes next.  O(P).
  void Clear() {
    if (!borrowed_)
      for (Node* n = first_; n; n = Next(n)) XtFree(reinterpret_cast<char*>(n->buffer));
    while (chunks_) {
      NodeChunk* next = chunks_->next;
      XtFree(reinterpret_cast<char*>(chunks_));
      chunks_ = next;
    }
    index_.Clear();
    free_nodes_ = nullptr;
    first_ = last_ = nullptr;
    cache_ = nullptr;
    Publish();
  }

  // Replaces the text by pieces of `capacity` characters (at least
  // kMinCapacity) filled one after another from data[0..length); always at
  // least one piece.  O(N + P log P) for the new text, plus Clear's cost
  // for the old one.
  void Load(const Char* data, Pos length, Pos capacity) {
    LoadWith(length, capacity, [&](Char* const* buffers, const Pos* sizes, int count) {
      Pos placed = 0;
      for (int i = 0; i < count; ++i) {
        std::memcpy(buffers[i], data, static_cast<std::size_t>(sizes[i]) * sizeof(Char));
        data += sizes[i];
        placed += sizes[i];
      }
      return placed;
    });
  }

  // As Load, with the characters delivered by
  // read(buffers, sizes, count): it fills the `count` buffers in order, each
  // with up to its size, and returns how many characters it delivered in
  // all; a short delivery ends the text there.  Pieces are filled in batches
  // so that a reader can serve many of them with one system call.  Costs as
  // Load, plus the reader's, which is called once for every 64 pieces.
  template <typename Reader>
  void LoadWith(Pos length, Pos capacity, Reader read) {
    Clear();
    borrowed_ = false;
    capacity_ = std::max<Pos>(capacity, kMinCapacity);
    constexpr int kBatch = 64;
    Pos remaining = std::max<Pos>(length, 0);
    do {
      Node* nodes[kBatch];
      Char* buffers[kBatch];
      Pos sizes[kBatch];
      int count = 0;
      Pos asked = 0;
      while (count < kBatch && (remaining > 0 || (count == 0 && !first_))) {
        nodes[count] = NewNode(nullptr);
        buffers[count] = nodes[count]->piece.text;
        sizes[count] = std::min(remaining, capacity_);
        remaining -= sizes[count];
        asked += sizes[count++];
      }
      Pos got = asked > 0 ? std::clamp<Pos>(read(buffers, sizes, count), 0, asked) : 0;
      Pos left = got;
      for (int i = 0; i < count; ++i) {
        nodes[i]->piece.used = std::min(left, sizes[i]);
        left -= nodes[i]->piece.used;
        if (nodes[i]->piece.used > 0 || !first_)
          Append(nodes[i]);
        else
          FreeNode(nodes[i]);
      }
      if (got < asked) break;
    } while (remaining > 0);
  }

  // The one piece of in-place editing: the caller's buffer, which holds
  // `capacity` characters and a terminating zero, `used` of them the text.
  // The buffer stays the caller's.  O(1), plus Clear's cost.
  void LoadInPlace(Char* buffer, Pos used, Pos capacity) {
    Clear();
    borrowed_ = true;
    capacity_ = std::max<Pos>(capacity, 0);
    Node* n = NewNode(buffer);
    n->piece.used = buffer ? std::clamp<Pos>(used, 0, capacity_) : 0;
    Append(n);
    Terminate();
  }

  // The piece that holds pos (0 <= pos <= Length()) and its start; the
  // last piece for pos == Length().  O(log P), O(1) next to the last found.
  Located Locate(Pos pos) const {
    if (cache_) {
      if (pos >= cache_start_ && pos < cache_start_ + cache_->piece.used)
        return {&cache_->piece, cache_start_};
      Node* next = Next(cache_);
      Pos next_start = cache_start_ + cache_->piece.used;
      if (next && pos >= next_start && pos < next_start + next->piece.used) {
        cache_ = next;
        cache_start_ = next_start;
        return {&next->piece, next_start};
      }
    }
    if (auto found = index_.Find(pos); found.node) {
      cache_ = found.node;
      cache_start_ = found.start;
      return {&cache_->piece, cache_start_};
    }
    return {&last_->piece, static_cast<Pos>(Length() - last_->piece.used)};
  }

  // The contiguous run of at most `max` characters at `pos` (none at the end
  // or outside the text): *ptr points at it, valid until the next change;
  // returns its length.
  // As Locate: O(log P), O(1) for runs read in order.
  Pos Read(Pos pos, Pos max, Char** ptr) const {
    *ptr = nullptr;
    if (pos < 0 || pos > Length()) return 0;
    Located at = Locate(pos);
    Pos offset = pos - at.start;
    if (at.piece->text) *ptr = at.piece->text + offset;
    return std::clamp<Pos>(max, 0, at.piece->used - offset);
  }

  // Removes the characters from start to end (0 <= start <= end <=
  // Length()).  O(log P + c) within one piece, moving the characters on the
  // shorter side of the gap; across pieces O((k + 1) log P) for k pieces
  // taken out, plus O(P / 64) for each index block that empties.
  void Delete(Pos start, Pos end) {
    if (start >= end) return;
    Located s = Locate(start), e = Locate(end);
    Node* sn = NodeOf(s.piece);
    Node* en = NodeOf(e.piece);
    if (sn == en) {
      Pos offset = start - s.start, count = end - start;
      Char* text = sn->piece.text;
      Pos after = sn->piece.used - offset - count;
      if (!borrowed_ && offset < after) {
        Move(text + count, text, offset);
        sn->piece.text = text + count;
      } else {
        Move(text + offset, text + offset + count, after);
      }
      AddUsed(sn, -count);
      if (sn->piece.used == 0 && !OnlyPiece(sn)) Remove(sn);
    } else {
      AddUsed(sn, -(sn->piece.used - (start - s.start)));
      while (Next(sn) != en) Remove(Next(sn));
      if (sn->piece.used == 0) Remove(sn);
      // The end piece's remaining characters stay where they are.
      en->piece.text += end - e.start;
      AddUsed(en, -(end - e.start));
    }
    Terminate();
  }

  // Inserts data[0..count) at pos (0 <= pos <= Length()); data must not lie
  // in the list's own pieces.  A full piece is split in halves.  In place,
  // returns false as soon as the buffer is full: what fit stays, the rest
  // is dropped.  O(count + c + (1 + count / c) log P); a split that fills
  // an index block adds O(P / 64), once for every 32 splits there.
  bool Insert(Pos pos, const Char* data, Pos count) {
    Located at = Locate(pos);
    Node* n = NodeOf(at.piece);
    Pos start = at.start;
    bool complete = true;
    while (count > 0) {
      if (n->piece.used >= capacity_) {
        if (borrowed_) {
          complete = false;
          break;
        }
        Split(n, pos - start);
        at = Locate(pos);
        n = NodeOf(at.piece);
        start = at.start;
      }
      Pos room = std::min(count, capacity_ - n->piece.used);
      Char* gap = OpenGap(n, pos - start, room);
      std::memcpy(gap, data, static_cast<std::size_t>(room) * sizeof(Char));
      AddUsed(n, room);
      pos += room;
      data += room;
      count -= room;
    }
    Terminate();
    return complete;
  }

  // Copies the whole text to out (room for Length() characters).  O(N + P).
  void CopyTo(Char* out) const {
    for (Node* n = first_; n; n = Next(n)) {
      std::memcpy(out, n->piece.text, static_cast<std::size_t>(n->piece.used) * sizeof(Char));
      out += n->piece.used;
    }
  }

  // The scan rules of the text sources; `newline` is the line-end character.
  // A position outside the text is clamped to it.  O(1) for KivScanAll and
  // KivScanPositions, else O(log P + d) for the d characters passed over.
  Pos Scan(Pos pos, KivTextScanType type, KivTextScanDirection dir, int count, bool include,
           Char newline) const {
    const Pos length = Length();
    if (type == KivScanAll) return dir == KivScanRight ? length : 0;
    pos = std::clamp<Pos>(pos, 0, length);
    if (dir == KivScanRight && pos == length) return length;
    if (dir == KivScanLeft && pos == 0) return 0;
    if (type == KivScanPositions) {
      std::int64_t to = dir == KivScanRight ? std::int64_t{pos} + count : std::int64_t{pos} - count;
      return static_cast<Pos>(std::clamp<std::int64_t>(to, 0, length));
    }
    if (type != KivScanWhiteSpace && type != KivScanEOL && type != KivScanParagraph) return pos;
    if (count <= 0) return pos;

    const bool right = dir == KivScanRight;
    Cursor c = CursorAt(pos);
    Pos stop = 0, first_newline = 0;  // character indices
    for (int pass = 0; pass < count; ++pass) {
      Char ch;
      if (type == KivScanEOL) {
        if (!(right ? FindRight(c, newline) : FindLeft(c, newline))) return right ? length : 0;
        stop = right ? c.pos - 1 : c.pos;
        continue;
      }
      bool seen_word = false, have_newline = false;
      for (;;) {
        if (!(right ? StepRight(c, ch) : StepLeft(c, ch))) return right ? length : 0;
        Pos index = right ? c.pos - 1 : c.pos;
        if (type == KivScanWhiteSpace) {
          if (!IsTextSpace(ch)) {
            seen_word = true;
          } else if (seen_word) {
            stop = index;
            break;
          }
        } else if (!have_newline) {
          if (ch == newline) {
            have_newline = true;
            first_newline = index;
          }
        } else if (ch == newline) {
          stop = index;
          break;
        } else if (!IsTextSpace(ch)) {
          have_newline = false;
        }
      }
    }
    Pos result;
    if (include)
      result = right ? stop + 1 : stop;
    else if (type == KivScanParagraph)
      result = right ? first_newline : first_newline + 1;
    else
      result = right ? stop : stop + 1;
    return std::clamp<Pos>(result, 0, length);
  }

  // Position of the first character of the nearest occurrence of
  // pattern[0..m): starting at or after pos to the right, ending at or
  // before pos to the left; -1 when there is none.  For d characters in
  // P_d pieces passed over: O(log P + d + P_d m) searching bytes to the
  // right, O(log P + d m) at worst otherwise (a plain search).
  std::int64_t Search(Pos pos, KivTextScanDirection dir, const Char* pattern, Pos m) const {
    const Pos length = Length();
    if (m <= 0) return -1;
    if (dir == KivScanRight) {
      pos = std::max<Pos>(pos, 0);
      if (pos > length || m > length - pos) return -1;
      return SearchRight(pos, pattern, m);
    }
    pos = std::min<Pos>(pos, length);
    if (pos <= 0 || m > pos) return -1;
    return SearchLeft(pos, pattern, m);
  }

  // Null when every rule of the list holds, else the first broken one in
  // words: the links run both ways from the first piece to the last, every
  // piece holds at most the capacity within its buffer, only the last (or
  // the only) piece is empty, in place there is one piece at the start of
  // the borrowed buffer, the index describes the list, the mirrored fields
  // and the found-last cache are right.  O(P), for tests.
  const char* CheckInvariants() const {
    if (!first_ || !last_) return "there is no piece";
    if (first_->piece.prev) return "the first piece has a predecessor";
    std::int64_t sum = 0, cached_start = -1;
    const Node* prev = nullptr;
    for (const Node* n = first_; n; prev = n, n = Next(n)) {
      if (Prev(n) != prev) return "a piece's links do not match";
      if (n->piece.used < 0 || n->piece.used > capacity_) return "a piece holds too much";
      if (n->piece.used == 0 && n != last_) return "an empty piece before the last";
      if (!borrowed_ &&
          (n->piece.text < n->buffer || n->piece.text + n->piece.used > n->buffer + capacity_))
        return "a piece's characters leave its buffer";
      if (borrowed_ && n->piece.text != n->buffer)
        return "a borrowed buffer does not start its piece";
      if (n == cache_) cached_start = sum;
      sum += n->piece.used;
    }
    if (prev != last_) return "the last piece is not at the end of the list";
    if (borrowed_ && first_ != last_) return "more than one piece in place";
    if (const char* broken = index_.Check(first_, [](const Node* n) { return Next(n); }))
      return broken;
    if (sum != index_.Total()) return "the pieces do not add up to the length";
    if (cache_ && cached_start != cache_start_) return "the cached piece start is wrong";
    if ((mirror_first_ && *mirror_first_ != First()) ||
        (mirror_length_ && *mirror_length_ != Length()))
      return "the mirrored fields differ from the list";
    return nullptr;
  }

 private:
  struct Node;
  using Index = PieceIndex<Node>;
  struct Node {
    Piece piece;   // first, so that a Piece* is its Node*
    Char* buffer;  // capacity_ characters; piece.text lies within it
    typename Index::Block* block;
    Node* next_free;
  };
  static_assert(std::is_standard_layout_v<Node>);

  // A place between two characters, with the piece and offset of the
  // character after it (when walking right) or before it (walking left).
  struct Cursor {
    Node* node;
    Pos offset;
    Pos pos;
  };

  PieceList() = default;

  static Node* NodeOf(Piece* p) { return reinterpret_cast<Node*>(p); }
  static Node* Next(const Node* n) { return NodeOf(n->piece.next); }
  static Node* Prev(const Node* n) { return NodeOf(n->piece.prev); }
  bool OnlyPiece(Node* n) const { return n == first_ && n == last_; }

  static void Move(Char* to, const Char* from, Pos count) {
    if (count > 0) std::memmove(to, from, static_cast<std::size_t>(count) * sizeof(Char));
  }

  // Free room before and after a piece's characters.
  static Pos RoomBefore(const Node* n) { return static_cast<Pos>(n->piece.text - n->buffer); }
  Pos RoomAfter(const Node* n) const { return capacity_ - RoomBefore(n) - n->piece.used; }

  // Makes a gap of `count` characters (at most the piece's free room) at
  // `offset` among n's characters by moving the characters on the shorter
  // side that has the room; returns the gap.  `used` is the caller's.
  Char* OpenGap(Node* n, Pos offset, Pos count) {
    Char* text = n->piece.text;
    Pos before = offset, after = n->piece.used - offset;
    bool down = RoomBefore(n) >= count && (before <= after || RoomAfter(n) < count);
    if (!down && RoomAfter(n) < count) {
      // The room is split on both sides: gather it after the characters.
      Move(n->buffer, text, n->piece.used);
      text = n->piece.text = n->buffer;
    }
    if (down) {
      Move(text - count, text, before);
      n->piece.text = text - count;
      return text - count + before;
    }
    Move(text + offset + count, text + offset, after);
    return text + offset;
  }

  // In place the buffer is kept terminated after its last character.
  void Terminate() {
    if (borrowed_ && first_ && first_->piece.text) first_->piece.text[first_->piece.used] = 0;
  }

  // Nodes come from chunks of their own, apart from the text buffers, so
  // that finding a piece touches a compact region of memory however large
  // the text is.
  static constexpr int kChunkNodes = 256;
  struct NodeChunk {
    NodeChunk* next;
    Node nodes[kChunkNodes];
  };

  // A node with a buffer of its own, or with the borrowed one when the list
  // edits a caller's buffer.
  Node* NewNode(Char* borrowed) {
    if (!free_nodes_) {
      auto* chunk = reinterpret_cast<NodeChunk*>(AllocateBytes(sizeof(NodeChunk)));
      chunk->next = chunks_;
      chunks_ = chunk;
      for (int i = kChunkNodes; i-- > 0;) {
        chunk->nodes[i].next_free = free_nodes_;
        free_nodes_ = &chunk->nodes[i];
      }
    }
    Node* n = free_nodes_;
    free_nodes_ = n->next_free;
    n->buffer = borrowed_ ? borrowed
                          : reinterpret_cast<Char*>(
                                AllocateBytes(static_cast<std::size_t>(capacity_) * sizeof(Char)));
    n->piece.text = n->buffer;
    n->piece.used = 0;
    n->piece.prev = n->piece.next = nullptr;
    n->block = nullptr;
    return n;
  }

  void FreeNode(Node* n) {
    if (!borrowed_) XtFree(reinterpret_cast<char*>(n->buffer));
    n->next_free = free_nodes_;
    free_nodes_ = n;
  }

  void Append(Node* n) { InsertAfter(last_, n); }

  // The one place every change of the list's first piece or length passes
  // through on its way to the mirrored fields.
  void Publish() {
    if (mirror_first_) *mirror_first_ = First();
    if (mirror_length_) *mirror_length_ = Length();
  }

  void AddUsed(Node* n, Pos delta) {
    n->piece.used += delta;
    index_.Resize(n, delta);
    cache_ = nullptr;
    Publish();
  }

  // Links n (not yet in the list) in after `at`, or first when `at` is null.
  void InsertAfter(Node* at, Node* n) {
    n->piece.prev = at ? &at->piece : nullptr;
    Node* after = at ? Next(at) : first_;
    n->piece.next = after ? &after->piece : nullptr;
    if (at) at->piece.next = &n->piece;
    if (after)
      after->piece.prev = &n->piece;
    else
      last_ = n;
    if (!at) first_ = n;
    index_.Insert(at, n, !after);
    cache_ = nullptr;
    Publish();
  }

  void Remove(Node* n) {
    index_.Remove(n);
    Node* prev = Prev(n);
    Node* next = Next(n);
    if (prev)
      prev->piece.next = next ? &next->piece : nullptr;
    else
      first_ = next;
    if (next)
      next->piece.prev = prev ? &prev->piece : nullptr;
    else
      last_ = prev;
    cache_ = nullptr;
    FreeNode(n);
    Publish();
  }

  // A full piece becomes two: the first capacity / 2 characters and the
  // others.  The half that is to receive characters at `offset` is copied
  // into the middle of a new buffer, so that it has room on both sides; the
  // other half stays where it is.
  void Split(Node* n, Pos offset) {
    Pos keep = capacity_ / 2;
    Pos moved = n->piece.used - keep;
    bool into_first = offset < keep;
    Pos half = into_first ? keep : moved;
    Node* fresh = NewNode(nullptr);
    fresh->piece.text = fresh->buffer + (capacity_ - half) / 2;
    std::memcpy(fresh->piece.text, n->piece.text + (into_first ? 0 : keep),
                static_cast<std::size_t>(half) * sizeof(Char));
    fresh->piece.used = half;
    if (into_first) n->piece.text += keep;
    AddUsed(n, -half);
    InsertAfter(into_first ? Prev(n) : n, fresh);
  }

  Cursor CursorAt(Pos pos) const {
    Located at = Locate(pos);
    return {NodeOf(at.piece), pos - at.start, pos};
  }

  // Takes the character after the cursor and moves past it.
  static bool StepRight(Cursor& c, Char& ch) {
    while (c.node && c.offset >= c.node->piece.used) {
      c.node = Next(c.node);
      c.offset = 0;
    }
    if (!c.node) return false;
    ch = c.node->piece.text[c.offset++];
    ++c.pos;
    return true;
  }

  // Takes the character before the cursor and moves before it.
  static bool StepLeft(Cursor& c, Char& ch) {
    while (c.node && c.offset <= 0) {
      c.node = Prev(c.node);
      c.offset = c.node ? c.node->piece.used : 0;
    }
    if (!c.node) return false;
    ch = c.node->piece.text[--c.offset];
    --c.pos;
    return true;
  }

  static const Char* FindChar(const Char* text, Pos count, Char ch) {
    if constexpr (sizeof(Char) == 1)
      return static_cast<const Char*>(std::memchr(text, ch, static_cast<std::size_t>(count)));
    const Char* hit = std::find(text, text + count, ch);
    return hit == text + count ? nullptr : hit;
  }

  static const Char* FindCharBackward(const Char* text, Pos count, Char ch) {
    if constexpr (sizeof(Char) == 1)
      return static_cast<const Char*>(memrchr(text, ch, static_cast<std::size_t>(count)));
    for (Pos i = count; i-- > 0;)
      if (text[i] == ch) return text + i;
    return nullptr;
  }

  // Moves the cursor just past the next `ch` to the right; false at the end.
  static bool FindRight(Cursor& c, Char ch) {
    for (; c.node; c.node = Next(c.node), c.offset = 0) {
      const Char* text = c.node->piece.text;
      Pos rest = c.node->piece.used - c.offset;
      if (rest <= 0) continue;
      if (const Char* hit = FindChar(text + c.offset, rest, ch)) {
        Pos skipped = static_cast<Pos>(hit - text) + 1 - c.offset;
        c.offset += skipped;
        c.pos += skipped;
        return true;
      }
      c.pos += rest;
    }
    return false;
  }

  // Moves the cursor just before the previous `ch`; false at the start.
  static bool FindLeft(Cursor& c, Char ch) {
    while (c.node) {
      if (c.offset > 0) {
        const Char* text = c.node->piece.text;
        if (const Char* hit = FindCharBackward(text, c.offset, ch)) {
          Pos index = static_cast<Pos>(hit - text);
          c.pos -= c.offset - index;
          c.offset = index;
          return true;
        }
        c.pos -= c.offset;
      }
      c.node = Prev(c.node);
      c.offset = c.node ? c.node->piece.used : 0;
    }
    return false;
  }

  static const Char* FindPattern(const Char* text, Pos n, const Char* pattern, Pos m) {
    if (m > n) return nullptr;
    if constexpr (sizeof(Char) == 1)
      return static_cast<const Char*>(
          memmem(text, static_cast<std::size_t>(n), pattern, static_cast<std::size_t>(m)));
    const Char* hit = std::search(text, text + n, pattern, pattern + m);
    return hit == text + n ? nullptr : hit;
  }

  static const Char* FindPatternLast(const Char* text, Pos n, const Char* pattern, Pos m) {
    if (m > n) return nullptr;
    const Char* hit = std::find_end(text, text + n, pattern, pattern + m);
    return hit == text + n ? nullptr : hit;
  }

  // Copies up to `count` characters following node n (skipping empty
  // pieces) to out; returns how many there were.
  static Pos Following(Node* n, Pos count, Char* out) {
    Pos got = 0;
    for (Node* m = Next(n); m && got < count; m = Next(m)) {
      Pos take = std::min(count - got, m->piece.used);
      std::memcpy(out + got, m->piece.text, static_cast<std::size_t>(take) * sizeof(Char));
      got += take;
    }
    return got;
  }

  // Copies the up to `count` characters preceding node n so that they end
  // at out; returns how many there were.
  static Pos Preceding(Node* n, Pos count, Char* out) {
    Pos got = 0;
    for (Node* m = Prev(n); m && got < count; m = Prev(m)) {
      Pos take = std::min(count - got, m->piece.used);
      std::memcpy(out - got - take, m->piece.text + m->piece.used - take,
                  static_cast<std::size_t>(take) * sizeof(Char));
      got += take;
    }
    return got;
  }

  std::int64_t SearchRight(Pos pos, const Char* pattern, Pos m) const {
    Located at = Locate(pos);
    Node* n = NodeOf(at.piece);
    std::int64_t start = at.start;
    Pos offset = pos - at.start;
    TempBuffer<Char> seam(2 * static_cast<std::size_t>(m));
    for (; n; start += n->piece.used, n = Next(n), offset = 0) {
      const Pos used = n->piece.used;
      if (offset >= used) continue;
      const Char* text = n->piece.text;
      if (const Char* hit = FindPattern(text + offset, used - offset, pattern, m))
        return start + (hit - text);
      // Occurrences that start in this piece and run into the following ones.
      Pos from = std::max(offset, used - (m - 1));
      if (start + from + m > index_.Total()) return -1;
      Pos tail = used - from;
      std::memcpy(seam.get(), text + from, static_cast<std::size_t>(tail) * sizeof(Char));
      Pos got = tail + Following(n, m - 1, seam.get() + tail);
      if (const Char* hit = FindPattern(seam.get(), got, pattern, m))
        return start + from + (hit - seam.get());
    }
    return -1;
  }

  std::int64_t SearchLeft(Pos pos, const Char* pattern, Pos m) const {
    Located at = Locate(pos - 1);
    Node* n = NodeOf(at.piece);
    std::int64_t start = at.start;
    Pos limit = pos - at.start;  // characters of this piece before pos
    TempBuffer<Char> seam(2 * static_cast<std::size_t>(m));
    Char* middle = seam.get() + (m - 1);
    for (; n; n = Prev(n), start -= n ? n->piece.used : 0, limit = n ? n->piece.used : 0) {
      if (limit <= 0) continue;
      const Char* text = n->piece.text;
      if (const Char* hit = FindPatternLast(text, limit, pattern, m)) return start + (hit - text);
      // Occurrences that end in this piece and start in the preceding ones.
      Pos head = std::min(limit, m - 1);
      std::memcpy(middle, text, static_cast<std::size_t>(head) * sizeof(Char));
      Pos got = Preceding(n, m - 1, middle);
      if (const Char* hit = FindPatternLast(middle - got, got + head, pattern, m))
        return start - got + (hit - (middle - got));
      if (got < m - 1) return -1;  // too little text before this piece
    }
    return -1;
  }

  Index index_;
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  Pos capacity_ = 0;
  bool borrowed_ = false;
  NodeChunk* chunks_ = nullptr;
  Node* free_nodes_ = nullptr;
  mutable Node* cache_ = nullptr;  // the piece found last and its start
  mutable Pos cache_start_ = 0;
  Piece** mirror_first_ = nullptr;
  Pos* mirror_length_ = nullptr;
};

}  // namespace kiv
