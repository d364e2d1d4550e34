// SPDX-License-Identifier: MIT
// Long random sequences of the plain editing keys typed into an AsciiText
// through XTEST, compared after every key with a small model of what those
// keys mean and the line table with one laid out afresh, unwrapped and
// word-wrapped in a narrow window; and a read-only text that the same keys
// must leave unchanged.  One run uses a fixed seed and one a fresh seed; a
// failure prints the seed and the keys that led to the first difference.
#include "AsciiTextTest.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>

namespace {

using kivtest::AsciiTextTest;

constexpr unsigned C = ControlMask;
constexpr unsigned M = Mod1Mask;

// TypeKey gets sym and mods, while Model::Press looks only at name. A one-letter name is inserted
// as that letter, so a key that does anything else needs a longer one, such as "C-a".
struct Key {
  KeySym sym;
  unsigned mods;
  const char* name;
};

// Sequence picks by index, so adding or reordering entries changes the keys a given seed produces.
// Entry 0 must stay a plain key, because it replaces a third C-u in a row.
const Key kKeys[] = {
    {XK_a, 0, "a"},           {XK_b, 0, "b"},           {XK_space, 0, "Space"},
    {XK_x, 0, "x"},           {XK_Return, 0, "Return"}, {XK_BackSpace, 0, "BackSpace"},
    {XK_Delete, 0, "Delete"}, {XK_Left, 0, "Left"},     {XK_Right, 0, "Right"},
    {XK_Home, 0, "Home"},     {XK_End, 0, "End"},       {XK_a, C, "C-a"},
    {XK_e, C, "C-e"},         {XK_f, C, "C-f"},         {XK_b, C, "C-b"},
    {XK_d, C, "C-d"},         {XK_k, C, "C-k"},         {XK_f, M, "M-f"},
    {XK_b, M, "M-b"},         {XK_u, C, "C-u"},
};

// What the keys above do, written from their actions' definitions.
class Model {
 public:
  explicit Model(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  int insertion() const { return ip_; }

  void Press(const Key& key) {
    const std::string name = key.name;
    if (name == "C-u") {
      // Repeated presses multiply: 1, 4, 16. The cap is applied after each multiplication, which
      // keeps the product well inside int.
      multiplier_ = std::min(multiplier_ * 4, 32767);
      return;  // not framed: the multiplier stays pending
    }
    const int m = multiplier_;
    // Any key but C-u uses up the count, even a motion that cannot move, so the reset comes before
    // the dispatch.
    multiplier_ = 1;
    const int len = static_cast<int>(text_.size());
    if (name.size() == 1 || name == "Space") {
      const char c = name == "Space" ? ' ' : name[0];
      text_.insert(static_cast<size_t>(ip_), static_cast<size_t>(m), c);
      ip_ += m;
    } else if (name == "Return") {
      text_.insert(static_cast<size_t>(ip_), static_cast<size_t>(m), '\n');
      ip_ += m;
    } else if (name == "BackSpace" || name == "Delete") {
      // Both keys delete backwards; only C-d deletes forwards. The count is clamped at the start
      // of the text: with ip_ 2 and m 4 two characters go, and at 0 the erased range is empty.
      int other = std::max(ip_ - m, 0);
      if (other == ip_) other = std::max(ip_ - m - 1, 0);
      text_.erase(static_cast<size_t>(other), static_cast<size_t>(ip_ - other));
      ip_ = other;
    } else if (name == "C-d") {
      int other = std::min(ip_ + m, len);
      if (other == ip_) other = std::min(ip_ + m + 1, len);
      text_.erase(static_cast<size_t>(ip_), static_cast<size_t>(other - ip_));
    } else if (name == "Left" || name == "C-b") {
      ip_ = std::max(ip_ - m, 0);
    } else if (name == "Right" || name == "C-f") {
      ip_ = std::min(ip_ + m, len);
    } else if (name == "Home") {
      // Home and End go to the ends of the whole text, C-a and C-e to those of a line.
      ip_ = 0;
    } else if (name == "End") {
      ip_ = len;
    } else if (name == "C-a") {
      ip_ = Scan(ip_, false, false, m, false);
    } else if (name == "C-e") {
      ip_ = Scan(ip_, false, true, m, false);
    } else if (name == "M-f") {
      ip_ = Scan(ip_, true, true, m, false);
    } else if (name == "M-b") {
      ip_ = Scan(ip_, true, false, m, false);
    } else if (name == "C-k") {
      // The first scan stops before the newline, so in "ab\ncd" a kill at 0 removes "ab". At 2,
      // already on the newline, that scan returns 2 and the second one, which includes the
      // newline, returns 3, joining the lines.
      int end = Scan(ip_, false, true, m, false);
      if (end == ip_) end = Scan(ip_, false, true, m, true);
      text_.erase(static_cast<size_t>(ip_), static_cast<size_t>(end - ip_));
    }
  }

 private:
  // A word (white-space) or line scan of `count` passes.
  int Scan(int pos, bool words, bool right, int count, bool include) const {
    const int len = static_cast<int>(text_.size());
    if (right && pos >= len) return len;
    if (!right && pos <= 0) return 0;
    // Positions lie between characters: the one to the right of pos has index pos, the one to the
    // left pos - 1.
    int i = right ? pos : pos - 1;
    int stop = i;
    for (int pass = 0; pass < count; ++pass) {
      // Each pass first skips white space, then ends at the first white space after a word. In
      // "hello world\n" a scan right from 5 passes the space and stops at 11; one left from 11
      // stops on the space at 5 and returns 6.
      bool seen_word = false;
      for (;; i += right ? 1 : -1) {
        // Running off either end gives that end of the text, however many passes remain and
        // whatever include says.
        if (i < 0) return 0;
        if (i >= len) return len;
        const char c = text_[static_cast<size_t>(i)];
        if (words) {
          if (std::isspace(static_cast<unsigned char>(c))) {
            if (seen_word) break;
          } else {
            seen_word = true;
          }
        } else if (c == '\n') {
          break;
        }
      }
      stop = i;
      // Steps over the delimiter just found; otherwise the next line pass would stop on the same
      // newline again.
      i += right ? 1 : -1;
    }
    // stop is the index of the delimiter. Its near side is stop when going right but stop + 1 when
    // going left, and include selects the far side.
    if (right) return include ? stop + 1 : stop;
    return include ? stop : stop + 1;
  }

  std::string text_;
  // Stays within 0 and text_.size(), which the insert and erase calls in Press rely on.
  int ip_ = 0;
  int multiplier_ = 1;
};

const char kStartText[] = "hello world\nsecond line  here\n\nthird";

struct TypingCase {
  const char* name;
  bool fresh_seed;
  KivTextWrapMode wrap;
  int width;
};

class RandomTypingTest : public AsciiTextTest, public ::testing::WithParamInterface<TypingCase> {
 protected:
  // With fresh_seed each call draws another number, so a test calls this once and keeps the result
  // for its failure message.
  unsigned Seed() { return GetParam().fresh_seed ? std::random_device{}() : 20261223u; }

  std::vector<const Key*> Sequence(unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, std::size(kKeys) - 1);
    std::vector<const Key*> keys;
    for (int i = 0; i < count; ++i) {
      const Key* k = &kKeys[pick(rng)];
      // The multiplier at most twice in a row (16): long repeats add nothing.
      if (std::string(k->name) == "C-u" && keys.size() >= 2 &&
          std::string(keys[keys.size() - 1]->name) == "C-u" &&
          std::string(keys[keys.size() - 2]->name) == "C-u")
        k = &kKeys[0];
      keys.push_back(k);
    }
    return keys;
  }
  static std::string Describe(const std::vector<const Key*>& keys, size_t upto) {
    std::ostringstream out;
    // Shows the key at upto and at most 30 before it: for 40, keys 10 to 40. Reproducing a failure
    // may need the earlier ones too, hence the seed in the message.
    const size_t from = upto > 30 ? upto - 30 : 0;
    if (from > 0) out << "... ";
    for (size_t i = from; i <= upto && i < keys.size(); ++i) out << keys[i]->name << ' ';
    return out.str();
  }
};

TEST_P(RandomTypingTest, TextAndInsertionPointFollowTheModel) {
  const unsigned seed = Seed();
  MakeText(kStartText, KivEditModeEdit, GetParam().width, 200, GetParam().wrap);
  Model model(kStartText);
  const auto keys = Sequence(seed, 2500);
  for (size_t i = 0; i < keys.size(); ++i) {
    TypeKey(keys[i]->sym, keys[i]->mods);
    model.Press(*keys[i]);
    // Stops at the first difference, since once the two sides disagree later keys would only
    // report its consequences.
    if (Contents() != model.text() || Insertion() != model.insertion()) {
      ADD_FAILURE() << "seed " << seed << ", key " << i << ": " << Describe(keys, i)
                    << "\nwidget: \"" << Contents() << "\" at " << Insertion() << "\nmodel:  \""
                    << model.text() << "\" at " << model.insertion();
      return;
    }
    if (const std::string difference = kivtest::LineTableDifference(text_); !difference.empty()) {
      ADD_FAILURE() << "seed " << seed << ", key " << i << ": " << Describe(keys, i) << "\ntext: \""
                    << Contents() << "\"\nline table " << difference;
      return;
    }
  }
}

// A fixture of its own lets this test run with just the two seed cases; as a RandomTypingTest it
// would also run for the word-wrap ones. The width and wrap of its cases go unused.
class ReadOnlyTypingTest : public RandomTypingTest {};

TEST_P(ReadOnlyTypingTest, ReadOnlyTextStaysByteForByteUnchanged) {
  const unsigned seed = Seed();
  MakeText(kStartText, KivEditModeRead);
  const auto keys = Sequence(seed, 1500);
  for (size_t i = 0; i < keys.size(); ++i) {
    TypeKey(keys[i]->sym, keys[i]->mods);
    // Only the contents are compared, as motion keys may still move the insertion point.
    if (Contents() != kStartText) {
      ADD_FAILURE() << "seed " << seed << ", key " << i << ": " << Describe(keys, i);
      return;
    }
  }
}

// Twelve columns of the fixed font between the margins of 80 pixels.
const TypingCase kFixedSeed{"FixedSeed", false, KivWrapNever, 400};
const TypingCase kFreshSeed{"FreshSeed", true, KivWrapNever, 400};

// The name becomes part of the test's name, so GoogleTest needs it to be unique within a suite and
// made of letters, digits or underscores.
auto CaseName = [](const ::testing::TestParamInfo<TypingCase>& info) {
  return std::string(info.param.name);
};

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTypingTest,
                         ::testing::Values(kFixedSeed, kFreshSeed,
                                           TypingCase{"FixedSeedWordWrap", false, KivWrapWord, 80},
                                           TypingCase{"FreshSeedWordWrap", true, KivWrapWord, 80}),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Seeds, ReadOnlyTypingTest, ::testing::Values(kFixedSeed, kFreshSeed),
                         CaseName);

}  // namespace
