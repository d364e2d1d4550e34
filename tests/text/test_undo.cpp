// SPDX-License-Identifier: MIT
// The text sources' undo history, on AsciiSrc (bytes) and MultiSrc (wide
// units) alike: random edits undone all the way back and walked forward
// again, the joining of typing and deletions, groups, the size bound and
// what starts a fresh history.
#include "TextSourceTest.h"

#include <kiv/MultiSrcP.h>

#include <random>
#include <string>
#include <vector>

#include "text/model/UndoHistory.h"

namespace {

using kivtest::SourceTest;

enum class Kind { kAscii, kMulti };

// Texts are kept as the source's raw units (one byte, or two bytes of a
// wide unit), so that one set of checks serves both kinds.
class UndoTest : public SourceTest, public ::testing::WithParamInterface<Kind> {
 protected:
  Widget Make(const std::string& text, std::vector<Arg> args = {}) {
    args.push_back(A(XtNeditType, KivEditModeEdit));
    args.push_back(A(XtNenableUndo, True));
    args.push_back(A(XtNstring, reinterpret_cast<XtArgVal>(text.c_str())));
    WidgetClass wc = GetParam() == Kind::kMulti ? multiSrcObjectClass : asciiSrcObjectClass;
    return XtCreateWidget("source", wc, top_, args.data(), static_cast<Cardinal>(args.size()));
  }
  int Unit() const { return GetParam() == Kind::kMulti ? 2 : 1; }

  // The units of an ASCII string.
  std::string U(const std::string& ascii) const {
    if (Unit() == 1) return ascii;
    std::string units;
    for (unsigned char c : ascii) units += WideUnit(c);
    return units;
  }
  static std::string WideUnit(KivWideChar c) {
    return std::string(reinterpret_cast<const char*>(&c), sizeof c);
  }

  std::string Units(Widget w) const {
    std::string units;
    KivTextPosition pos = 0;
    for (;;) {
      KivTextBlock block{};
      pos = KivTextSourceRead(w, pos, &block, 1 << 30);
      if (block.length <= 0) break;
      units.append(block.ptr, static_cast<std::size_t>(block.length) * Unit());
    }
    return units;
  }

  int Put(Widget w, KivTextPosition start, KivTextPosition end, const std::string& units) const {
    KivTextBlock block{0, static_cast<int>(units.size()) / Unit(), const_cast<char*>(units.data()),
                       Unit() == 2 ? KivFmtWide : KivFmt8Bit};
    return KivTextSourceReplace(w, start, end, &block);
  }
  static kiv::UndoHistory* History(Widget w) {
    return static_cast<kiv::UndoHistory*>(reinterpret_cast<TextSrcObject>(w)->textSrc.undo_history);
  }
  KivTextPosition Length(Widget w) const {
    return KivTextSourceScan(w, 0, KivScanAll, KivScanRight, 1, True);
  }

  // Undoes one step, expecting it to be there and to leave `units`.
  void ExpectUndoTo(Widget w, const std::string& units) {
    KivTextPosition from = -1, to = -1;
    ASSERT_TRUE(KivTextSourceUndo(w, &from, &to));
    ASSERT_EQ(Units(w), units);
    EXPECT_LE(0, from);
    EXPECT_LE(from, to);
    EXPECT_LE(to, Length(w));
  }
};

INSTANTIATE_TEST_SUITE_P(Sources, UndoTest, ::testing::Values(Kind::kAscii, Kind::kMulti),
                         [](const auto& info) {
                           return info.param == Kind::kMulti ? "MultiSrc" : "AsciiSrc";
                         });

// Random replacements, single and grouped (none of them joinable), undone
// part way, then a new edit, then undone all the way back to the original;
// a further edit then lets undo walk forward again to the final text.
TEST_P(UndoTest, RandomEditsUndoBackAndForward) {
  std::mt19937 random(GetParam() == Kind::kMulti ? 7 : 3);
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Units of the inserted text; a wide source gets characters beyond
  // 8 bits and surrogate pairs, which its edits never split.
  auto chars = [&](int count) {
    std::string units;
    for (int i = 0; i < count; ++i) {
      if (Unit() == 1) {
        units += static_cast<char>(uniform(1, 255));
      } else if (uniform(0, 3) == 0) {
        units += WideUnit(0xD83D) + WideUnit(static_cast<KivWideChar>(0xDE00 + uniform(0, 79)));
      } else {
        units += WideUnit(static_cast<KivWideChar>(uniform(0, 1) ? uniform(32, 126) : 0x4E00 + i));
      }
    }
    return units;
  };
  auto random_edit = [&](Widget w, bool alone) {
    KivTextPosition length = Length(w);
    KivTextPosition start = uniform(0, length);
    KivTextPosition end = std::min<KivTextPosition>(length, start + uniform(0, 12));
    // A lone edit is never one character typed or deleted, which would join.
    int count = uniform(alone && end - start <= 2 ? 3 : 0, 8);
    ASSERT_EQ(Put(w, start, end, chars(count)), KivEditDone);
  };

  std::string original;
  for (int i = 0; i < 40; ++i) original += "line " + std::to_string(i) + "\n";
  Widget w = Make(original);
  std::vector<std::string> states{Units(w)};
  for (int step = 0; step < 80; ++step) {
    if (uniform(0, 2) == 0) {
      _KivTextSourceBeginUndoGroup(w);
      for (int n = uniform(2, 5); n > 0; --n) random_edit(w, false);
      _KivTextSourceEndUndoGroup(w);
    } else {
      random_edit(w, true);
    }
    if (Units(w) != states.back()) states.push_back(Units(w));
  }
  ASSERT_GT(states.size(), 60u);

  // Part way back, then an edit of its own: the walk now leads back through
  // that edit, forward through what was undone, and back to the original.
  const std::size_t n = states.size() - 1, k = 15;
  for (std::size_t i = 1; i <= k; ++i) ExpectUndoTo(w, states[n - i]);
  ASSERT_EQ(Put(w, 0, 0, U("new edit ")), KivEditDone);
  std::vector<std::string> walk{Units(w)};
  for (std::size_t i = n - k; i <= n; ++i) walk.push_back(states[i]);
  for (std::size_t i = n; i-- > 0;) walk.push_back(states[i]);
  for (std::size_t i = 1; i < walk.size(); ++i) ExpectUndoTo(w, walk[i]);
  ASSERT_EQ(Units(w), U(original));
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));
  EXPECT_EQ(Units(w), U(original));

  // Forward again: after another edit, undoing retraces the whole walk.
  ASSERT_EQ(Put(w, Length(w), Length(w), U("end")), KivEditDone);
  ExpectUndoTo(w, U(original));
  for (std::size_t i = walk.size() - 1; i-- > 0;) ExpectUndoTo(w, walk[i]);
  EXPECT_EQ(Units(w), walk.front());
}

struct Edit {
  KivTextPosition start, end;
  const char* text;
  bool own_group;  // made inside a group of its own, as an action frame does
};

struct JoinCase {
  const char* name;
  const char* original;
  std::vector<Edit> edits;
  int steps;  // undos that lead back to the original
};

const JoinCase kJoinCases[] = {
    {"typing", "", {{0, 0, "a"}, {1, 1, "b"}, {2, 2, "c"}}, 1},
    {"typingInFrames", "", {{0, 0, "a", true}, {1, 1, "b", true}, {2, 2, "c", true}}, 1},
    {"typingElsewhere", "xyz", {{0, 0, "a"}, {1, 1, "b"}, {4, 4, "c"}}, 2},
    {"typingThenPaste", "", {{0, 0, "a"}, {1, 1, "bc"}}, 2},
    {"pasteThenTyping", "", {{0, 0, "ab"}, {2, 2, "c"}}, 2},
    {"backspaces", "abcdef", {{4, 5, ""}, {3, 4, ""}, {2, 3, ""}}, 1},
    {"deletesForward", "abcdef", {{1, 2, ""}, {1, 2, ""}, {1, 2, ""}}, 1},
    {"deletesInFrames", "abcdef", {{4, 5, "", true}, {3, 4, "", true}}, 1},
    {"backspaceThenDeleteForward", "abcdef", {{3, 4, ""}, {2, 3, ""}, {2, 3, ""}}, 2},
    {"deleteForwardThenBackspace", "abcdef", {{2, 3, ""}, {2, 3, ""}, {1, 2, ""}}, 2},
    {"deletionsApart", "abcdef", {{4, 5, ""}, {1, 2, ""}}, 2},
    {"wordDeletions", "abcdef", {{4, 6, ""}, {2, 4, ""}}, 2},
    {"typingThenBackspace", "", {{0, 0, "a"}, {1, 1, "b"}, {1, 2, ""}}, 2},
    {"backspaceThenTyping", "ab", {{1, 2, ""}, {1, 1, "c"}}, 2},
    {"overwrites", "abc", {{0, 1, "x"}, {1, 2, "y"}}, 2},
};

TEST_P(UndoTest, JoiningRules) {
  for (const JoinCase& c : kJoinCases) {
    SCOPED_TRACE(c.name);
    Widget w = Make(c.original);
    for (const Edit& e : c.edits) {
      if (e.own_group) _KivTextSourceBeginUndoGroup(w);
      ASSERT_EQ(Put(w, e.start, e.end, U(e.text)), KivEditDone);
      if (e.own_group) _KivTextSourceEndUndoGroup(w);
    }
    const std::string final_text = Units(w);
    for (int i = 0; i < c.steps; ++i) ASSERT_TRUE(KivTextSourceUndo(w, nullptr, nullptr));
    EXPECT_EQ(Units(w), U(c.original));
    EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));
    // Each joined step is redone whole.
    ASSERT_EQ(Put(w, 0, 0, U("--")), KivEditDone);
    for (int i = 0; i <= c.steps; ++i) ASSERT_TRUE(KivTextSourceUndo(w, nullptr, nullptr));
    EXPECT_EQ(Units(w), final_text);
    XtDestroyWidget(w);
  }
}

// Nested groups make one step; an end without a begin changes nothing; an
// undo inside a group (the undo action's own frame) walks on as usual.
TEST_P(UndoTest, Groups) {
  Widget w = Make("one two three");
  _KivTextSourceBeginUndoGroup(w);
  ASSERT_EQ(Put(w, 0, 3, U("ONE")), KivEditDone);
  _KivTextSourceBeginUndoGroup(w);
  ASSERT_EQ(Put(w, 4, 7, U("TWO")), KivEditDone);
  _KivTextSourceEndUndoGroup(w);
  ASSERT_EQ(Put(w, 8, 13, U("THREE")), KivEditDone);
  _KivTextSourceEndUndoGroup(w);
  _KivTextSourceEndUndoGroup(w);
  ASSERT_EQ(Put(w, 13, 13, U("!!")), KivEditDone);
  EXPECT_EQ(Units(w), U("ONE TWO THREE!!"));

  for (const char* expected : {"ONE TWO THREE", "one two three"}) {
    _KivTextSourceBeginUndoGroup(w);
    ExpectUndoTo(w, U(expected));
    _KivTextSourceEndUndoGroup(w);
  }
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));
}

// Where the undone change was: the restored characters.
TEST_P(UndoTest, UndoReportsTheRestoredRange) {
  struct Case {
    KivTextPosition start, end;
    const char* text;
    KivTextPosition from, to;
  } cases[] = {
      {1, 3, "XYZ", 1, 3},  // replaced: the old characters again
      {2, 2, "XY", 2, 2},   // inserted: gone, the point where they were
      {1, 4, "", 1, 4},     // deleted: back
  };
  for (const Case& c : cases) {
    Widget w = Make("abcdef");
    ASSERT_EQ(Put(w, c.start, c.end, U(c.text)), KivEditDone);
    KivTextPosition from = -1, to = -1;
    ASSERT_TRUE(KivTextSourceUndo(w, &from, &to));
    EXPECT_EQ(Units(w), U("abcdef"));
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
    XtDestroyWidget(w);
  }
}

// With a tiny bound the history keeps the latest steps that fit, never
// more than the bound, and undoing ends where the kept steps end.
TEST_P(UndoTest, HistoryStaysWithinItsLimit) {
  constexpr int kLimit = 2000;
  Widget w = Make("", {A(XtNundoLimit, kLimit)});
  std::vector<std::string> states{Units(w)};
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(Put(w, 0, 0, U("step " + std::to_string(i) + "; ")), KivEditDone);
    states.push_back(Units(w));
    ASSERT_LE(History(w)->Bytes(), static_cast<std::size_t>(kLimit));
  }
  std::size_t kept = History(w)->Steps();
  EXPECT_GT(kept, 2u);
  EXPECT_LT(kept, 100u);
  // Each undo is recorded in turn; sharing the characters of the step it
  // undid, it takes little room, and the walk back reaches nearly all.
  std::size_t undone = 0;
  while (KivTextSourceUndo(w, nullptr, nullptr)) {
    ++undone;
    ASSERT_EQ(Units(w), states[states.size() - 1 - undone]);
    ASSERT_LE(History(w)->Bytes(), static_cast<std::size_t>(kLimit));
  }
  EXPECT_GE(undone, kept * 3 / 4) << kept;
  EXPECT_LT(undone, kept);
  EXPECT_LE(History(w)->Bytes(), static_cast<std::size_t>(kLimit));

  // A lower bound set later drops the oldest steps at once.
  Arg lower[] = {A(XtNundoLimit, 300)};
  XtSetValues(w, lower, 1);
  EXPECT_LE(History(w)->Bytes(), 300u);

  // A change larger than the bound cannot be undone, nor anything before it;
  // what follows is recorded again.
  ASSERT_EQ(Put(w, 0, 0, U(std::string(1000, 'x'))), KivEditDone);
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));
  const std::string big = Units(w);
  ASSERT_EQ(Put(w, 0, 0, U("small")), KivEditDone);
  ExpectUndoTo(w, big);
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));

  // So does a group that outgrows the bound.
  _KivTextSourceBeginUndoGroup(w);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Put(w, 0, 0, U("grow")), KivEditDone);
  _KivTextSourceEndUndoGroup(w);
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));
  EXPECT_EQ(History(w)->Bytes(), 0u);
}

// What keeps no history, or starts a fresh one; saving is not among them.
TEST_P(UndoTest, FreshHistory) {
  {
    std::vector<Arg> args{A(XtNeditType, KivEditModeEdit), A(XtNstring, (XtArgVal) "abc")};
    Widget w = XtCreateWidget(
        "plain", GetParam() == Kind::kMulti ? multiSrcObjectClass : asciiSrcObjectClass, top_,
        args.data(), static_cast<Cardinal>(args.size()));
    ASSERT_EQ(Put(w, 0, 0, U("x")), KivEditDone);
    EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr)) << "undo is off by default";
    EXPECT_EQ(History(w), nullptr);
  }
  Widget w = Make("abc");
  auto edit = [&] { ASSERT_EQ(Put(w, 0, 0, U("xy")), KivEditDone); };

  edit();
  ASSERT_TRUE(GetParam() == Kind::kAscii ? KivAsciiSave(w) : _KivMultiSave(w));
  ExpectUndoTo(w, U("abc"));

  edit();
  KivTextSourceClearUndo(w);
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));

  edit();
  Arg text[] = {A(XtNstring, (XtArgVal) "new text")};
  XtSetValues(w, text, 1);
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));
  EXPECT_EQ(Units(w), U("new text"));

  // Edits while undo is off are not recorded: turning it off drops the
  // history, so nothing older is undone across them.
  edit();
  Arg off[] = {A(XtNenableUndo, False)}, on[] = {A(XtNenableUndo, True)};
  XtSetValues(w, off, 1);
  edit();
  XtSetValues(w, on, 1);
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));
  edit();
  ExpectUndoTo(w, U("xyxynew text"));
}

// A read-only source refuses the undo and keeps the step for later.
TEST_P(UndoTest, RefusedUndoKeepsTheStep) {
  Widget w = Make("abc");
  ASSERT_EQ(Put(w, 3, 3, U("def")), KivEditDone);
  Arg read_only[] = {A(XtNeditType, KivEditModeRead)}, edit[] = {A(XtNeditType, KivEditModeEdit)};
  XtSetValues(w, read_only, 1);
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));
  EXPECT_EQ(Units(w), U("abcdef"));
  XtSetValues(w, edit, 1);
  ExpectUndoTo(w, U("abc"));
}

// A replace-all of 100,000 matches in a 16 MB text, made in one group, is
// undone in one step.
TEST_P(UndoTest, ReplaceAllIsOneStep) {
  std::string line = "0123456789 some words of a line, and the needle: find\n";
  std::string text;
  while (text.size() < (16u << 20)) text += line;
  Widget w = Make(text);
  const std::string pin = U("pin");
  const auto needle = static_cast<KivTextPosition>(line.find("find"));
  const auto line_length = static_cast<KivTextPosition>(line.size());
  _KivTextSourceBeginUndoGroup(w);
  for (KivTextPosition i = 0; i < 100000; ++i) {
    // Each replacement before it made the text one shorter.
    KivTextPosition at = i * line_length + needle - i;
    ASSERT_EQ(Put(w, at, at + 4, pin), KivEditDone);
  }
  _KivTextSourceEndUndoGroup(w);
  ASSERT_NE(Units(w), U(text));
  KivTextPosition from = -1, to = -1;
  ASSERT_TRUE(KivTextSourceUndo(w, &from, &to));
  EXPECT_EQ(Units(w), U(text));
  EXPECT_EQ(from, needle);
  EXPECT_FALSE(KivTextSourceUndo(w, nullptr, nullptr));
}

}  // namespace
