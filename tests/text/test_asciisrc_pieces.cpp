// SPDX-License-Identifier: MIT
// AsciiSrc's piece sizes under random edits, against a model that keeps
// only the sizes and follows the piece rules literally: the piece holding a
// position is found by walking from the first piece, a deletion trims or
// removes pieces, an insertion fills the piece and splits a full one in
// halves.  Where the source keeps a piece's characters in its buffer is its
// own affair; the sizes, and with them every run that read returns, must
// come out the same.
#include "TextSourceTest.h"

#include <random>

namespace {

using kivtest::SourceTest;

class PieceModel {
 public:
  PieceModel(int length, int capacity) : capacity_(capacity) {
    do {
      sizes_.push_back(std::min(length, capacity));
      length -= sizes_.back();
    } while (length > 0);
  }

  void Replace(int start, int end, int count) {
    if (start < end) Delete(start, end);
    if (count > 0) Insert(start, count);
  }
  const std::vector<int>& Sizes() const { return sizes_; }

 private:
  // The piece holding pos and its start.
  std::pair<std::size_t, int> Find(int pos) const {
    int start = 0;
    for (std::size_t i = 0; i < sizes_.size(); ++i, start += sizes_[i - 1])
      if (start + sizes_[i] > pos) return {i, start};
    return {sizes_.size() - 1, start - sizes_.back()};
  }

  void Delete(int start, int end) {
    auto [s, s_start] = Find(start);
    auto [e, e_start] = Find(end);
    if (s == e) {
      sizes_[s] -= end - start;
      if (sizes_[s] == 0 && sizes_.size() > 1) sizes_.erase(sizes_.begin() + s);
      return;
    }
    sizes_[e] -= end - e_start;
    sizes_.erase(sizes_.begin() + s + 1, sizes_.begin() + e);
    sizes_[s] = start - s_start;
    if (sizes_[s] == 0) sizes_.erase(sizes_.begin() + s);
  }

  void Insert(int pos, int count) {
    auto [i, start] = Find(pos);
    while (count > 0) {
      if (sizes_[i] == capacity_) {
        int keep = capacity_ / 2;
        sizes_.insert(sizes_.begin() + i + 1, sizes_[i] - keep);
        sizes_[i] = keep;
        std::tie(i, start) = Find(pos);
      }
      int room = std::min(count, capacity_ - sizes_[i]);
      sizes_[i] += room;
      pos += room;
      count -= room;
    }
  }

  int capacity_;
  std::vector<int> sizes_;
};

class AsciiSrcPieces : public SourceTest {};

TEST_F(AsciiSrcPieces, RandomEditsKeepThePieceSizesOfThePlainRules) {
  std::mt19937 rng(20261222);
  for (int capacity : {2, 3, 4, 7, 16}) {
    SCOPED_TRACE("piece size " + std::to_string(capacity));
    std::string text(rng() % 60, 'a');
    for (char& ch : text) ch = static_cast<char>('a' + rng() % 26);
    Widget src = MakeSource({A(XtNstring, reinterpret_cast<XtArgVal>(text.c_str())),
                             A(XtNpieceSize, capacity), A(XtNeditType, KivEditModeEdit)});
    PieceModel model(static_cast<int>(text.size()), capacity);
    ASSERT_EQ(PieceSizes(src), model.Sizes());
    for (int step = 0; step < 3000; ++step) {
      int length = static_cast<int>(text.size());
      int start = static_cast<int>(rng() % (length + 1));
      // Mostly short deletions; now and then a long one, so that texts shrink.
      int span = rng() % 8 == 0 ? static_cast<int>(rng() % (length - start + 1))
                                : std::min(length - start, static_cast<int>(rng() % 3));
      int count = rng() % 3 == 0 ? 0 : static_cast<int>(rng() % (3 * capacity + 1));
      std::string chars(static_cast<std::size_t>(count), static_cast<char>('A' + step % 26));
      ASSERT_EQ(Replace(src, start, start + span, chars), KivEditDone);
      text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(span), chars);
      model.Replace(start, start + span, count);
      ASSERT_EQ(PieceSizes(src), model.Sizes()) << "step " << step << ": replace(" << start << ", "
                                                << start + span << ", " << count << ")";
    }
    EXPECT_EQ(Text(src), text);
    XtDestroyWidget(src);
  }
}

}  // namespace
