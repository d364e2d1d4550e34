// SPDX-License-Identifier: MIT
// The abstract text source: inherited method slots and their defaults, the
// class check of the entry points, the "EditMode" converter, the format
// atoms and the multibyte/wide conversions.
#include "TextSourceTest.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <kiv/Simple.h>

#include <cstring>

namespace {

// Custom methods for the slot-by-slot inheritance test.
KivTextPosition FixedSearch(Widget, KivTextPosition, KivTextScanDirection, KivTextBlock*) {
  // An arbitrary value that shows, when it comes back from a search, that this method was the one
  // called.
  return 42;
}

// Builds a class record that adds no fields to TextSrc, hence the same widget size. The fields not
// named here are zero. The record cannot be const, because Xt writes to it when it initializes the
// class.
TextSrcClassRec MakeClassRecord(WidgetClass super, const char* name, KivTextSrcSearchProc search) {
  TextSrcClassRec rec{};
  rec.object_class.superclass = super;
  rec.object_class.class_name = const_cast<char*>(name);
  rec.object_class.widget_size = sizeof(TextSrcRec);
  rec.object_class.version = XtVersion;
  rec.object_class.xrm_class = NULLQUARK;
  // The order is read, replace, scan, search, set selection, convert selection. The XtInherit
  // values are markers that class initialization replaces with the superclass's methods.
  rec.textSrc_class = {XtInheritRead, XtInheritReplace,      XtInheritScan,
                       search,        XtInheritSetSelection, XtInheritConvertSelection};
  return rec;
}

// Inherits every slot from TextSrc.
TextSrcClassRec bareClassRec =
    MakeClassRecord(reinterpret_cast<WidgetClass>(&textSrcClassRec), "BareSrc", XtInheritSearch);
// Replaces search only; its subclass inherits everything from it.
TextSrcClassRec searchingClassRec =
    MakeClassRecord(reinterpret_cast<WidgetClass>(&textSrcClassRec), "SearchingSrc", FixedSearch);
// Two levels below TextSrc, so its search has to come from the class between and its other methods
// from TextSrc through that class.
TextSrcClassRec searchingChildClassRec = MakeClassRecord(
    reinterpret_cast<WidgetClass>(&searchingClassRec), "SearchingChildSrc", XtInheritSearch);

using kivtest::SourceTest;

class TextSrcTest : public SourceTest {
 protected:
  // Creating the object also initializes its class on first use, so the slots are filled in before
  // a test calls them.
  Widget Bare() {
    return XtCreateWidget("bare", reinterpret_cast<WidgetClass>(&bareClassRec), top_, nullptr, 0);
  }
};

TEST_F(TextSrcTest, InheritedSlotsGetTheDefaults) {
  Widget src = Bare();
  KivTextBlock block{0, 1, const_cast<char*>("x"), KivFmt8Bit};
  EXPECT_EQ(KivTextSourceReplace(src, 0, 0, &block), KivEditError);
  EXPECT_EQ(KivTextSourceSearch(src, 0, KivScanRight, &block), KivTextSearchError);
  Atom selection = XA_PRIMARY, target = XA_STRING, type = None;
  // Starts out null so that the check after the call shows the default method handed back no
  // value.
  XtPointer value = nullptr;
  unsigned long length = 0;
  int format = 0;
  EXPECT_FALSE(
      KivTextSourceConvertSelection(src, &selection, &target, &type, &value, &length, &format));
  EXPECT_EQ(value, nullptr);
  KivTextSourceSetSelection(src, 0, 1, XA_PRIMARY);  // does nothing
}

TEST_F(TextSrcTest, MissingReadIsFatal) {
  Widget src = Bare();
  KivTextBlock block{};
  // The error ends the process, so the call runs in a child process whose exit code and message
  // are checked. The message is matched as a regular expression, hence the escaped full stop.
  EXPECT_EXIT(KivTextSourceRead(src, 0, &block, 1), ::testing::ExitedWithCode(1),
              "noReadMethod/textSource/KivError: TextSrc Object: No read function is defined\\.");
}

TEST_F(TextSrcTest, MissingScanIsFatal) {
  Widget src = Bare();
  EXPECT_EXIT(KivTextSourceScan(src, 0, KivScanEOL, KivScanRight, 1, True),
              ::testing::ExitedWithCode(1),
              "noScanMethod/textSource/KivError: TextSrc Object: No SCAN function is defined\\.");
}

TEST_F(TextSrcTest, SlotsAreInheritedOneByOne) {
  Widget child = XtCreateWidget("child", reinterpret_cast<WidgetClass>(&searchingChildClassRec),
                                top_, nullptr, 0);
  KivTextBlock block{0, 1, const_cast<char*>("x"), KivFmt8Bit};
  EXPECT_EQ(KivTextSourceSearch(child, 0, KivScanRight, &block), 42);
  EXPECT_EQ(KivTextSourceReplace(child, 0, 0, &block), KivEditError);
  // Pointers can be compared because creating the child has already initialized its whole chain of
  // classes.
  EXPECT_EQ(searchingChildClassRec.textSrc_class.read, textSrcClassRec.textSrc_class.read);
  // AsciiSrc keeps its own four methods and inherits the selection pair.
  XtInitializeWidgetClass(asciiSrcObjectClass);
  auto& ascii = asciiSrcClassRec.textSrc_class;
  EXPECT_NE(ascii.read, textSrcClassRec.textSrc_class.read);
  EXPECT_EQ(ascii.set_selection, textSrcClassRec.textSrc_class.set_selection);
  EXPECT_EQ(ascii.convert_selection, textSrcClassRec.textSrc_class.convert_selection);
}

// Each entry point names itself when handed an object that is no source.
struct EntryPoint {
  // Goes into both the expected message and the test's name, so it must be the function's exact
  // name.
  const char* name;
  // A plain function pointer, so the lambdas in the list below can capture nothing. The arguments
  // they pass by address are therefore variables at namespace scope.
  void (*call)(Widget);
};

class EntryPointCheck : public TextSrcTest, public ::testing::WithParamInterface<EntryPoint> {};

TEST_P(EntryPointCheck, NonSourceIsFatal) {
  // A real widget, but of a class that does not descend from TextSrc, so the class check is what
  // must reject it.
  Widget simple = XtCreateWidget("simple", simpleWidgetClass, top_, nullptr, 0);
  std::string text = "bad argument/textSource/KivError: " + std::string(GetParam().name) +
                     "'s 1st parameter must be subclass of asciiSrc\\.";
  EXPECT_EXIT(GetParam().call(simple), ::testing::ExitedWithCode(1), text);
}

KivTextBlock dummy_block{0, 1, const_cast<char*>("x"), 0};
Atom dummy_atom = XA_PRIMARY;
XtPointer dummy_value;
unsigned long dummy_length;
int dummy_format;

INSTANTIATE_TEST_SUITE_P(
    AllSix, EntryPointCheck,
    ::testing::Values(
        EntryPoint{"KivTextSourceRead", [](Widget w) { KivTextSourceRead(w, 0, &dummy_block, 1); }},
        EntryPoint{"KivTextSourceReplace",
                   [](Widget w) { KivTextSourceReplace(w, 0, 0, &dummy_block); }},
        EntryPoint{"KivTextSourceScan",
                   [](Widget w) { KivTextSourceScan(w, 0, KivScanAll, KivScanRight, 1, False); }},
        EntryPoint{"KivTextSourceSearch",
                   [](Widget w) { KivTextSourceSearch(w, 0, KivScanRight, &dummy_block); }},
        EntryPoint{"KivTextSourceConvertSelection",
                   [](Widget w) {
                     KivTextSourceConvertSelection(w, &dummy_atom, &dummy_atom, &dummy_atom,
                                                   &dummy_value, &dummy_length, &dummy_format);
                   }},
        EntryPoint{"KivTextSourceSetSelection",
                   [](Widget w) { KivTextSourceSetSelection(w, 0, 0, None); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextSrcTest, EditModeConverterIgnoresCase) {
  struct Case {
    const char* word;
    KivTextEditType mode;
  } cases[] = {{"Edit", KivEditModeEdit}, {"APPEND", KivEditModeAppend}, {"Read", KivEditModeRead}};
  for (const auto& c : cases) {
    // A typed argument makes Xt run the string converter. The size has to count the terminating
    // null, hence strlen + 1.
    Widget src = XtVaCreateWidget("src", asciiSrcObjectClass, top_, XtVaTypedArg, XtNeditType,
                                  XtRString, c.word, std::strlen(c.word) + 1, nullptr);
    EXPECT_EQ(reinterpret_cast<TextSrcObject>(src)->textSrc.edit_mode, c.mode) << c.word;
  }
  // "write" fails the conversion, so the resource keeps its default, "read".
  Widget src = XtCreateWidget("src", asciiSrcObjectClass, top_, nullptr, 0);
  // 6 is the five letters of "write" and the null. The empty destination leaves it to the
  // converter to provide storage for a result.
  XrmValue from{6, const_cast<char*>("write")}, to{0, nullptr};
  EXPECT_FALSE(XtConvertAndStore(src, XtRString, &from, XtREditMode, &to));
  // Set to edit first, so that a value kept after the failed conversion can be told from a fall
  // back to the default, "read".
  XtVaSetValues(src, XtNeditType, KivEditModeEdit, nullptr);
  XtVaSetValues(src, XtVaTypedArg, XtNeditType, XtRString, "write", 6, nullptr);
  EXPECT_EQ(reinterpret_cast<TextSrcObject>(src)->textSrc.edit_mode, KivEditModeEdit);
}

TEST_F(TextSrcTest, FormatAtomsAreTheFormatQuarks) {
  Widget src = MakeSource({});
  EXPECT_EQ(KivFmt8Bit, static_cast<unsigned long>(XrmStringToQuark("FMT8BIT")));
  EXPECT_EQ(FMT8BIT, KivFmt8Bit);
  EXPECT_EQ(KivFmtWide, static_cast<unsigned long>(XrmStringToQuark("FMTWIDE")));
  EXPECT_EQ(reinterpret_cast<TextSrcObject>(src)->textSrc.text_format, KivFmt8Bit);
}

// Each atom that is still 0 is set on its own; one set already is kept.
TEST_F(TextSrcTest, InterningSetsEachFormatAtomStillZero) {
  const auto quark8 = static_cast<unsigned long>(XrmPermStringToQuark("FMT8BIT"));
  // Three cases in one call: an atom already right, one still 0, and one holding a value that is
  // not its quark.
  KivFmt8Bit = quark8;
  FMT8BIT = 0;
  KivFmtWide = 77;
  _KivTextInternFormats();
  EXPECT_EQ(FMT8BIT, quark8);
  EXPECT_EQ(KivFmt8Bit, quark8);
  // 77 must survive, which shows that an atom is left alone for being set, not for being correct.
  EXPECT_EQ(KivFmtWide, 77u);
}

TEST_F(TextSrcTest, MultibyteAndWideConversions) {
  int length = 0;
  // A length of 0 gives a null result, not an empty string, so a caller must check before using
  // it.
  EXPECT_EQ(_KivTextMBToWC(dpy_, const_cast<char*>("abc"), &length), nullptr);

  char text[] = "tab\there";  // only the first 3 bytes are converted
  // Going in, the length counts bytes; coming out, it counts wide characters. Both are 3 here, as
  // the letters are plain ASCII.
  length = 3;
  KivWideChar* wide = _KivTextMBToWC(dpy_, text, &length);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(wide[0], 't');
  // The result is terminated although the input was cut in the middle of a string, and the
  // conversion back relies on that.
  EXPECT_EQ(wide[3], 0);

  // This cannot be a length, so a correct result shows that the conversion runs to the terminator
  // and that the count is only written.
  int bytes = -7;
  char* back = _KivTextWCToMB(dpy_, wide, &bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(back, static_cast<std::size_t>(bytes)), "tab");
  // Both results belong to the caller, who releases them with XtFree.
  XtFree(back);
  XtFree(reinterpret_cast<char*>(wide));
  EXPECT_TRUE(Warnings().empty());
}

}  // namespace
