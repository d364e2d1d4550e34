// SPDX-License-Identifier: MIT
// An international AsciiText in a UTF-8 locale: the wide-character pair it
// creates, characters beyond 16 bits (carried as two units) kept whole by
// motion, deletion, transposition, selection and search, pasted in and
// selected out through xclip and xsel, and UTF-8 files edited through typed
// keys and saved byte-identical where untouched.
#include "../im/InternationalText.h"
#include "SelectionPeer.h"

#include <X11/keysym.h>
#include <kiv/AsciiText.h>
#include <kiv/InputMethodP.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr char kEmoji[] = "\xf0\x9f\x98\x80";   // U+1F600, two units
constexpr char kCjkExt[] = "\xf0\xa0\x80\x80";  // U+20000, two units

class InternationalAsciiTextTest : public kivtest::InternationalTextTest {
 protected:
  Widget MakeAsciiText(const std::string& string, int type = KivAsciiString) {
    text_ = XtVaCreateManagedWidget("text", asciiTextWidgetClass, top_, XtNinternational, True,
                                    XtNstring, string.c_str(), XtNtype, type, XtNeditType,
                                    KivEditModeEdit, XtNfontSet, font_set_, XtNforeground, black_,
                                    XtNbackground, white_, XtNwidth, 300, XtNheight, 100, nullptr);
    source_ = KivTextGetSource(text_);
    sink_ = reinterpret_cast<TextWidget>(text_)->text.sink;
    return text_;
  }
  void Act(const char* action) {
    XtCallActionProc(text_, action, nullptr, nullptr, 0);
    ProcessPending();
  }
};

TEST_F(InternationalAsciiTextTest, CreatesTheWidePairAndRegistersWithTheInputLayer) {
  Widget text = MakeAsciiText("\xce\xb1\xce\xb2");  // αβ
  EXPECT_TRUE(XtIsSubclass(source_, multiSrcObjectClass));
  EXPECT_TRUE(XtIsSubclass(sink_, multiSinkObjectClass));
  EXPECT_TRUE(Warnings().empty());
  KivVendorShellExtPart* record = _KivImShellRecord(text);
  ASSERT_NE(record, nullptr);
  KivIcTableRec* entry = record->entries;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->widget, text);
  EXPECT_EQ(entry->font_set, font_set_);
  EXPECT_EQ(entry->foreground, black_);
  EXPECT_EQ(entry->background, white_);

  // Colours changed later follow; the insertion point follows the caret.
  const Pixel red = NamedPixel("red");
  XtVaSetValues(text, XtNforeground, red, nullptr);
  EXPECT_EQ(entry->foreground, red);
  RealizeAndWait();
  KivTextSetInsertionPoint(text, 1);
  ProcessPending();
  EXPECT_EQ(entry->insert_position, 1);

  XtDestroyWidget(text);
  ProcessPending();
  EXPECT_EQ(record->entries, nullptr);
}

// Each action from an insertion point in a text holding one character
// beyond 16 bits (units: a, high, low, b).
struct PairCase {
  const char* action;
  KivTextPosition from;
  const char* after;  // "P" stands for the pair's character
  KivTextPosition insertion;
};

std::string Spell(const std::string& pattern, const char* pair) {
  std::string out;
  for (char c : pattern) out += c == 'P' ? std::string(pair) : std::string(1, c);
  return out;
}

TEST_F(InternationalAsciiTextTest, EditingActionsNeverSplitASurrogatePair) {
  const PairCase cases[] = {
      {"forward-character", 1, "aPb", 3},
      {"backward-character", 3, "aPb", 1},
      {"delete-previous-character", 3, "ab", 1},
      {"delete-next-character", 1, "ab", 1},
      {"transpose-characters", 1, "Pab", 3},
      {"transpose-characters", 3, "abP", 4},
      {"end-of-line", 0, "aPb", 4},
  };
  for (const char* pair : {kEmoji, kCjkExt}) {
    for (const PairCase& c : cases) {
      SCOPED_TRACE(c.action);
      MakeAsciiText(Spell("aPb", pair));
      if (XtIsRealized(top_))
        ProcessPending();
      else
        RealizeAndWait();
      ASSERT_EQ(reinterpret_cast<TextWidget>(text_)->text.text_length, 4);
      KivTextSetInsertionPoint(text_, c.from);
      Act(c.action);
      EXPECT_EQ(SourceBytes(), Spell(c.after, pair));
      EXPECT_EQ(KivTextGetInsertionPoint(text_), c.insertion);
      XtDestroyWidget(text_);
      ProcessPending();
    }
  }
}

TEST_F(InternationalAsciiTextTest, SelectionAndSearchKeepThePairWhole) {
  MakeAsciiText(Spell("aPb", kEmoji));
  RealizeAndWait();
  // A click in the middle of the pair's glyph lands on a character boundary.
  Position x1 = 0, x3 = 0, y = 0;
  _KivTextPosToXY(text_, 1, &x1, &y);
  _KivTextPosToXY(text_, 3, &x3, &y);
  ASSERT_GT(x3, x1);
  Click(text_, (x1 + x3) / 2, y + 2);
  ProcessPending();
  const KivTextPosition clicked = KivTextGetInsertionPoint(text_);
  EXPECT_TRUE(clicked == 1 || clicked == 3) << clicked;
  // The string of a selection holds both units of the character.
  char* selected = _KivTextGetString(text_, 1, 3);
  size_t units = 0;
  for (auto* unit = reinterpret_cast<KivWideChar*>(selected); *unit; ++unit) ++units;
  EXPECT_EQ(units, 2u) << "a half of the pair was dropped";
  XtFree(selected);

  // Searching finds the whole character; half of it is never a match.
  std::string emoji = kEmoji;
  int n = static_cast<int>(emoji.size());
  KivWideChar* wide = _KivTextMBToWC(dpy_, emoji.data(), &n);
  ASSERT_EQ(n, 2);
  KivTextBlock whole{0, 2, reinterpret_cast<char*>(wide), KivFmtWide};
  KivTextSetInsertionPoint(text_, 0);
  EXPECT_EQ(KivTextSearch(text_, KivScanRight, &whole), 1);
  KivTextBlock low{0, 1, reinterpret_cast<char*>(wide + 1), KivFmtWide};
  EXPECT_EQ(KivTextSearch(text_, KivScanRight, &low), KivTextSearchError);
  XtFree(reinterpret_cast<char*>(wide));
}

// What Xlib makes of UTF-8 text in one encoding style: the bytes another
// client expects for that target.
std::string Encoded(Display* dpy, const std::string& utf8, XICCEncodingStyle style) {
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty prop;
  if (Xutf8TextListToTextProperty(dpy, list, 1, style, &prop) < Success) return "(none)";
  std::string bytes(reinterpret_cast<char*>(prop.value), prop.nitems);
  XFree(prop.value);
  return bytes;
}

TEST_F(InternationalAsciiTextTest, CharactersBeyond16BitsLeaveWholeInEveryTextTarget) {
  const std::string text = std::string("a") + kEmoji + "b\xc3\xa9" + kCjkExt;  // a😀bé𠀀
  MakeAsciiText(text);
  RealizeAndWait();
  KivTextSetSelection(text_, 0, 7);
  auto xclip = [&](const char* target) {
    return kivtest::RunPeer(app_, {"xclip", "-o", "-selection", "primary", "-t", target}).out;
  };
  EXPECT_EQ(xclip("UTF8_STRING"), text);
  EXPECT_EQ(xclip("COMPOUND_TEXT"), Encoded(dpy_, text, XCompoundTextStyle));
  EXPECT_EQ(xclip("TEXT"), Encoded(dpy_, text, XCompoundTextStyle));
  // Latin-1 keeps the é; what it cannot carry becomes its default character.
  EXPECT_EQ(xclip("STRING"), "a?b\xe9?");
  EXPECT_EQ(kivtest::RunPeer(app_, {"xsel", "-o", "-p"}).out, text);
  // A cut buffer gets the Latin-1 form as well.
  String names[] = {const_cast<char*>("CUT_BUFFER0")};
  _KivTextSetSelection(text_, 0, 7, names, 1);
  int n = 0;
  char* cut = XFetchBuffer(dpy_, &n, 0);
  EXPECT_EQ(std::string(cut ? cut : "", static_cast<size_t>(n)), "a?b\xe9?");
  XFree(cut);
}

TEST_F(InternationalAsciiTextTest, KillOfCharactersBeyond16BitsReadsBackWhole) {
  const std::string text = std::string(kEmoji) + kCjkExt + "x rest";
  MakeAsciiText(text);
  RealizeAndWait();
  Act("kill-word");
  EXPECT_EQ(SourceBytes(), " rest");
  EXPECT_EQ(kivtest::RunPeer(app_, {"xsel", "-o", "-s"}).out, std::string(kEmoji) + kCjkExt + "x");
  EXPECT_EQ(kivtest::RunPeer(app_, {"xclip", "-o", "-selection", "secondary", "-t", "STRING"}).out,
            "??x");
}

// xclip owning PRIMARY with one target only; "insert-selection(PRIMARY)"
// finds it among the targets it asks for.
struct PasteCase {
  const char* target;
  XICCEncodingStyle style;  // how xclip's bytes are encoded
};

class InternationalPasteTest : public InternationalAsciiTextTest,
                               public ::testing::WithParamInterface<PasteCase> {
 protected:
  void TearDown() override {
    if (owner_ > 0) {
      kill(owner_, SIGTERM);
      waitpid(owner_, nullptr, 0);
    }
    InternationalAsciiTextTest::TearDown();
  }
  pid_t owner_ = -1;
};

TEST_P(InternationalPasteTest, PastesCharactersBeyond16BitsWhole) {
  const std::string text = std::string("a") + kEmoji + "b\xc3\xa9" + kCjkExt;
  const PasteCase& c = GetParam();
  MakeAsciiText("");
  RealizeAndWait();
  XSetSelectionOwner(dpy_, XA_PRIMARY, None, CurrentTime);
  const std::string bytes = c.style == XUTF8StringStyle ? text : Encoded(dpy_, text, c.style);
  owner_ =
      kivtest::StartPeer({"xclip", "-quiet", "-i", "-selection", "primary", "-t", c.target}, bytes);
  ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(dpy_, XA_PRIMARY) != None; }, 20000));
  String names[] = {const_cast<char*>("PRIMARY")};
  XtCallActionProc(text_, "insert-selection", nullptr, names, 1);
  EXPECT_TRUE(
      WaitFor([&] { return reinterpret_cast<TextWidget>(text_)->text.text_length == 7; }, 5000));
  EXPECT_EQ(SourceBytes(), text);
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 7);
}

INSTANTIATE_TEST_SUITE_P(Targets, InternationalPasteTest,
                         ::testing::Values(PasteCase{"UTF8_STRING", XUTF8StringStyle},
                                           PasteCase{"COMPOUND_TEXT", XCompoundTextStyle},
                                           // UTF-8 bytes under STRING read as the locale's text
                                           PasteCase{"STRING", XUTF8StringStyle}),
                         [](const auto& info) { return std::string(info.param.target); });

// A UTF-8 file with two-, three- and four-byte characters, edited through
// typed keys and saved: only the edited place changes.
TEST_F(InternationalAsciiTextTest, Utf8FileEditedByKeysSavesUntouchedBytesUnchanged) {
  char path[] = "/tmp/kiv-intl-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string head = "\xc3\xa9\xce\xb1\xd0\x96 \xe4\xb8\xad\xe2\x82\xac ";  // éαЖ 中€
  const std::string tail = std::string(kEmoji) + kCjkExt + "\n\xc3\xbc\n";
  const std::string original = head + "Z" + tail;
  ASSERT_EQ(write(fd, original.data(), original.size()), static_cast<ssize_t>(original.size()));
  close(fd);

  MakeAsciiText(path, KivAsciiFile);
  RealizeAndWait();
  XSetInputFocus(dpy_, XtWindow(text_), RevertToParent, CurrentTime);
  ProcessPending();
  // "éαЖ 中€ " is 7 characters; Ctrl-F moves over them, Ctrl-D deletes Z,
  // then y is typed; Ctrl-F twice crosses both four-byte characters and
  // BackSpace deletes the second of them.
  for (int i = 0; i < 7; ++i) TypeKey(XK_f, ControlMask);
  TypeKey(XK_d, ControlMask);
  TypeKey(XK_y);
  TypeKey(XK_f, ControlMask);
  TypeKey(XK_f, ControlMask);
  TypeKey(XK_BackSpace);
  ProcessPending();
  ASSERT_TRUE(KivAsciiSave(source_));
  std::ifstream in(path, std::ios::binary);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), head + "y" + kEmoji + "\n\xc3\xbc\n");
  std::remove(path);
}

}  // namespace
