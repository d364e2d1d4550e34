// The piece buffer behind the text sources: the text is a doubly linked list
// of fixed-capacity pieces, so that an edit moves at most one piece's worth
// of characters.  Beside the list the pieces are indexed in blocks: each
// block holds up to 64 consecutive pieces with their sizes side by side, and
// a Fenwick tree sums the blocks' characters, so the piece holding a
// position is found in logarithmic time and a scan of one block, touching a
// few compact arrays however long the text; the list, the pieces and the way
// they split are exactly what callers observe.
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
#pragma once

#include <X11/Intrinsic.h>
#include <kiv/TextTypes.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace kiv {

// XtMalloc takes a 32-bit size: a larger request is the allocator's fatal
// error rather than a silently shortened buffer.
inline char* AllocateBytes(std::size_t bytes) {
  if (bytes > 0xffffffffu) {
    XtErrorMsg("allocError", "textSource", "KivError", "Cannot allocate a text buffer.",
               nullptr, nullptr);
    return nullptr;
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

  static PieceList* Create() { return new (XtMalloc(sizeof(PieceList))) PieceList(); }
  static void Destroy(PieceList* list) {
    if (!list) return;
    list->Clear();
    list->~PieceList();
    XtFree(reinterpret_cast<char*>(list));
  }

  Piece* First() const { return first_ ? &first_->piece : nullptr; }
  Pos Length() const { return static_cast<Pos>(total_); }
  // Characters one piece holds at most.
  Pos Capacity() const { return capacity_; }
  bool InPlace() const { return borrowed_; }

  // Frees every piece (a borrowed buffer stays with its owner).
  void Clear() {
    if (!borrowed_)
      for (Node* n = first_; n; n = Next(n)) XtFree(reinterpret_cast<char*>(n->buffer));
    while (chunks_) {
      NodeChunk* next = chunks_->next;
      XtFree(reinterpret_cast<char*>(chunks_));
      chunks_ = next;
    }
    for (int i = 0; i < block_count_; ++i) XtFree(reinterpret_cast<char*>(blocks_[i]));
    XtFree(reinterpret_cast<char*>(blocks_));
    XtFree(reinterpret_cast<char*>(fenwick_));
    blocks_ = nullptr;
    fenwick_ = nullptr;
    block_count_ = block_room_ = 0;
    free_nodes_ = nullptr;
    first_ = last_ = nullptr;
    total_ = 0;
    cache_ = nullptr;
  }

  // Pieces of `capacity` characters filled one after another from `data`.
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
  // so that a reader can serve many of them with one system call.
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
  // `capacity` characters and a terminating zero.
  void LoadInPlace(Char* buffer, Pos used, Pos capacity) {
    Clear();
    borrowed_ = true;
    capacity_ = std::max<Pos>(capacity, 0);
    Node* n = NewNode(buffer);
    n->piece.used = buffer ? std::clamp<Pos>(used, 0, capacity_) : 0;
    Append(n);
    Terminate();
  }

  Located Locate(Pos pos) {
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
    if (pos >= 0 && pos < total_) {
      // The block: the first whose end lies beyond pos.
      int index = 0;
      std::int64_t rest = pos;
      for (int step = HighestBit(block_count_); step > 0; step >>= 1) {
        if (index + step <= block_count_ && fenwick_[index + step] <= rest) {
          index += step;
          rest -= fenwick_[index];
        }
      }
      if (index < block_count_) {
        const Block* b = blocks_[index];
        for (int slot = 0; slot < b->count; ++slot) {
          if (rest < b->used[slot]) {
            cache_ = b->nodes[slot];
            cache_start_ = static_cast<Pos>(pos - rest);
            return {&cache_->piece, cache_start_};
          }
          rest -= b->used[slot];
        }
      }
    }
    return {&last_->piece, static_cast<Pos>(total_ - last_->piece.used)};
  }

  // The contiguous run of at most `max` characters at `pos`; its length.
  Pos Read(Pos pos, Pos max, Char** ptr) {
    *ptr = nullptr;
    if (pos < 0 || pos > total_) return 0;
    Located at = Locate(pos);
    Pos offset = pos - at.start;
    if (at.piece->text) *ptr = at.piece->text + offset;
    return std::clamp<Pos>(max, 0, at.piece->used - offset);
  }

  // Removes the characters from start to end (0 <= start <= end <= length).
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

  // Inserts `count` characters at pos (0 <= pos <= length).  A full piece is
  // split in halves.  In place, returns false as soon as the buffer is full:
  // what fit stays, the rest is dropped.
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

  // Copies the whole text to out (Length() characters).
  void CopyTo(Char* out) const {
    for (Node* n = first_; n; n = Next(n)) {
      std::memcpy(out, n->piece.text, static_cast<std::size_t>(n->piece.used) * sizeof(Char));
      out += n->piece.used;
    }
  }

  // The scan rules of the text sources; `newline` is the line-end character.
  Pos Scan(Pos pos, KivTextScanType type, KivTextScanDirection dir, int count, bool include,
           Char newline) {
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
  // before pos to the left; -1 when there is none.
  std::int64_t Search(Pos pos, KivTextScanDirection dir, const Char* pattern, Pos m) {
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

 private:
  struct Block;
  struct Node {
    Piece piece;  // first, so that a Piece* is its Node*
    Char* buffer;  // capacity_ characters; piece.text lies within it
    Block* block;
    Node* next_free;
  };
  static_assert(std::is_standard_layout_v<Node>);

  static constexpr int kBlockPieces = 64;
  struct Block {
    int index;  // in blocks_
    int count;
    std::int64_t sum;
    Node* nodes[kBlockPieces];
    Pos used[kBlockPieces];  // the nodes' `used`, side by side
  };

  // A place between two characters, with the piece and offset of the
  // character after it (when walking right) or before it (walking left).
  struct Cursor {
    Node* node;
    Pos offset;
    Pos pos;
  };

  PieceList() = default;

  static Node* NodeOf(Piece* p) { return reinterpret_cast<Node*>(p); }
  static Node* Next(Node* n) { return NodeOf(n->piece.next); }
  static Node* Prev(Node* n) { return NodeOf(n->piece.prev); }
  static int HighestBit(int n) {
    int bit = 1;
    while (bit <= n / 2) bit <<= 1;
    return n > 0 ? bit : 0;
  }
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
                          : reinterpret_cast<Char*>(AllocateBytes(
                                static_cast<std::size_t>(capacity_) * sizeof(Char)));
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

  // --- The block index -----------------------------------------------------

  static int SlotOf(const Block* b, const Node* n) {
    int slot = 0;
    while (b->nodes[slot] != n) ++slot;
    return slot;
  }

  void FenwickAdd(int index, std::int64_t delta) {
    for (int i = index + 1; i <= block_count_; i += i & -i) fenwick_[i] += delta;
  }

  // After blocks come or go: their indices and the sums again, in O(blocks).
  void Reindex() {
    for (int i = 1; i <= block_count_; ++i) fenwick_[i] = 0;
    for (int i = 1; i <= block_count_; ++i) {
      blocks_[i - 1]->index = i - 1;
      fenwick_[i] += blocks_[i - 1]->sum;
      int up = i + (i & -i);
      if (up <= block_count_) fenwick_[up] += fenwick_[i];
    }
  }

  // A new, empty block at `index`.
  Block* AddBlock(int index) {
    if (block_count_ == block_room_) {
      block_room_ = block_room_ ? 2 * block_room_ : 16;
      blocks_ = reinterpret_cast<Block**>(XtRealloc(
          reinterpret_cast<char*>(blocks_), static_cast<Cardinal>(block_room_ * sizeof(Block*))));
      fenwick_ = reinterpret_cast<std::int64_t*>(
          XtRealloc(reinterpret_cast<char*>(fenwick_),
                    static_cast<Cardinal>((block_room_ + 1) * sizeof(std::int64_t))));
    }
    auto* b = reinterpret_cast<Block*>(AllocateBytes(sizeof(Block)));
    b->count = 0;
    b->sum = 0;
    std::memmove(blocks_ + index + 1, blocks_ + index,
                 static_cast<std::size_t>(block_count_ - index) * sizeof(Block*));
    blocks_[index] = b;
    ++block_count_;
    Reindex();
    return b;
  }

  // Moves the upper half of a full block into a new block after it.
  void SplitBlock(Block* b) {
    Block* upper = AddBlock(b->index + 1);
    int keep = b->count / 2;
    upper->count = b->count - keep;
    for (int i = 0; i < upper->count; ++i) {
      upper->nodes[i] = b->nodes[keep + i];
      upper->used[i] = b->used[keep + i];
      upper->nodes[i]->block = upper;
      upper->sum += upper->used[i];
    }
    b->count = keep;
    b->sum -= upper->sum;
    Reindex();
  }

  void AddUsed(Node* n, Pos delta) {
    n->piece.used += delta;
    Block* b = n->block;
    b->used[SlotOf(b, n)] += delta;
    b->sum += delta;
    FenwickAdd(b->index, delta);
    total_ += delta;
    cache_ = nullptr;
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

    Block* b;
    int slot;
    if (!at) {
      b = block_count_ ? blocks_[0] : AddBlock(0);
      slot = 0;
    } else {
      b = at->block;
      slot = b->nodes[b->count - 1] == at ? b->count : SlotOf(b, at) + 1;
    }
    if (b->count == kBlockPieces) {
      if (slot == b->count && !after) {
        // Appending at the end of the text: a new block, so that loading
        // fills every block.
        b = AddBlock(b->index + 1);
        slot = 0;
      } else {
        SplitBlock(b);
        if (slot > b->count) {
          slot -= b->count;
          b = blocks_[b->index + 1];
        }
      }
    }
    std::memmove(b->nodes + slot + 1, b->nodes + slot,
                 static_cast<std::size_t>(b->count - slot) * sizeof(Node*));
    std::memmove(b->used + slot + 1, b->used + slot,
                 static_cast<std::size_t>(b->count - slot) * sizeof(Pos));
    b->nodes[slot] = n;
    b->used[slot] = n->piece.used;
    ++b->count;
    b->sum += n->piece.used;
    n->block = b;
    FenwickAdd(b->index, n->piece.used);
    total_ += n->piece.used;
    cache_ = nullptr;
  }

  void Remove(Node* n) {
    Block* b = n->block;
    int slot = SlotOf(b, n);
    std::memmove(b->nodes + slot, b->nodes + slot + 1,
                 static_cast<std::size_t>(b->count - slot - 1) * sizeof(Node*));
    std::memmove(b->used + slot, b->used + slot + 1,
                 static_cast<std::size_t>(b->count - slot - 1) * sizeof(Pos));
    --b->count;
    b->sum -= n->piece.used;
    FenwickAdd(b->index, -std::int64_t{n->piece.used});
    if (b->count == 0) {
      int index = b->index;
      XtFree(reinterpret_cast<char*>(b));
      std::memmove(blocks_ + index, blocks_ + index + 1,
                   static_cast<std::size_t>(block_count_ - index - 1) * sizeof(Block*));
      --block_count_;
      Reindex();
    }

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
    total_ -= n->piece.used;
    cache_ = nullptr;
    FreeNode(n);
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

  Cursor CursorAt(Pos pos) {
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
      return static_cast<const Char*>(memmem(text, static_cast<std::size_t>(n), pattern,
                                             static_cast<std::size_t>(m)));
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

  std::int64_t SearchRight(Pos pos, const Char* pattern, Pos m) {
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
      if (start + from + m > total_) return -1;
      Pos tail = used - from;
      std::memcpy(seam.get(), text + from, static_cast<std::size_t>(tail) * sizeof(Char));
      Pos got = tail + Following(n, m - 1, seam.get() + tail);
      if (const Char* hit = FindPattern(seam.get(), got, pattern, m))
        return start + from + (hit - seam.get());
    }
    return -1;
  }

  std::int64_t SearchLeft(Pos pos, const Char* pattern, Pos m) {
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

  Block** blocks_ = nullptr;
  int block_count_ = 0;
  int block_room_ = 0;
  std::int64_t* fenwick_ = nullptr;  // 1-based, over the blocks' sums
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  std::int64_t total_ = 0;
  Pos capacity_ = 0;
  bool borrowed_ = false;
  NodeChunk* chunks_ = nullptr;
  Node* free_nodes_ = nullptr;
  Node* cache_ = nullptr;  // the piece found last and its start
  Pos cache_start_ = 0;
};

}  // namespace kiv
