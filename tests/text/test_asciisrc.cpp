// SPDX-License-Identifier: MIT
// AsciiSrc: pieces and their splitting, read/replace/scan/search, in-place
// editing, files, saving, repacking, the "AsciiType" converter and the
// messages.
#include "TextSourceTest.h"

#include <kiv/Registry.h>
#include <kiv/Simple.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using kivtest::ReadFile;
using kivtest::SourceTest;
using kivtest::WriteFile;

class AsciiSrcTest : public SourceTest {
 protected:
  void SetUp() override {
    SourceTest::SetUp();
    char dir[] = "/tmp/kivsrcXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    SourceTest::TearDown();
  }
  std::string Path(const char* name) { return dir_ + "/" + name; }

  Widget StringSource(const std::string& text, int piece_size = 5120) {
    return MakeSource({A(XtNstring, reinterpret_cast<XtArgVal>(text.c_str())),
                       A(XtNpieceSize, piece_size), A(XtNeditType, KivEditModeEdit)});
  }
  Widget FileSource(const std::string& name, KivTextEditType mode) {
    return MakeSource({A(XtNtype, KivAsciiFile), A(XtNeditType, mode),
                       A(XtNstring, reinterpret_cast<XtArgVal>(name.c_str()))});
  }

  std::string dir_;
};

int callback_count = 0;
void CountCall(Widget, XtPointer, XtPointer call_data) {
  EXPECT_EQ(call_data, nullptr);
  ++callback_count;
}

TEST_F(AsciiSrcTest, EmptySourceIsOneEmptyPiece) {
  Widget src = MakeSource({});
  EXPECT_EQ(Part(src).length, 0);
  EXPECT_EQ(PieceSizes(src), std::vector<int>{0});
  KivTextBlock block{};
  EXPECT_EQ(KivTextSourceRead(src, 0, &block, 10), 0);
  EXPECT_EQ(block.length, 0);
  EXPECT_EQ(reinterpret_cast<TextSrcObject>(src)->textSrc.edit_mode, KivEditModeRead);
  EXPECT_EQ(Part(src).type, KivAsciiString);
}

TEST_F(AsciiSrcTest, ReadReturnsRunsWithinPieces) {
  Widget src = StringSource("abcdefghij", 4);
  EXPECT_EQ(PieceSizes(src), (std::vector<int>{4, 4, 2}));
  KivTextBlock block{0, 0, nullptr, 1234};
  EXPECT_EQ(KivTextSourceRead(src, 2, &block, 100), 4);
  EXPECT_EQ(std::string(block.ptr, 2), "cd");
  EXPECT_EQ(block.format, 1234u);  // left untouched
  EXPECT_EQ(KivTextSourceRead(src, 4, &block, 3), 7);
  EXPECT_EQ(std::string(block.ptr, 3), "efg");
  EXPECT_EQ(KivTextSourceRead(src, 10, &block, 5), 10);
  EXPECT_EQ(block.length, 0);
  // Outside the text: an empty run.
  EXPECT_EQ(KivTextSourceRead(src, 11, &block, 5), 11);
  EXPECT_EQ(block.length, 0);
  EXPECT_EQ(KivTextSourceRead(src, -3, &block, 5), -3);
  EXPECT_EQ(block.length, 0);
  EXPECT_EQ(Text(src), "abcdefghij");
}

TEST_F(AsciiSrcTest, FullPieceSplitsInHalves) {
  Widget src = MakeSource({A(XtNeditType, KivEditModeEdit)});
  std::string chars(5121, 'x');
  chars.back() = 'L';
  ASSERT_EQ(Replace(src, 0, 0, chars), KivEditDone);
  EXPECT_EQ(PieceSizes(src), (std::vector<int>{2560, 2561}));
  EXPECT_EQ(Part(src).first_piece->next->text[2560], 'L');
  EXPECT_EQ(Text(src), chars);

  // A full piece in the middle splits, and the insertion lands after the split.
  Widget small = StringSource("abcdefgh", 4);
  ASSERT_EQ(Replace(small, 1, 1, "X"), KivEditDone);
  EXPECT_EQ(PieceSizes(small), (std::vector<int>{3, 2, 4}));
  EXPECT_EQ(Text(small), "aXbcdefgh");
  ASSERT_EQ(Replace(small, 5, 5, "Y"), KivEditDone);  // at a boundary: the following piece
  EXPECT_EQ(PieceSizes(small), (std::vector<int>{3, 2, 3, 2}));
  EXPECT_EQ(Text(small), "aXbcdYefgh");

  // An odd size halves down: the first piece keeps the smaller part.
  Widget odd = StringSource("abcdefg", 7);
  ASSERT_EQ(Replace(odd, 0, 0, "X"), KivEditDone);
  EXPECT_EQ(PieceSizes(odd), (std::vector<int>{4, 4}));
  EXPECT_EQ(Text(odd), "Xabcdefg");
}

// A piece may keep free room before its characters as well as after them;
// edits that use either side, or both at once, give the same text, runs and
// piece sizes as characters kept at the start of every buffer.
TEST_F(AsciiSrcTest, EditsUseTheRoomOnEitherSideOfAPiece) {
  struct Edit {
    KivTextPosition start, end;
    const char* chars;
  };
  struct Case {
    const char* text;
    int piece_size;
    std::vector<Edit> edits;
    const char* expected;
    std::vector<int> sizes;
  };
  const Case cases[] = {
      // Room at the front from a deletion, used by an insertion before it.
      {"abcdefgh", 8, {{1, 2, ""}, {0, 0, "W"}}, "Wacdefgh", {8}},
      // Front room taken by an insertion near the piece's end when the
      // back is full.
      {"abcdefgh", 4, {{0, 1, ""}, {2, 2, "Z"}, {4, 4, "Q"}}, "bcZdQefgh", {4, 3, 2}},
      // Room on both sides, neither enough alone for the block.
      {"0123456789", 10, {{0, 2, ""}, {7, 8, ""}, {3, 3, "abc"}}, "234abc5678", {10}},
      // A deletion across pieces leaves the end piece's rest in place; an
      // insertion at its front fills the room and splits it.
      {"abcdefgh", 4, {{2, 5, ""}, {2, 2, "XY"}}, "abXYfgh", {2, 3, 2}},
      // Splits whose insertion lands in the first half, again and again.
      {"abcdefghijkl",
       4,
       {{0, 0, "1"}, {0, 0, "2"}, {0, 0, "3"}, {1, 1, "4"}},
       "3421abcdefghijkl",
       {4, 2, 2, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Widget src = StringSource(c.text, c.piece_size);
    for (const Edit& e : c.edits) ASSERT_EQ(Replace(src, e.start, e.end, e.chars), KivEditDone);
    EXPECT_EQ(Text(src), c.expected);
    EXPECT_EQ(PieceSizes(src), c.sizes);
    XtDestroyWidget(src);
  }
}

TEST_F(AsciiSrcTest, DeletionsAcrossPieces) {
  Widget src = StringSource("abcdefgh", 5);
  ASSERT_EQ(Replace(src, 2, 8, ""), KivEditDone);
  EXPECT_EQ(PieceSizes(src), (std::vector<int>{2, 0}));
  EXPECT_EQ(Text(src), "ab");
  EXPECT_EQ(KivTextSourceScan(src, 0, KivScanEOL, KivScanRight, 1, False), 2);
  EXPECT_EQ(KivTextSourceScan(src, 2, KivScanPositions, KivScanLeft, 1, False), 1);
  EXPECT_EQ(Search(src, 0, KivScanRight, "b"), 1);
  EXPECT_EQ(Search(src, 2, KivScanLeft, "ab"), 0);
  ASSERT_EQ(Replace(src, 2, 2, "cd"), KivEditDone);
  EXPECT_EQ(Text(src), "abcd");

  // Pieces strictly between are removed; an emptied start piece goes too.
  Widget many = StringSource("aaabbbcccddd", 3);
  ASSERT_EQ(Replace(many, 3, 10, "-"), KivEditDone);
  EXPECT_EQ(PieceSizes(many), (std::vector<int>{3, 3}));
  EXPECT_EQ(Text(many), "aaa-dd");
  ASSERT_EQ(Replace(many, 0, 3, ""), KivEditDone);
  EXPECT_EQ(PieceSizes(many), std::vector<int>{3});
  ASSERT_EQ(Replace(many, 0, 3, ""), KivEditDone);
  EXPECT_EQ(PieceSizes(many), std::vector<int>{0});
  EXPECT_EQ(Part(many).length, 0);
}

struct ScanCase {
  const char* text;
  KivTextPosition pos;
  KivTextScanType type;
  KivTextScanDirection dir;
  int count;
  bool include;
  KivTextPosition expected;
};

class ScanRules : public AsciiSrcTest, public ::testing::WithParamInterface<ScanCase> {};

// Every case runs on one big piece and on pieces of 2, so that every walk
// crosses piece boundaries.
TEST_P(ScanRules, GiveTheBoundary) {
  const ScanCase& c = GetParam();
  for (int piece_size : {5120, 2}) {
    Widget src = StringSource(c.text, piece_size);
    EXPECT_EQ(KivTextSourceScan(src, c.pos, c.type, c.dir, c.count, c.include), c.expected)
        << "piece size " << piece_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanRules,
    ::testing::Values(
        // Lines: a, b, newline, c, d.
        ScanCase{"ab\ncd", 0, KivScanEOL, KivScanRight, 1, false, 2},
        ScanCase{"ab\ncd", 0, KivScanEOL, KivScanRight, 1, true, 3},
        ScanCase{"ab\ncd", 5, KivScanEOL, KivScanLeft, 1, false, 3},
        ScanCase{"ab\ncd", 5, KivScanEOL, KivScanLeft, 1, true, 2},
        ScanCase{"ab\ncd", 3, KivScanEOL, KivScanRight, 1, false, 5},  // no newline: the end
        ScanCase{"ab\ncd", 2, KivScanEOL, KivScanLeft, 1, false, 0},
        ScanCase{"a\nb\nc\n", 0, KivScanEOL, KivScanRight, 2, true, 4},
        // Paragraphs: a, newline, newline, b.
        ScanCase{"a\n\nb", 0, KivScanParagraph, KivScanRight, 1, false, 1},
        ScanCase{"a\n\nb", 0, KivScanParagraph, KivScanRight, 1, true, 3},
        ScanCase{"a\n\nb", 4, KivScanParagraph, KivScanLeft, 1, false, 3},
        ScanCase{"a\n\nb", 4, KivScanParagraph, KivScanLeft, 1, true, 1},
        ScanCase{"a\n \t\nb", 0, KivScanParagraph, KivScanRight, 1, true, 5},
        ScanCase{"a\nx\nb\n\nc", 0, KivScanParagraph, KivScanRight, 1, false, 5},
        // Words: leading white space is passed over.
        ScanCase{"  foo bar", 1, KivScanWhiteSpace, KivScanRight, 1, false, 5},
        ScanCase{"  foo bar", 1, KivScanWhiteSpace, KivScanRight, 1, true, 6},
        ScanCase{"foo bar  ", 9, KivScanWhiteSpace, KivScanLeft, 1, false, 4},
        ScanCase{"foo bar baz", 0, KivScanWhiteSpace, KivScanRight, 2, false, 7},
        ScanCase{"foo\vbar", 0, KivScanWhiteSpace, KivScanRight, 1, false, 3},
        // All ignores position, count and include.
        ScanCase{"abc", 1, KivScanAll, KivScanRight, 0, false, 3},
        ScanCase{"abc", 2, KivScanAll, KivScanLeft, 7, true, 0},
        // Positions clamp at both ends; a position beyond the text is lowered.
        ScanCase{"abc", 1, KivScanPositions, KivScanRight, 10, false, 3},
        ScanCase{"abc", 1, KivScanPositions, KivScanLeft, 10, false, 0},
        ScanCase{"abc", 9, KivScanPositions, KivScanLeft, 1, false, 2},
        ScanCase{"abc", 3, KivScanEOL, KivScanRight, 1, true, 3},
        ScanCase{"abc", 0, KivScanEOL, KivScanLeft, 1, true, 0}));

struct SearchCase {
  const char* pattern;
  KivTextPosition pos;
  KivTextScanDirection dir;
  KivTextPosition expected;
};

class SearchRules : public AsciiSrcTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchRules, FindTheNearestOccurrence) {
  const SearchCase& c = GetParam();
  for (int piece_size : {5120, 3, 2}) {
    Widget src = StringSource("abcabcXabc", piece_size);
    EXPECT_EQ(Search(src, c.pos, c.dir, c.pattern), c.expected)
        << "'" << c.pattern << "' piece size " << piece_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchRules,
    ::testing::Values(SearchCase{"abc", 0, KivScanRight, 0}, SearchCase{"abc", 1, KivScanRight, 3},
                      SearchCase{"cX", 0, KivScanRight, 5}, SearchCase{"bcXab", 2, KivScanRight, 4},
                      SearchCase{"abc", 8, KivScanRight, KivTextSearchError},
                      SearchCase{"c", 10, KivScanRight, KivTextSearchError},
                      SearchCase{"abd", 0, KivScanRight, KivTextSearchError},
                      SearchCase{"abc", 10, KivScanLeft, 7}, SearchCase{"abc", 9, KivScanLeft, 3},
                      SearchCase{"abc", 6, KivScanLeft, 3}, SearchCase{"abc", 5, KivScanLeft, 0},
                      SearchCase{"cXa", 10, KivScanLeft, 5},
                      SearchCase{"abc", 2, KivScanLeft, KivTextSearchError},
                      SearchCase{"a", 0, KivScanLeft, KivTextSearchError},
                      SearchCase{"X", 10, KivScanLeft, 6},
                      SearchCase{"abcabcXabc", 0, KivScanRight, 0},
                      SearchCase{"abcabcXabc", 10, KivScanLeft, 0},
                      SearchCase{"", 0, KivScanRight, KivTextSearchError}));

TEST_F(AsciiSrcTest, SearchMatchesZeroBytesAndUsesTheBlockIndex) {
  std::string text("ab\0cd\0\0e", 8);
  Widget src = MakeSource({A(XtNeditType, KivEditModeEdit), A(XtNpieceSize, 3)});
  ASSERT_EQ(Replace(src, 0, 0, text), KivEditDone);
  EXPECT_EQ(Search(src, 0, KivScanRight, std::string("\0\0", 2)), 5);
  EXPECT_EQ(Search(src, 8, KivScanLeft, std::string("d\0", 2)), 4);
  KivTextBlock block{2, 2, const_cast<char*>("xxcd"), KivFmt8Bit};  // "cd"
  EXPECT_EQ(KivTextSourceSearch(src, 0, KivScanRight, &block), 3);
}

TEST_F(AsciiSrcTest, ReplaceCallsBackAndMarksChanges) {
  callback_count = 0;
  Widget src = StringSource("hello");
  XtAddCallback(src, XtNcallback, CountCall, nullptr);
  EXPECT_FALSE(KivAsciiSourceChanged(src));
  KivTextBlock block{3, 2, const_cast<char*>("...XY"), KivFmt8Bit};
  ASSERT_EQ(KivTextSourceReplace(src, 1, 4, &block), KivEditDone);
  EXPECT_EQ(Text(src), "hXYo");
  EXPECT_EQ(Part(src).length, 4);
  EXPECT_EQ(callback_count, 1);
  EXPECT_TRUE(KivAsciiSourceChanged(src));
}

TEST_F(AsciiSrcTest, RefusedReplacesChangeNothing) {
  callback_count = 0;
  Widget read_only = MakeSource({A(XtNstring, reinterpret_cast<XtArgVal>("fixed"))});
  XtAddCallback(read_only, XtNcallback, CountCall, nullptr);
  EXPECT_EQ(Replace(read_only, 0, 1, "F"), KivEditError);
  EXPECT_EQ(Text(read_only), "fixed");
  EXPECT_FALSE(Part(read_only).changes);

  Widget src = StringSource("hello", 2);
  XtAddCallback(src, XtNcallback, CountCall, nullptr);
  struct Bad {
    KivTextPosition start, end;
    KivTextBlock block;
  } cases[] = {
      {-1, 2, {0, 1, const_cast<char*>("x"), 0}},
      {2, 6, {0, 1, const_cast<char*>("x"), 0}},
      {3, 2, {0, 1, const_cast<char*>("x"), 0}},
      {0, 0, {0, -1, const_cast<char*>("x"), 0}},
      {0, 0, {0, 3, nullptr, 0}},
      {0, 0, {-1, 1, const_cast<char*>("x"), 0}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(KivTextSourceReplace(src, c.start, c.end, &c.block), KivEditError)
        << c.start << ".." << c.end;
  }
  EXPECT_EQ(KivTextSourceReplace(src, 0, 0, nullptr), KivEditError);
  EXPECT_EQ(Text(src), "hello");
  EXPECT_FALSE(Part(src).changes);
  EXPECT_EQ(callback_count, 0);
}

TEST_F(AsciiSrcTest, ReplacingWithTheSourcesOwnRunIsSafe) {
  Widget src = StringSource("abcdef", 4);
  KivTextBlock run{};
  KivTextSourceRead(src, 0, &run, 3);  // "abc", inside the first piece
  KivTextBlock block{0, run.length, run.ptr, KivFmt8Bit};
  ASSERT_EQ(KivTextSourceReplace(src, 0, 2, &block), KivEditDone);
  EXPECT_EQ(Text(src), "abccdef");
}

TEST_F(AsciiSrcTest, ZeroBytesSurviveEditsSplitsAndSaving) {
  std::string text("\0a\0\0b", 5);
  Widget src = MakeSource({A(XtNeditType, KivEditModeEdit), A(XtNpieceSize, 4)});
  ASSERT_EQ(Replace(src, 0, 0, text), KivEditDone);
  ASSERT_EQ(Replace(src, 2, 2, std::string("\0\0\0", 3)), KivEditDone);
  ASSERT_EQ(Replace(src, 6, 7, ""), KivEditDone);
  std::string expected("\0a\0\0\0\0b", 7);
  EXPECT_EQ(Text(src), expected);
  std::string name = Path("zeros");
  EXPECT_TRUE(KivAsciiSaveAsFile(src, name.c_str()));
  EXPECT_EQ(ReadFile(name), expected);
  Widget reloaded = FileSource(name, KivEditModeRead);
  EXPECT_EQ(Text(reloaded), expected);
}

TEST_F(AsciiSrcTest, InPlaceEditingStopsAtTheBuffersCapacity) {
  callback_count = 0;
  char buffer[16] = "hello";
  std::memset(buffer + 11, '#', 5);  // beyond the declared capacity of 10
  Widget src =
      MakeSource({A(XtNstring, reinterpret_cast<XtArgVal>(buffer)), A(XtNuseStringInPlace, True),
                  A(XtNlength, 10), A(XtNeditType, KivEditModeEdit)});
  XtAddCallback(src, XtNcallback, CountCall, nullptr);
  EXPECT_EQ(Part(src).piece_size, 11);
  ASSERT_EQ(Replace(src, 0, 1, "J"), KivEditDone);
  EXPECT_STREQ(buffer, "Jello");
  EXPECT_EQ(callback_count, 1);

  EXPECT_EQ(Replace(src, 5, 5, "0123456789ABCDE"), KivEditError);
  EXPECT_EQ(Part(src).length, 10);
  EXPECT_STREQ(buffer, "Jello01234");
  EXPECT_EQ(std::string(buffer + 11, 5), "#####");
  EXPECT_EQ(callback_count, 1);
  EXPECT_TRUE(KivAsciiSave(src));

  char* string = nullptr;
  XtVaGetValues(src, XtNstring, &string, nullptr);
  EXPECT_EQ(string, buffer);
  ASSERT_EQ(Replace(src, 1, 9, ""), KivEditDone);
  EXPECT_STREQ(buffer, "J4");

  // A larger piece size does not reach past the application's buffer, and
  // a changed "length" keeps every character the buffer holds.
  XtVaSetValues(src, XtNpieceSize, 100, nullptr);
  EXPECT_EQ(Replace(src, 2, 2, std::string(20, 'z')), KivEditError);
  EXPECT_EQ(std::string(buffer), "J4zzzzzzzz");
  EXPECT_EQ(std::string(buffer + 11, 5), "#####");
  XtVaSetValues(src, XtNlength, 11, nullptr);
  XtVaSetValues(src, XtNlength, 10, nullptr);
  EXPECT_EQ(Text(src), "J4zzzzzzzz");
  EXPECT_EQ(Replace(src, 0, 0, "!"), KivEditError);
  EXPECT_STREQ(buffer, "J4zzzzzzzz");
}

// A new string set in place is only known to hold itself and its NUL,
// unless "length" comes with it; nothing is written past that.
TEST_F(AsciiSrcTest, InPlaceNewStringHasItsOwnCapacity) {
  char first[16] = "hello";
  Widget src =
      MakeSource({A(XtNstring, reinterpret_cast<XtArgVal>(first)), A(XtNuseStringInPlace, True),
                  A(XtNlength, 10), A(XtNeditType, KivEditModeEdit)});
  char second[12];
  std::memset(second, '#', sizeof second);
  std::memcpy(second, "abcd", 5);  // a buffer of 5 bytes, then bytes not its own
  XtVaSetValues(src, XtNstring, second, nullptr);
  EXPECT_EQ(Part(src).ascii_length, 4);
  EXPECT_EQ(Replace(src, 4, 4, "xyz"), KivEditError);
  EXPECT_EQ(std::string(second, sizeof second), std::string("abcd\0#######", 12));

  XtVaSetValues(src, XtNstring, second, XtNlength, 6, nullptr);
  EXPECT_EQ(Replace(src, 4, 4, "xyz"), KivEditError);
  EXPECT_EQ(std::string(second, sizeof second), std::string("abcdxy\0#####", 12));
  EXPECT_EQ(Text(src), "abcdxy");
  EXPECT_STREQ(first, "hello");
}

// A "length" below the text in place is raised to it, as at creation.
TEST_F(AsciiSrcTest, InPlaceLengthBelowTheTextKeepsIt) {
  for (int length : {2, -5}) {
    SCOPED_TRACE(length);
    char buffer[16] = "hello";
    Widget src =
        MakeSource({A(XtNstring, reinterpret_cast<XtArgVal>(buffer)), A(XtNuseStringInPlace, True),
                    A(XtNlength, 10), A(XtNeditType, KivEditModeEdit)});
    XtVaSetValues(src, XtNlength, length, nullptr);
    EXPECT_EQ(Text(src), "hello");
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(Part(src).ascii_length, 5);
    EXPECT_EQ(Replace(src, 5, 5, "!"), KivEditError);  // full
    EXPECT_EQ(Replace(src, 0, 1, "J"), KivEditDone);
    EXPECT_STREQ(buffer, "Jello");
    XtDestroyWidget(src);
  }
}

TEST_F(AsciiSrcTest, InPlaceWithoutABufferRefusesInsertions) {
  Widget src =
      MakeSource({A(XtNuseStringInPlace, True), A(XtNlength, 50), A(XtNeditType, KivEditModeEdit)});
  EXPECT_EQ(Replace(src, 0, 0, "abc"), KivEditError);
  EXPECT_EQ(Part(src).length, 0);
}

// A file source's "string" is a file name, no text buffer to edit in place:
// the file's text goes into pieces of the source's own.
TEST_F(AsciiSrcTest, FileSourceIgnoresInPlaceEditing) {
  std::string name = Path("in_place.txt"), content(300, 'f');
  WriteFile(name, content);
  Widget src = MakeSource({A(XtNtype, KivAsciiFile), A(XtNeditType, KivEditModeEdit),
                           A(XtNstring, reinterpret_cast<XtArgVal>(name.c_str())),
                           A(XtNuseStringInPlace, True), A(XtNlength, 200)});
  EXPECT_EQ(Text(src), content);
  ASSERT_EQ(Replace(src, 0, 0, std::string(100, 'g')), KivEditDone);
  EXPECT_TRUE(KivAsciiSave(src));
  EXPECT_EQ(ReadFile(name), std::string(100, 'g') + content);
  EXPECT_EQ(Part(src).string, name);
}

TEST_F(AsciiSrcTest, UseStringInPlaceIsFixed) {
  Widget src = StringSource("abc");
  XtVaSetValues(src, XtNuseStringInPlace, True, nullptr);
  EXPECT_FALSE(Part(src).use_string_in_place);
  EXPECT_TRUE(HasWarning({"fixedResource", "asciiSource", "KivWarning",
                          "AsciiSrc: The XtNuseStringInPlace resource may not be changed."}));
}

TEST_F(AsciiSrcTest, MissingFileWarnsAndSaveCreatesIt) {
  std::string name = Path("new.txt");
  Widget src = FileSource(name, KivEditModeEdit);
  EXPECT_TRUE(HasWarning({"openError", "asciiSourceCreate", "KivWarning",
                          "Cannot open file " + name + "; No such file or directory"}));
  EXPECT_EQ(Text(src), "");
  ASSERT_EQ(Replace(src, 0, 0, "first line\n"), KivEditDone);
  EXPECT_TRUE(KivAsciiSave(src));
  EXPECT_EQ(ReadFile(name), "first line\n");
  EXPECT_FALSE(KivAsciiSourceChanged(src));

  // Nothing changed: True without writing.
  unlink(name.c_str());
  EXPECT_TRUE(KivAsciiSave(src));
  EXPECT_NE(access(name.c_str(), F_OK), 0);
}

TEST_F(AsciiSrcTest, FileSourceLoadsAndFailedWriteKeepsChanges) {
  std::string name = Path("text.txt");
  std::string content = "line one\nline two\n";
  content += std::string(9000, 'x');
  WriteFile(name, content);
  Widget src = FileSource(name, KivEditModeEdit);
  EXPECT_EQ(Text(src), content);
  Widget small_pieces = MakeSource({A(XtNtype, KivAsciiFile), A(XtNpieceSize, 64),
                                    A(XtNstring, reinterpret_cast<XtArgVal>(name.c_str()))});
  EXPECT_EQ(Text(small_pieces), content);  // read in several batches of pieces
  EXPECT_NE(Part(src).string, nullptr);
  EXPECT_TRUE(Part(src).allocated_string);  // its own copy of the name
  ASSERT_EQ(Replace(src, 0, 4, "LINE"), KivEditDone);
  char* file_name = nullptr;
  XtVaGetValues(src, XtNstring, &file_name, nullptr);
  EXPECT_EQ(file_name, Part(src).string);
  EXPECT_TRUE(KivAsciiSourceChanged(src));  // asking for the name saves nothing
  KivAsciiSourceFreeString(src);            // frees only a string source's text
  EXPECT_EQ(Part(src).string, file_name);

  std::string missing_dir = Path("no/such/dir");
  EXPECT_FALSE(KivAsciiSaveAsFile(src, missing_dir.c_str()));
  // A directory in the file's place cannot be written, not even by root.
  unlink(name.c_str());
  ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
  EXPECT_FALSE(KivAsciiSave(src));
  EXPECT_TRUE(KivAsciiSourceChanged(src));
  rmdir(name.c_str());
  EXPECT_TRUE(KivAsciiSave(src));
  EXPECT_EQ(ReadFile(name), "LINE" + content.substr(4));

  // Save-as touches neither the changed flag nor the file name.
  ASSERT_EQ(Replace(src, 0, 0, ">"), KivEditDone);
  char* before = Part(src).string;
  std::string copy = Path("copy.txt");
  EXPECT_TRUE(KivAsciiSaveAsFile(src, copy.c_str()));
  EXPECT_EQ(ReadFile(copy), ">LINE" + content.substr(4));
  EXPECT_TRUE(KivAsciiSourceChanged(src));
  EXPECT_EQ(Part(src).string, before);
}

TEST_F(AsciiSrcTest, ReadOnlyFileSourceRefusesEdits) {
  std::string name = Path("ro.txt");
  WriteFile(name, "keep");
  Widget src = FileSource(name, KivEditModeRead);
  EXPECT_EQ(Text(src), "keep");
  EXPECT_EQ(Replace(src, 0, 0, "x"), KivEditError);
  EXPECT_TRUE(KivAsciiSave(src));  // nothing changed
  EXPECT_EQ(ReadFile(name), "keep");
}

// A named file that is there but cannot be loaded stands as an empty text
// that takes no edit and is never saved over the file.
TEST_F(AsciiSrcTest, FileThatCannotBeLoadedIsNeverOverwritten) {
  std::string huge = Path("huge.txt"), dir = Path("dir");
  {
    int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);  // sparse: 5 GiB that take no room
    close(fd);
  }
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  struct Case {
    std::string name, reason;
  } cases[] = {{huge, "File too large"}, {dir, "Is a directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    Widget src = FileSource(c.name, KivEditModeEdit);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0].text, "Cannot open file " + c.name + "; " + c.reason);
    EXPECT_EQ(Warnings()[0].name, "openError");
    EXPECT_EQ(Warnings()[0].type, "asciiSourceCreate");
    EXPECT_EQ(Warnings()[0].klass, "KivWarning");
    EXPECT_EQ(Text(src), "");
    EXPECT_EQ(Replace(src, 0, 0, "abc"), KivEditError);
    XtVaSetValues(src, XtNeditType, KivEditModeEdit, nullptr);
    EXPECT_EQ(Replace(src, 0, 0, "abc"), KivEditError);
    EXPECT_FALSE(KivAsciiSave(src));
    EXPECT_FALSE(KivAsciiSourceChanged(src));
    XtDestroyWidget(src);
  }
  struct stat st;
  ASSERT_EQ(stat(huge.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 5LL << 30);
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  // Edits made before a new text that cannot be loaded are not saved over it.
  std::string good = Path("good.txt");
  WriteFile(good, "good");
  Widget src = FileSource(good, KivEditModeEdit);
  ASSERT_EQ(Replace(src, 0, 0, "very "), KivEditDone);
  XtVaSetValues(src, XtNstring, huge.c_str(), nullptr);
  EXPECT_FALSE(KivAsciiSave(src));
  ASSERT_EQ(stat(huge.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 5LL << 30);
  // A file that loads makes the source editable again.
  XtVaSetValues(src, XtNstring, good.c_str(), nullptr);
  EXPECT_EQ(Replace(src, 4, 4, "!"), KivEditDone);
  EXPECT_TRUE(KivAsciiSave(src));
  EXPECT_EQ(ReadFile(good), "good!");
}

// Only regular files are read: opening a FIFO must not wait for a writer.
TEST_F(AsciiSrcTest, FileThatIsNotRegularIsRefusedBeforeReading) {
  std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        alarm(10);  // a hang ends the child with SIGALRM
        bool ok = true;
        for (KivTextEditType mode : {KivEditModeRead, KivEditModeEdit}) {
          ClearMessages();
          Widget src = FileSource(fifo, mode);
          ok = ok &&
               HasWarning({"openError", "asciiSourceCreate", "KivWarning",
                           "Cannot open file " + fifo + "; Not a regular file"}) &&
               Text(src).empty() && Replace(src, 0, 0, "x") == KivEditError;
        }
        std::exit(ok ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");

  std::string dir = Path("dir");
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  Widget src = FileSource(dir, KivEditModeRead);
  EXPECT_TRUE(HasWarning({"openError", "asciiSourceCreate", "KivWarning",
                          "Cannot open file " + dir + "; Is a directory"}));
  EXPECT_EQ(Text(src), "");
}

// Makes dir read-only for this process: a read-only bind mount of its own
// where the process may mount, else the permission bits for a user that
// is not root.
bool MakeReadOnlyForThisProcess(const std::string& dir, const std::string& file) {
  if (unshare(CLONE_NEWNS) == 0 &&
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
      mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
      mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
    return true;
  if (chmod(dir.c_str(), 0755) != 0 || chmod(file.c_str(), 0444) != 0) return false;
  if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return false;
  return true;
}

// A file that can be read but not written shows its text in edit mode; the
// save fails and keeps the changes.
TEST_F(AsciiSrcTest, ReadOnlyFileShowsItsTextInEditMode) {
  std::string name = Path("ro.txt");
  WriteFile(name, "read only");
  EXPECT_EXIT(
      {
        if (!MakeReadOnlyForThisProcess(dir_, name)) std::exit(4);
        Widget src = FileSource(name, KivEditModeEdit);
        bool ok = Warnings().empty() && Text(src) == "read only" &&
                  Replace(src, 0, 0, "not ") == KivEditDone && !KivAsciiSave(src) &&
                  KivAsciiSourceChanged(src);
        std::exit(ok ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(name), "read only");
}

TEST_F(AsciiSrcTest, ReadOnlyFileSourceNeedsAName) {
  EXPECT_EXIT(MakeSource({A(XtNtype, KivAsciiFile)}), ::testing::ExitedWithCode(1),
              "NoFile/asciiSourceCreate/KivError: "
              "Creating a read only disk widget and no file specified\\.");
}

TEST_F(AsciiSrcTest, BadEditModeIsFatal) {
  EXPECT_EXIT(MakeSource({A(XtNtype, KivAsciiFile), A(XtNeditType, 7),
                          A(XtNstring, reinterpret_cast<XtArgVal>("/dev/null"))}),
              ::testing::ExitedWithCode(1),
              "badMode/asciiSourceCreate/KivError: "
              "Bad editMode for ascii source; must be Read, Append or Edit\\.");
}

TEST_F(AsciiSrcTest, TemporaryFileIsCreatedExclusively) {
  setenv("TMPDIR", dir_.c_str(), 1);
  Widget a = MakeSource({A(XtNtype, KivAsciiFile), A(XtNeditType, KivEditModeAppend)});
  Widget b = MakeSource({A(XtNtype, KivAsciiFile), A(XtNeditType, KivEditModeEdit)});
  unsetenv("TMPDIR");
  ASSERT_TRUE(Part(a).is_tempfile);
  std::string name_a = Part(a).string, name_b = Part(b).string;
  EXPECT_NE(name_a, name_b);
  EXPECT_EQ(name_a.rfind(dir_ + "/", 0), 0u);
  struct stat st;
  ASSERT_EQ(stat(name_a.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);  // private to its owner
  EXPECT_EQ(Text(a), "");

  ASSERT_EQ(Replace(a, 0, 0, "kept"), KivEditDone);
  EXPECT_TRUE(KivAsciiSave(a));
  EXPECT_EQ(ReadFile(name_a), "kept");
  XtDestroyWidget(a);
  XtDestroyWidget(b);
  // Saved or not, the source's own file goes with it.
  EXPECT_NE(access(name_a.c_str(), F_OK), 0);
  EXPECT_NE(access(name_b.c_str(), F_OK), 0);
}

// A generated file that was never written goes when the source takes other
// text; the files the application names stay, even when they are empty.
TEST_F(AsciiSrcTest, LeavingATemporaryFileKeepsTheApplicationsFiles) {
  std::string empty = Path("empty.txt"), named_by_text = Path("named.txt");
  WriteFile(empty, "");
  WriteFile(named_by_text, "");
  setenv("TMPDIR", dir_.c_str(), 1);
  Widget renamed = MakeSource({A(XtNtype, KivAsciiFile), A(XtNeditType, KivEditModeEdit)});
  Widget retyped = MakeSource({A(XtNtype, KivAsciiFile), A(XtNeditType, KivEditModeEdit)});
  unsetenv("TMPDIR");
  std::string temp_renamed = Part(renamed).string, temp_retyped = Part(retyped).string;

  XtVaSetValues(renamed, XtNstring, empty.c_str(), nullptr);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_FALSE(Part(renamed).is_tempfile);
  EXPECT_NE(access(temp_renamed.c_str(), F_OK), 0);

  // As a string source its text is no file name, whatever it says.
  XtVaSetValues(retyped, XtNtype, KivAsciiString, nullptr);
  EXPECT_NE(access(temp_retyped.c_str(), F_OK), 0);
  ASSERT_EQ(Replace(retyped, 0, static_cast<int>(temp_retyped.size()), named_by_text), KivEditDone);
  EXPECT_TRUE(KivAsciiSave(retyped));

  XtDestroyWidget(renamed);
  XtDestroyWidget(retyped);
  EXPECT_EQ(access(empty.c_str(), F_OK), 0);
  EXPECT_EQ(access(named_by_text.c_str(), F_OK), 0);
}

TEST_F(AsciiSrcTest, StringSaveAndGetValues) {
  Widget src = StringSource("abc", 2);
  ASSERT_EQ(Replace(src, 3, 3, "def"), KivEditDone);
  char* string = nullptr;
  XtVaGetValues(src, XtNstring, &string, nullptr);
  EXPECT_STREQ(string, "abcdef");
  EXPECT_EQ(string, Part(src).string);
  EXPECT_TRUE(Part(src).allocated_string);
  EXPECT_FALSE(KivAsciiSourceChanged(src));

  // Handing the source back its own string sets up the same text.
  XtVaSetValues(src, XtNstring, string, nullptr);
  EXPECT_EQ(Text(src), "abcdef");
  KivAsciiSourceFreeString(src);
  EXPECT_EQ(Part(src).string, nullptr);
  EXPECT_FALSE(Part(src).allocated_string);
  EXPECT_EQ(Text(src), "abcdef");  // the pieces stay
}

// An answer to "string" lives until the text changes: reading again, or
// saving, answers with the same string.
TEST_F(AsciiSrcTest, StringReadTwiceIsTheSameString) {
  Widget src = StringSource("abc", 2);
  char *first = nullptr, *second = nullptr;
  XtVaGetValues(src, XtNstring, &first, nullptr);
  XtVaGetValues(src, XtNstring, &second, nullptr);
  EXPECT_TRUE(KivAsciiSave(src));
  EXPECT_STREQ(first, "abc");
  EXPECT_EQ(second, first);
  EXPECT_EQ(Part(src).string, first);

  ASSERT_EQ(Replace(src, 3, 3, "d"), KivEditDone);
  XtVaGetValues(src, XtNstring, &second, nullptr);
  EXPECT_STREQ(second, "abcd");
  XtVaSetValues(src, XtNstring, "new", nullptr);
  XtVaGetValues(src, XtNstring, &second, nullptr);
  EXPECT_STREQ(second, "new");
}

TEST_F(AsciiSrcTest, DataCompressionRepacksOnSave) {
  for (bool compress : {true, false}) {
    Widget src = StringSource("abcdefgh", 4);
    XtVaSetValues(src, XtNdataCompression, compress, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Replace(src, 1, 1, "x"), KivEditDone);
    ASSERT_EQ(PieceSizes(src), (std::vector<int>{3, 2, 2, 4}));
    EXPECT_TRUE(KivAsciiSave(src));
    EXPECT_EQ(PieceSizes(src),
              (compress ? std::vector<int>{4, 4, 3} : std::vector<int>{3, 2, 2, 4}));
    EXPECT_EQ(Text(src), "axxxbcdefgh");
  }
}

TEST_F(AsciiSrcTest, SetValuesRepacksAndSetsUpNewText) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  Widget src = StringSource(text, 7);
  ASSERT_EQ(Replace(src, 10, 10, std::string("\0zero", 5)), KivEditDone);
  text.insert(10, std::string("\0zero", 5));

  XtVaSetValues(src, XtNpieceSize, 64, nullptr);
  EXPECT_EQ(Text(src), text);
  auto sizes = PieceSizes(src);
  EXPECT_EQ(sizes.front(), 64);
  EXPECT_EQ(static_cast<int>(sizes.size()), (static_cast<int>(text.size()) + 63) / 64);

  // "length" sets the piece size itself.
  XtVaSetValues(src, XtNlength, 100, nullptr);
  EXPECT_EQ(Part(src).piece_size, 100);
  EXPECT_EQ(PieceSizes(src).front(), 100);
  EXPECT_EQ(Text(src), text);

  // A new string and a piece size in one call: pieces of the new size.
  XtVaSetValues(src, XtNstring, "0123456789", XtNlength, 4, nullptr);
  EXPECT_EQ(PieceSizes(src), (std::vector<int>{4, 4, 2}));
  ASSERT_EQ(Replace(src, 4, 4, "ab"), KivEditDone);
  EXPECT_EQ(Text(src), "0123ab456789");

  // A piece size too small to split is raised to 2.
  XtVaSetValues(src, XtNpieceSize, 1, XtNlength, 1, nullptr);
  ASSERT_EQ(Replace(src, 0, 0, "xyz"), KivEditDone);
  EXPECT_EQ(Text(src), "xyz0123ab456789");
}

TEST_F(AsciiSrcTest, TypeChangeReadsTheStringAsAFileName) {
  std::string name = Path("named.txt");
  WriteFile(name, "from the file");
  Widget src = MakeSource(
      {A(XtNstring, reinterpret_cast<XtArgVal>(name.c_str())), A(XtNeditType, KivEditModeEdit)});
  EXPECT_EQ(Text(src), name);
  XtVaSetValues(src, XtNtype, KivAsciiFile, nullptr);
  EXPECT_EQ(Text(src), "from the file");
}

// A word the converter does not know warns and leaves the default, a string
// source: never a file source without a name.
TEST_F(AsciiSrcTest, AsciiTypeConverterWarnsOnAnUnknownWord) {
  std::string empty = Path("empty");
  WriteFile(empty, "");
  auto convert = [&](const char* word) {
    Widget src =
        XtVaCreateWidget("src", asciiSrcObjectClass, top_, XtNstring, empty.c_str(), XtVaTypedArg,
                         XtNtype, XtRString, word, std::strlen(word) + 1, nullptr);
    return Part(src).type;
  };
  EXPECT_EQ(convert("strnig"), KivAsciiString);
  EXPECT_TRUE(HasWarning({"conversionError", "string", "XtToolkitError",
                          "Cannot convert string \"strnig\" to type AsciiType"}));
  EXPECT_EQ(convert("FILE"), KivAsciiFile);
  EXPECT_EQ(convert("pipe"), KivAsciiString);
  EXPECT_EQ(convert("String"), KivAsciiString);
}

struct ExportedCheck {
  const char* name;
  const char* message;
  void (*call)(Widget);
};

class ExportedFunctionCheck : public AsciiSrcTest,
                              public ::testing::WithParamInterface<ExportedCheck> {};

TEST_P(ExportedFunctionCheck, NonAsciiSrcIsFatal) {
  Widget simple = XtCreateWidget("simple", simpleWidgetClass, top_, nullptr, 0);
  EXPECT_EXIT(GetParam().call(simple), ::testing::ExitedWithCode(1),
              std::string("bad argument/asciiSource/KivError: ") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    AllFour, ExportedFunctionCheck,
    ::testing::Values(
        ExportedCheck{"KivAsciiSourceFreeString",
                      "KivAsciiSourceFreeString's parameter must be an asciiSrc or multiSrc\\.",
                      [](Widget w) { KivAsciiSourceFreeString(w); }},
        ExportedCheck{"KivAsciiSave", "KivAsciiSave's parameter must be an asciiSrc or multiSrc\\.",
                      [](Widget w) { KivAsciiSave(w); }},
        ExportedCheck{"KivAsciiSaveAsFile",
                      "KivAsciiSaveAsFile's 1st parameter must be an asciiSrc or multiSrc\\.",
                      [](Widget w) { KivAsciiSaveAsFile(w, "/dev/null"); }},
        ExportedCheck{"KivAsciiSourceChanged",
                      "KivAsciiSourceChanged parameter must be an asciiSrc or multiSrc\\.",
                      [](Widget w) { KivAsciiSourceChanged(w); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AsciiSrcTest, RegistryHasTheSourceRows) {
  XtInitializeWidgetClass(asciiSrcObjectClass);
  kivtest::ExpectRegistryRow("asciiSrc", &asciiSrcObjectClass);
  kivtest::ExpectRegistryRow("textSrc", &textSrcObjectClass);
}

}  // namespace
