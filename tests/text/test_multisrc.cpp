// SPDX-License-Identifier: MIT
// MultiSrc under a UTF-8 locale: characters, not bytes; UTF-8 files of two-,
// three- and four-byte characters saved byte-identical; characters beyond
// 16 bits kept whole as surrogate pairs; files that do not convert kept.
#include "TextSourceTest.h"

#include <kiv/MultiSrcP.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using kivtest::SourceTest;
using Wide = std::basic_string<KivWideChar>;

// é (2 bytes), ж (2), € (3), 中 (3), 😀 (4, U+1F600), 𠀋 (4, U+2000B).
const std::string kMixed =
    "a\xc3\xa9\xd0\xb6\xe2\x82\xac\xe4\xb8\xad\xf0\x9f\x98\x80z\xf0\xa0\x80\x8b\n";

// Fixture for sources that hold wide units. The locale variable is set before the base fixture
// starts and removed after it ends. The helpers show a source from three sides: its private part,
// its units as read, and its bytes as saved.
class MultiSrcTest : public SourceTest {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    SourceTest::SetUp();
    // Passing nullptr only asks which locale is in force. A fatal failure here skips the test
    // body, so a machine without this locale says so at once instead of failing in each
    // conversion.
    ASSERT_NE(std::strstr(std::setlocale(LC_CTYPE, nullptr), "UTF-8"), nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion, so the temporary files go away in that case
    // too.
    for (auto& f : files_) unlink(f.c_str());
    SourceTest::TearDown();
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
  }

  Widget Make(std::vector<Arg> args) {
    return XtCreateWidget("source", multiSrcObjectClass, top_, args.data(),
                          static_cast<Cardinal>(args.size()));
  }

  // Creates a temporary file holding exactly these bytes and records its name for TearDown.
  // mkstemp writes the final name over the X's, so the template has to be a writable array.
  std::string NewFile(const std::string& bytes) {
    char name[] = "/tmp/kiv-multisrc-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    files_.push_back(name);
    return name;
  }
  // Binary mode keeps the comparison byte for byte. A file that is empty or cannot be opened gives
  // an empty string.
  static std::string FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Returns a reference into the live object, so fields read through it follow later edits. The
  // cast is unchecked: the widget must be a MultiSrc.
  static MultiSrcPart& Part(Widget w) { return reinterpret_cast<MultiSrcObject>(w)->multi_src; }

  // The whole text as wide units, read run by run.
  static Wide Units(Widget src) {
    Wide text;
    for (KivTextPosition pos = 0;;) {
      KivTextBlock block{};
      // One read may return less than was asked for, so the loop goes on from the returned
      // position until a block comes back empty. The huge count leaves the size of each run to the
      // source.
      pos = KivTextSourceRead(src, pos, &block, 1 << 30);
      EXPECT_EQ(block.format, KivFmtWide);
      if (block.length <= 0) break;
      auto* units = reinterpret_cast<KivWideChar*>(block.ptr);
      text.append(units, units + block.length);
    }
    return text;
  }
  // The text as the locale's bytes, through a save into the string.
  static std::string Bytes(Widget src) {
    // For a source of string type the save leaves the converted text in the part's string field,
    // which is read right after; a null field counts as empty text.
    EXPECT_TRUE(KivAsciiSave(src));
    return Part(src).string ? Part(src).string : "";
  }

  std::vector<std::string> files_;
};

// Length and positions count 16-bit units. In kMixed the first pair takes units 5 and 6, z is 7,
// the second pair takes 8 and 9, and the newline is 10.
TEST_F(MultiSrcTest, StringLengthCountsCharactersAndPairsBeyond16Bits) {
  Widget src = Make({A(XtNstring, reinterpret_cast<XtArgVal>(kMixed.c_str()))});
  // 9 characters, two of them surrogate pairs: 11 units.
  EXPECT_EQ(Part(src).length, 11);
  Wide units = Units(src);
  // Fatal, because the indexing below needs all 11 units. U+1F600 less 0x10000 is 0xf600: its
  // upper bits 0x3d give 0xd83d and its low ten bits 0x200 give 0xde00. U+2000B gives 0x40 and
  // 0x0b in the same way.
  ASSERT_EQ(units.size(), 11u);
  EXPECT_EQ(units[0], 'a');
  EXPECT_EQ(units[1], 0xe9);
  EXPECT_EQ(units[5], 0xd83d);  // U+1F600
  EXPECT_EQ(units[6], 0xde00);
  EXPECT_EQ(units[8], 0xd840);  // U+2000B
  EXPECT_EQ(units[9], 0xdc0b);
  EXPECT_EQ(Bytes(src), kMixed);
}

// As an AsciiSrc's, an answer to "string" lives until the text changes.
TEST_F(MultiSrcTest, StringReadTwiceIsTheSameString) {
  Widget src = Make(
      {A(XtNstring, reinterpret_cast<XtArgVal>(kMixed.c_str())), A(XtNeditType, KivEditModeEdit)});
  char *first = nullptr, *second = nullptr;
  XtVaGetValues(src, XtNstring, &first, nullptr);
  XtVaGetValues(src, XtNstring, &second, nullptr);
  // A save between the queries and the comparisons must not disturb the answer already handed out.
  EXPECT_TRUE(KivAsciiSave(src));
  EXPECT_EQ(first, kMixed);
  // Both sides are char pointers, so this compares addresses; the line above compares contents.
  EXPECT_EQ(second, first);
  Replace(src, 0, 1, "A");
  // Asked for again because the edit ends the life of the earlier answer. The replaced "a" is a
  // single byte, so substr(1) is the untouched rest.
  XtVaGetValues(src, XtNstring, &second, nullptr);
  EXPECT_EQ(second, "A" + kMixed.substr(1));
}

// With 4 units to a piece, a plain cut every 4 units would fall at 20, between the halves of the
// pair at 19 and 20, so this text also tries pairs at piece ends.
TEST_F(MultiSrcTest, Utf8FileLoadsEditsAndSavesByteIdenticalWhereUntouched) {
  std::string name = NewFile(kMixed + kMixed);
  Widget src =
      Make({A(XtNtype, KivMultiFile), A(XtNstring, reinterpret_cast<XtArgVal>(name.c_str())),
            A(XtNeditType, KivEditModeEdit), A(XtNpieceSize, 4)});
  ASSERT_TRUE(Warnings().empty()) << Warnings()[0].text;
  EXPECT_EQ(Part(src).length, 22);
  EXPECT_FALSE(KivAsciiSourceChanged(src));
  EXPECT_TRUE(KivAsciiSave(src));  // unchanged: nothing written
  EXPECT_EQ(FileBytes(name), kMixed + kMixed);

  // A single-byte block is converted; the new text lands between the halves.
  EXPECT_EQ(Replace(src, 11, 11, "\xce\xa9!"), KivEditDone);  // Ω!
  EXPECT_TRUE(KivAsciiSourceChanged(src));
  EXPECT_TRUE(KivAsciiSave(src));
  // Position 11 counts units and is where the first copy ends, although that copy is 21 bytes long
  // in the file.
  EXPECT_EQ(FileBytes(name), kMixed + "\xce\xa9!" + kMixed);
  EXPECT_FALSE(KivAsciiSourceChanged(src));
}

// The bytes are bad in two ways: 0xff and 0xfe never occur in UTF-8, and the last character is cut
// off after two of its three bytes.
TEST_F(MultiSrcTest, InvalidBytesShowTheMessageAndTheFileIsNeverOverwritten) {
  const std::string invalid = "ok \xff\xfe and a cut \xe2\x82";
  std::string name = NewFile(invalid);
  // The source gets a parent with a name of its own because the warning text begins with the
  // parent's name, not the source's.
  Widget parent = XtCreatePopupShell("holder", transientShellWidgetClass, top_, nullptr, 0);
  Widget src = XtVaCreateWidget("source", multiSrcObjectClass, parent, XtNtype, KivMultiFile,
                                XtNstring, name.c_str(), XtNeditType, KivEditModeEdit, nullptr);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0].name, "readLocaleError");
  EXPECT_EQ(Warnings()[0].type, "multiSource");
  EXPECT_EQ(Warnings()[0].klass, "KivError");
  EXPECT_EQ(Warnings()[0].text, "holder: The file `" + name +
                                    "' contains characters not representable in this locale.");
  Wide expected;
  for (char c : std::string("<<< FILE CONTENTS NOT REPRESENTABLE IN THIS LOCALE >>>"))
    expected.push_back(static_cast<KivWideChar>(c));
  EXPECT_EQ(Units(src), expected);
  // The source was created editable, yet after the failed load it refuses edits. Otherwise the
  // message text could be changed and saved over the user's file.
  EXPECT_EQ(Replace(src, 0, 3, "x"), KivEditError);
  EXPECT_FALSE(KivAsciiSave(src));
  // Naming the file outright is refused as well, so neither way of saving replaces the original
  // bytes.
  EXPECT_FALSE(KivAsciiSaveAsFile(src, name.c_str()));
  EXPECT_EQ(FileBytes(name), invalid);
}

TEST_F(MultiSrcTest, PairsStayWholeInScanReplaceAndSearch) {
  // units: a 😀(1,2) b 𠀋(4,5) c
  Widget src = Make({A(XtNstring, reinterpret_cast<XtArgVal>("a\xf0\x9f\x98\x80"
                                                             "b\xf0\xa0\x80\x8b"
                                                             "c")),
                     A(XtNeditType, KivEditModeEdit)});
  ASSERT_EQ(Part(src).length, 7);
  struct Step {
    KivTextPosition from;
    KivTextScanDirection dir;
    int count;
    KivTextPosition to;
  };
  // Each step counts whole characters. From 0, three to the right pass a, the pair and b, ending
  // at 4; from 6, three to the left end at 1. A count of 100 stops at the end of the text, 7.
  for (Step s :
       {Step{0, KivScanRight, 1, 1}, Step{1, KivScanRight, 1, 3}, Step{0, KivScanRight, 3, 4},
        Step{6, KivScanLeft, 1, 4}, Step{6, KivScanLeft, 3, 1}, Step{3, KivScanLeft, 1, 1},
        Step{0, KivScanRight, 100, 7}})
    EXPECT_EQ(KivTextSourceScan(src, s.from, KivScanPositions, s.dir, s.count, True), s.to)
        << s.from << " by " << s.count;

  // A pattern of one whole pair is found; half a pair never is.
  EXPECT_EQ(Search(src, 0, KivScanRight, "\xf0\xa0\x80\x8b"), 4);
  // Each half does occur in the text as a unit, at 5 and at 4, so a search comparing bare units
  // would find them.
  KivWideChar low = 0xdc0b, high = 0xd840;
  KivTextBlock half{0, 1, reinterpret_cast<char*>(&low), KivFmtWide};
  EXPECT_EQ(KivTextSourceSearch(src, 0, KivScanRight, &half), KivTextSearchError);
  half.ptr = reinterpret_cast<char*>(&high);
  EXPECT_EQ(KivTextSourceSearch(src, 0, KivScanRight, &half), KivTextSearchError);

  // Deleting one unit of a pair deletes the pair; inserting inside one goes before it.
  EXPECT_EQ(Replace(src, 5, 6, ""), KivEditDone);
  // The range 5 to 6 covers only the low half, but units 4 and 5 both go. The insertion at 2 below
  // falls inside the pair at 1 and 2 and moves back to 1.
  EXPECT_EQ(Bytes(src),
            "a\xf0\x9f\x98\x80"
            "bc");
  EXPECT_EQ(Replace(src, 2, 2, "-"), KivEditDone);
  EXPECT_EQ(Bytes(src),
            "a-\xf0\x9f\x98\x80"
            "bc");
}

TEST_F(MultiSrcTest, CompressionOnSaveRepacksWithoutChangingTheText) {
  Widget src =
      Make({A(XtNstring, reinterpret_cast<XtArgVal>(kMixed.c_str())),
            A(XtNeditType, KivEditModeEdit), A(XtNpieceSize, 4), A(XtNdataCompression, True)});
  // Five one-unit characters go in at 3, so the text grows from 11 to 16 units.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Replace(src, 3, 3, "\xd0\x96"), KivEditDone);
  // This save does the repacking, so it has to come before the pieces are counted.
  std::string before = Bytes(src);
  int pieces = 0;
  for (KivMultiPiece* p = Part(src).first_piece; p; p = p->next) {
    ++pieces;
    // Only the last piece may be partly filled.
    if (p->next) EXPECT_EQ(p->used, 4);
  }
  // Rounds up: 16 units give 19 / 4, which is 4 pieces.
  EXPECT_EQ(pieces, (Part(src).length + 3) / 4);
  EXPECT_EQ(Bytes(src), before);
  // The piece size may change on a live source; the text must come through the new division
  // unchanged.
  XtVaSetValues(src, XtNpieceSize, 3, nullptr);
  EXPECT_EQ(Bytes(src), before);
}

TEST_F(MultiSrcTest, InPlaceEditsTheApplicationsWideBuffer) {
  KivWideChar buffer[8] = {'h', 0x4e2d, 'i', 0};
  // The given length, 6, is larger than the text, which ends at the first zero unit, so the source
  // starts with 3 units and has room to grow.
  Widget src = Make({A(XtNstring, reinterpret_cast<XtArgVal>(buffer)), A(XtNuseStringInPlace, True),
                     A(XtNlength, 6), A(XtNeditType, KivEditModeEdit)});
  EXPECT_EQ(Part(src).length, 3);
  EXPECT_EQ(Replace(src, 3, 3, "!"), KivEditDone);
  // The edit shows in the caller's own array, and the terminating zero has moved from index 3 to
  // 4.
  EXPECT_EQ(buffer[3], '!');
  EXPECT_EQ(buffer[4], 0);
  XtVaSetValues(src, XtNuseStringInPlace, False, nullptr);
  EXPECT_TRUE(HasWarning({"fixedResource", "multiSource", "KivWarning",
                          "MultiSrc: The XtNuseStringInPlace resources may not be changed."}));
}

TEST_F(MultiSrcTest, SaveOfTextThatDoesNotConvertWarnsAndWritesNothing) {
  std::string name = NewFile("keep");
  Widget src =
      Make({A(XtNtype, KivMultiFile), A(XtNstring, reinterpret_cast<XtArgVal>(name.c_str())),
            A(XtNeditType, KivEditModeEdit)});
  KivWideChar lone = 0xd800;  // half a pair: no character
  KivTextBlock block{0, 1, reinterpret_cast<char*>(&lone), KivFmtWide};
  // A block that is already wide is accepted as it stands, so the lone half gets into the text and
  // the trouble shows only when saving.
  ASSERT_EQ(KivTextSourceReplace(src, 0, 0, &block), KivEditDone);
  // Drops earlier messages so that the warning found below must come from the save.
  ClearMessages();
  EXPECT_FALSE(KivAsciiSave(src));
  EXPECT_TRUE(HasWarning(
      {"convertError", "multiSource", "KivError", "Due to illegal characters, file not saved."}));
  // The conversion has to fail before the file is touched, or its old contents would be lost.
  EXPECT_EQ(FileBytes(name), "keep");
}

}  // namespace
