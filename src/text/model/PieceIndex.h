// SPDX-License-Identifier: MIT
// The index of a piece list: the pieces in list order, in blocks of up to
// 64 with their sizes side by side, and a Fenwick tree over the blocks'
// sums.  It finds the piece holding a position in logarithmic time and a
// scan of one block, touching a few compact arrays however long the text,
// and it keeps the text's length.
//
// Node is the list's node type: it has a `piece` with a `used` count and a
// `Block* block` field (typename PieceIndex<Node>::Block) that the index
// keeps pointing at the node's block.
//
// Costs are given for P pieces in B blocks: B is P / 64 for pieces entered
// in order, and at most P (a full block is split in halves, and a block
// goes only when it empties).
#pragma once

#include <X11/Intrinsic.h>
#include <kiv/TextTypes.h>

#include <cstdint>
#include <cstring>

namespace kiv {

template <typename Node>
class PieceIndex {
 public:
  using Pos = KivTextPosition;
  static constexpr int kBlockPieces = 64;

  struct Block {
    int index;  // in blocks_
    int count;
    std::int64_t sum;
    Node* nodes[kBlockPieces];
    Pos used[kBlockPieces];  // the nodes' `used`, side by side
  };

  struct Found {
    Node* node;  // null when no piece holds the position
    Pos start;   // text position of the node's first character
  };

  PieceIndex() = default;
  PieceIndex(const PieceIndex&) = delete;
  PieceIndex& operator=(const PieceIndex&) = delete;
  ~PieceIndex() { Clear(); }

  // Forgets every piece.  O(B).
  void Clear() {
    for (int i = 0; i < block_count_; ++i) XtFree(reinterpret_cast<char*>(blocks_[i]));
    XtFree(reinterpret_cast<char*>(blocks_));
    XtFree(reinterpret_cast<char*>(fenwick_));
    blocks_ = nullptr;
    fenwick_ = nullptr;
    block_count_ = block_room_ = 0;
    total_ = 0;
  }

  // The characters of all pieces.  O(1).
  std::int64_t Total() const { return total_; }

  // The first piece whose end lies beyond pos; no piece unless 0 <= pos <
  // Total().  O(log B + 64).
  Found Find(Pos pos) const {
    if (pos < 0 || pos >= total_) return {nullptr, 0};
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
        if (rest < b->used[slot]) return {b->nodes[slot], static_cast<Pos>(pos - rest)};
        rest -= b->used[slot];
      }
    }
    return {nullptr, 0};
  }

  // Enters n (not entered yet), with its `used`, after `at`, which is
  // entered (first when `at` is null).  `last`: n is now the last piece, so
  // that appending fills every block.  O(64 + log B); O(B) more when n
  // goes into the middle of a full block, which is then split.
  void Insert(Node* at, Node* n, bool last) {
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
      if (slot == b->count && last) {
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
  }

  // Takes n (entered) out.  O(64 + log B); O(B) more when its block
  // empties.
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
    total_ -= n->piece.used;
    n->block = nullptr;
    if (b->count == 0) {
      int index = b->index;
      XtFree(reinterpret_cast<char*>(b));
      std::memmove(blocks_ + index, blocks_ + index + 1,
                   static_cast<std::size_t>(block_count_ - index - 1) * sizeof(Block*));
      --block_count_;
      Reindex();
    }
  }

  // n's `used` has changed by delta (n entered).  O(64 + log B).
  void Resize(Node* n, Pos delta) {
    Block* b = n->block;
    b->used[SlotOf(b, n)] += delta;
    b->sum += delta;
    FenwickAdd(b->index, delta);
    total_ += delta;
  }

  // Null when the index describes the list from `first` on (next(node)
  // gives the following node): the blocks hold exactly its nodes in order,
  // every node points back to its block, the sizes and block sums are the
  // pieces' sizes, the Fenwick tree's prefix sums are right and the total
  // is the text's length.  Otherwise the first broken rule, in words.
  // O(P + B log B), for tests.
  template <typename NextFn>
  const char* Check(const Node* first, NextFn next) const {
    const Node* n = first;
    std::int64_t running = 0;
    for (int i = 0; i < block_count_; ++i) {
      const Block* b = blocks_[i];
      if (b->index != i) return "a block's index is wrong";
      if (b->count < 1 || b->count > kBlockPieces) return "a block holds no or too many pieces";
      std::int64_t sum = 0;
      for (int slot = 0; slot < b->count; ++slot, n = next(n)) {
        if (n == nullptr || b->nodes[slot] != n) return "the blocks do not follow the list";
        if (n->block != b) return "a piece does not point back to its block";
        if (b->used[slot] != n->piece.used) return "a block's size differs from its piece's";
        sum += n->piece.used;
      }
      if (sum != b->sum) return "a block's sum differs from its pieces' sizes";
      running += sum;
      if (Prefix(i + 1) != running) return "a prefix sum of the blocks is wrong";
    }
    if (n != nullptr) return "a piece is in no block";
    if (running != total_) return "the total differs from the pieces' sizes";
    return nullptr;
  }

 private:
  static int HighestBit(int n) {
    int bit = 1;
    while (bit <= n / 2) bit <<= 1;
    return n > 0 ? bit : 0;
  }

  static int SlotOf(const Block* b, const Node* n) {
    int slot = 0;
    while (b->nodes[slot] != n) ++slot;
    return slot;
  }

  // The characters of the first `count` blocks, from the Fenwick tree.
  std::int64_t Prefix(int count) const {
    std::int64_t sum = 0;
    for (int i = count; i > 0; i -= i & -i) sum += fenwick_[i];
    return sum;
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

  // A new, empty block at `index`: O(log B) at the end, O(B) elsewhere.
  Block* AddBlock(int index) {
    if (block_count_ == block_room_) {
      block_room_ = block_room_ ? 2 * block_room_ : 16;
      blocks_ = reinterpret_cast<Block**>(XtRealloc(
          reinterpret_cast<char*>(blocks_), static_cast<Cardinal>(block_room_ * sizeof(Block*))));
      fenwick_ = reinterpret_cast<std::int64_t*>(
          XtRealloc(reinterpret_cast<char*>(fenwick_),
                    static_cast<Cardinal>((block_room_ + 1) * sizeof(std::int64_t))));
    }
    auto* b = reinterpret_cast<Block*>(XtMalloc(sizeof(Block)));
    b->count = 0;
    b->sum = 0;
    std::memmove(blocks_ + index + 1, blocks_ + index,
                 static_cast<std::size_t>(block_count_ - index) * sizeof(Block*));
    blocks_[index] = b;
    ++block_count_;
    if (index < block_count_ - 1) {
      Reindex();
      return b;
    }
    // At the end only the new block's node joins the tree, covering the
    // blocks before it that its lowest bit spans (and its own empty sum).
    b->index = index;
    const int n = block_count_;
    fenwick_[n] = Prefix(n - 1) - Prefix(n - (n & -n));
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

  Block** blocks_ = nullptr;
  int block_count_ = 0;
  int block_room_ = 0;
  std::int64_t* fenwick_ = nullptr;  // 1-based, over the blocks' sums
  std::int64_t total_ = 0;
};

}  // namespace kiv
