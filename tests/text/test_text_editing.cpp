// SPDX-License-Identifier: MIT
// Editing an AsciiText through the default bindings, typed with XTEST: a
// table of key sequences and the text and insertion point they leave, the
// read-only and append modes, the multiplier, the parameter forms of
// "insert-string", bad parameters, the action table and the translations.
#include "AsciiTextTest.h"

#include <kiv/MultiSink.h>
#include <kiv/MultiSrc.h>

#include <cstring>
#include <string>

namespace {

using kivtest::AsciiTextTest;

// One key press: the keysym and the modifiers held with it, none by default.
struct Key {
  KeySym sym;
  unsigned mods = 0;
};

// One row of the table: the text and insertion point to start from, the keys typed in order, and
// what they must leave. The name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores.
struct KeyCase {
  const char* name;
  const char* text;
  KivTextPosition start;
  std::vector<Key> keys;
  const char* text_after;
  KivTextPosition insertion_after;
};

constexpr unsigned C = ControlMask;
// The bindings say Meta; the tests press Mod1 for it, so the server's keyboard map must have Meta
// on Mod1.
constexpr unsigned M = Mod1Mask;

class KeyTableTest : public AsciiTextTest, public ::testing::WithParamInterface<KeyCase> {};

// The text goes in first, since the starting insertion point is a position within it. The keys
// then run through the widget's default translations, so a row checks both a binding and its
// action.
TEST_P(KeyTableTest, KeysLeaveTheTextAndInsertionPoint) {
  const KeyCase& c = GetParam();
  MakeText(c.text);
  KivTextSetInsertionPoint(text_, c.start);
  for (const Key& k : c.keys) TypeKey(k.sym, k.mods);
  EXPECT_EQ(Contents(), c.text_after);
  EXPECT_EQ(Insertion(), c.insertion_after);
}

// Positions count from 0 over the whole text. CtrlJKeepsIndentation breaks at 5 and copies three
// spaces, ending at 5 + 1 + 3 = 9; inside the indentation only the two spaces before the insertion
// point are copied, giving 2 + 1 + 2 = 5. CtrlO leaves the insertion point before its new line,
// Return puts it after. Meta_dBeforeASpace removes the space along with the word, while
// MetaBackSpace from the end of a word leaves the spaces on both sides. The greater-than key needs
// Shift as well as Meta.
INSTANTIATE_TEST_SUITE_P(
    DefaultBindings, KeyTableTest,
    ::testing::Values(
        KeyCase{"PlainKey", "abc", 3, {{XK_x}}, "abcx", 4},
        KeyCase{"CtrlA", "one\ntwo three", 6, {{XK_a, C}}, "one\ntwo three", 4},
        KeyCase{"CtrlE", "one\ntwo three\nx", 5, {{XK_e, C}}, "one\ntwo three\nx", 13},
        KeyCase{"BackSpace", "abc", 2, {{XK_BackSpace}}, "ac", 1},
        KeyCase{"DeleteDeletesBackward", "abc", 2, {{XK_Delete}}, "ac", 1},
        KeyCase{"CtrlD", "abc", 1, {{XK_d, C}}, "ac", 1},
        KeyCase{"Return", "ab", 1, {{XK_Return}}, "a\nb", 2},
        KeyCase{"CtrlKInsideLine", "abc def\nx", 2, {{XK_k, C}}, "ab\nx", 2},
        KeyCase{"CtrlKAtLineEnd", "abc\ndef", 3, {{XK_k, C}}, "abcdef", 3},
        KeyCase{"CtrlUTwiceMultipliesBy16",
                "0123456789abcdefghij",
                0,
                {{XK_u, C}, {XK_u, C}, {XK_f, C}},
                "0123456789abcdefghij",
                16},
        KeyCase{"CtrlGResetsTheMultiplier",
                "0123456789",
                0,
                {{XK_u, C}, {XK_g, C}, {XK_f, C}},
                "0123456789",
                1},
        KeyCase{"CtrlUThenAKey", "", 0, {{XK_u, C}, {XK_z}}, "zzzz", 4},
        KeyCase{"CtrlT", "abcd", 2, {{XK_t, C}}, "acbd", 3},
        KeyCase{"CtrlTAtStart", "abcd", 0, {{XK_t, C}}, "abcd", 0},
        KeyCase{"CtrlO", "ab", 1, {{XK_o, C}}, "a\nb", 1},
        KeyCase{"CtrlJKeepsIndentation", "   abc", 5, {{XK_j, C}}, "   ab\n   c", 9},
        KeyCase{"CtrlJInsideIndentation", "   abc", 2, {{XK_j, C}}, "  \n   abc", 5},
        KeyCase{"CtrlU_Return", "ab", 1, {{XK_u, C}, {XK_Return}}, "a\n\n\n\nb", 5},
        KeyCase{"Home", "ab\ncd", 3, {{XK_Home}}, "ab\ncd", 0},
        KeyCase{"End", "ab\ncd", 1, {{XK_End}}, "ab\ncd", 5},
        KeyCase{"DownKeepsTheColumn",
                "abcdef\nxy\nlonger line",
                4,
                {{XK_Down}, {XK_Down}},
                "abcdef\nxy\nlonger line",
                12},
        KeyCase{"UpOnFirstLineStays", "abcdef\nxy", 3, {{XK_Up}}, "abcdef\nxy", 3},
        KeyCase{"DownToShorterLineGoesToItsEnd", "abcdef\nxy", 5, {{XK_Down}}, "abcdef\nxy", 9},
        KeyCase{"MetaF_MetaB",
                "one two three",
                0,
                {{XK_f, M}, {XK_f, M}, {XK_b, M}},
                "one two three",
                4},
        KeyCase{"Meta_dInsideAWord", "one two three", 1, {{XK_d, M}}, "o two three", 1},
        KeyCase{"MetaBackSpace", "one two three", 7, {{XK_BackSpace, M}}, "one  three", 4},
        KeyCase{"MetaGreater", "ab\ncd", 2, {{XK_greater, M | ShiftMask}}, "ab\ncd", 5},
        KeyCase{"MetaKAtParagraphEndKillsTheNext",
                "one\n\ntwo two\n\nthree",
                3,
                {{XK_k, M}},
                "one\n\nthree",
                3},
        KeyCase{"Meta_dBeforeASpace", "one two three", 3, {{XK_d, M}}, "one three", 3},
        KeyCase{"RightLeft", "abc", 1, {{XK_Right}, {XK_Right}, {XK_Left}}, "abc", 2}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// Position 8 lies inside "beta", which spans 6 to 10. Killing it leaves both neighbouring spaces,
// so the remaining text has 12 characters, the number "select-all" must then cover.
TEST_F(AsciiTextTest, SelectionActionsAndKillingTheSelection) {
  MakeText("alpha beta gamma");
  KivTextSetInsertionPoint(text_, 8);
  XtCallActionProc(text_, "select-word", nullptr, nullptr, 0);
  KivTextPosition left, right;
  KivTextGetSelectionPos(text_, &left, &right);
  EXPECT_EQ(left, 6);
  EXPECT_EQ(right, 10);
  // Goes through the Ctrl-W binding, kill-selection, where the steps around it call their actions
  // directly.
  TypeKey(XK_w, C);
  EXPECT_EQ(Contents(), "alpha  gamma");
  EXPECT_EQ(Insertion(), 6);
  XtCallActionProc(text_, "select-all", nullptr, nullptr, 0);
  KivTextGetSelectionPos(text_, &left, &right);
  EXPECT_EQ(right - left, 12);
  XtCallActionProc(text_, "delete-selection", nullptr, nullptr, 0);
  EXPECT_EQ(Contents(), "");
}

TEST_F(AsciiTextTest, ReadOnlyTextRefusesEditsWithTheBellAndLosesNothing) {
  MakeText("fixed text", KivEditModeRead);
  KivTextSetInsertionPoint(text_, 5);
  // Covers inserting, deleting in both named ways and breaking a line; the control keys after it
  // add killing, opening a line and transposing. None may alter the text or move the insertion
  // point.
  for (KeySym k : {XK_x, XK_BackSpace, XK_Return, XK_Delete}) TypeKey(k);
  TypeKey(XK_k, C);
  TypeKey(XK_o, C);
  TypeKey(XK_t, C);
  EXPECT_EQ(Contents(), "fixed text");
  EXPECT_EQ(Insertion(), 5);
  TypeKey(XK_e, C);  // motion still works
  EXPECT_EQ(Insertion(), 10);
}

// The insertion point is put at 1 on purpose: the typed character must still land at the end and
// take the insertion point along to 4.
TEST_F(AsciiTextTest, AppendModeAddsTypedTextAtTheEndOnly) {
  MakeText("log");
  XtVaSetValues(text_, XtNeditType, KivEditModeAppend, nullptr);
  KivTextSetInsertionPoint(text_, 1);
  TypeKey(XK_x);
  EXPECT_EQ(Contents(), "logx");
  EXPECT_EQ(Insertion(), 4);
  KivTextSetInsertionPoint(text_, 1);
  TypeKey(XK_d, C);  // a deletion at the insertion point is refused
  EXPECT_EQ(Contents(), "logx");
}

// Pairs of hex digits after 0x are turned into bytes, and a parameter that does not fit this form
// is inserted literally: an odd digit count, letters that are not hex, or no digits. In "0x4100"
// the zero byte ends the string after "A". Several parameters are inserted one after another, each
// judged by itself.
TEST_F(AsciiTextTest, InsertStringParameterForms) {
  MakeText("");
  struct {
    std::vector<const char*> params;
    const char* inserted;
  } cases[] = {
      {{"0x41", "hello"}, "Ahello"},
      {{"0x4"}, "0x4"},
      {{"0x4100"}, "A"},
      {{"0x4142"}, "AB"},
      {{"0xZZ"}, "0xZZ"},
      {{"0x"}, "0x"},
  };
  for (auto& c : cases) {
    // Replacing the whole text with an empty block clears it, so each case starts from nothing and
    // the insertion point can be compared with the inserted length.
    KivTextBlock empty{0, 0, const_cast<char*>(""), KivFmt8Bit};
    KivTextReplace(text_, 0, Ctx(text_).text_length, &empty);
    Cardinal n = static_cast<Cardinal>(c.params.size());
    // Xt declares action parameters as non-const strings, hence the casts on literals here and in
    // the tests below.
    XtCallActionProc(text_, "insert-string", nullptr, const_cast<String*>(c.params.data()), n);
    EXPECT_EQ(Contents(), c.inserted) << c.params[0];
    EXPECT_EQ(Insertion(), static_cast<KivTextPosition>(std::strlen(c.inserted)));
  }
  // 100 pairs or more are inserted as they stand.
  std::string long_param = "0x" + std::string(200, '4');
  // The 200 digits make exactly 100 pairs, the smallest number that is no longer converted.
  KivTextBlock empty{0, 0, const_cast<char*>(""), KivFmt8Bit};
  KivTextReplace(text_, 0, Ctx(text_).text_length, &empty);
  String p[] = {long_param.data()};
  XtCallActionProc(text_, "insert-string", nullptr, p, 1);
  EXPECT_EQ(Contents(), long_param);
}

// The multiplier is kept in repeat_count, where 1 means none is pending. The steps build on one
// another: each part expects the count as the part before left it.
TEST_F(AsciiTextTest, MultiplierIsConsumedByTheNextFramedActionAndCapped) {
  MakeText("0123456789");
  String four[] = {const_cast<char*>("4")};
  XtCallActionProc(text_, "multiply", nullptr, four, 1);
  // Redrawing has no use for the multiplier but still uses it up, so the move after it goes one
  // character and not four.
  XtCallActionProc(text_, "redraw-display", nullptr, nullptr, 0);
  XtCallActionProc(text_, "forward-character", nullptr, nullptr, 0);
  EXPECT_EQ(Insertion(), 1);
  // Far beyond any sensible size: saturates instead of wrapping.
  String big[] = {const_cast<char*>("1000")};
  // Successive multipliers are multiplied together. The second step would already give 1,000,000,
  // so the count stops at 32767 and must stay there for the remaining steps.
  for (int i = 0; i < 4; ++i) XtCallActionProc(text_, "multiply", nullptr, big, 1);
  EXPECT_EQ(Ctx(text_).repeat_count, 32767);
  // An action that does not repeat also puts the count back to 1, which clears the huge value
  // before the next part.
  XtCallActionProc(text_, "end-of-file", nullptr, nullptr, 0);
  EXPECT_EQ(Ctx(text_).repeat_count, 1);
  // A negative multiplier is accepted; a typed key then inserts nothing.
  String minus[] = {const_cast<char*>("-3")};
  XtCallActionProc(text_, "multiply", nullptr, minus, 1);
  EXPECT_EQ(Ctx(text_).repeat_count, -3);
  // The key press inserts nothing but still uses up the negative count.
  TypeKey(XK_q);
  EXPECT_EQ(Contents(), "0123456789");
  EXPECT_EQ(Ctx(text_).repeat_count, 1);
  // A key without characters keeps the multiplier pending.
  XtCallActionProc(text_, "multiply", nullptr, four, 1);
  // Shift alone reaches the widget as a key press too. If it used up the multiplier, a shifted
  // character could not be repeated.
  TypeKey(XK_Shift_L);
  EXPECT_EQ(Ctx(text_).repeat_count, 4);
}

// The bad call ends the program, so each one runs in a child process whose exit code and error
// output are checked. The expected text is a regular expression, which is why parentheses and full
// stops are escaped. The array named zero holds a word, not a number.
TEST_F(AsciiTextTest, MultiplyWithBadParametersIsAnApplicationError) {
  MakeText("abc");
  EXPECT_EXIT(
      {
        String zero[] = {const_cast<char*>("x")};
        XtCallActionProc(text_, "multiply", nullptr, zero, 1);
      },
      ::testing::ExitedWithCode(1),
      "badArgument/multiply/KivError: Kiv Text Widget: multiply\\(\\) argument must be a number "
      "greater than zero, or 'Reset'\\.");
  // No parameter at all is a different error from a bad one, with its own name and message.
  EXPECT_EXIT(XtCallActionProc(text_, "multiply", nullptr, nullptr, 0),
              ::testing::ExitedWithCode(1),
              "badParameters/multiply/KivError: Kiv Text Widget: multiply\\(\\) takes exactly one "
              "argument\\.");
}

// The multiplier set at the start serves as a probe: the two insert-char calls that do nothing
// must leave it at 4, and the later move then shows it is still usable.
TEST_F(AsciiTextTest, BadEventsAndParametersHaveDefinedOutcomes) {
  MakeText("abc def");
  KivTextSetInsertionPoint(text_, 3);
  String four[] = {const_cast<char*>("4")};
  XtCallActionProc(text_, "multiply", nullptr, four, 1);
  // No event, and a key whose keycode has no keysym: nothing, the multiplier waits.
  XtCallActionProc(text_, "insert-char", nullptr, nullptr, 0);
  int min_code, max_code;
  XDisplayKeycodes(dpy_, &min_code, &max_code);
  int unmapped = 0;
  // Looks for a keycode with no keysym in any column, from the highest down, since which codes are
  // free depends on the server's keyboard map. The search stops at the first hit; 0 means none was
  // found.
  for (int code = max_code; code >= min_code && !unmapped; --code) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(code), 1, &per);
    bool none = true;
    for (int i = 0; i < per; ++i) none = none && syms[i] == NoSymbol;
    // Xlib allocates the returned list, so each one is freed within the loop.
    XFree(syms);
    if (none) unmapped = code;
  }
  ASSERT_NE(unmapped, 0);
  // The event is built by hand, because a key without a keysym cannot be typed by keysym. Zeroing
  // it first leaves no modifiers set.
  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.display = dpy_;
  key.xkey.window = XtWindow(text_);
  key.xkey.keycode = static_cast<unsigned>(unmapped);
  XtCallActionProc(text_, "insert-char", &key, nullptr, 0);
  EXPECT_EQ(Contents(), "abc def");
  EXPECT_EQ(Ctx(text_).repeat_count, 4);
  // Parameters an action does not take are ignored.
  String extra[] = {const_cast<char*>("a"), const_cast<char*>("b")};
  // From 3, the pending multiplier of 4 leads to 7, the end of the text; the two extra parameters
  // make no difference.
  XtCallActionProc(text_, "forward-character", nullptr, extra, 2);
  EXPECT_EQ(Insertion(), 7);
  // display-caret: a word that is no Boolean leaves the wanted value True.
  String off[] = {const_cast<char*>("off")};
  // The caret is turned off first so that the bad word has a visible effect: it turns the caret on
  // rather than leaving it alone.
  XtCallActionProc(text_, "display-caret", nullptr, off, 1);
  EXPECT_FALSE(Ctx(text_).display_caret);
  String bad[] = {const_cast<char*>("sideways")};
  XtCallActionProc(text_, "display-caret", nullptr, bad, 1);
  EXPECT_TRUE(Ctx(text_).display_caret);
  // select-save with more than 256 names keeps 256.
  KivTextSetSelection(text_, 0, 3);
  std::vector<std::string> names;
  std::vector<String> name_ptrs;
  for (int i = 0; i < 300; ++i) names.push_back("KIV_SAVE_" + std::to_string(i));
  // The pointers are taken in a second loop, after the list of names is complete: growing the
  // vector moves its strings, and pointers taken earlier could be left dangling.
  for (auto& n : names) name_ptrs.push_back(n.data());
  XtCallActionProc(text_, "select-save", nullptr, name_ptrs.data(), 300);
  // Fatal, because the next line reads through the pointer.
  ASSERT_NE(Ctx(text_).salted, nullptr);
  EXPECT_EQ(Ctx(text_).salted->selection.atoms_used, 256);
}

// The four exported strings as they must stay, byte for byte: applications
// read them and build their own tables from them.
constexpr char kControlChords[] =
    "Ctrl<Key>A:\tbeginning-of-line() \n"
    "Ctrl<Key>B:\tbackward-character() \n"
    "Ctrl<Key>C:\tinsert-selection(CUT_BUFFER0) \n"
    "Ctrl<Key>D:\tdelete-next-character() \n"
    "Ctrl<Key>E:\tend-of-line() \n"
    "Ctrl<Key>F:\tforward-character() \n"
    "Ctrl<Key>G:     multiply(Reset) \n"
    "Ctrl<Key>H:\tdelete-previous-character() \n"
    "Ctrl<Key>J:\tnewline-and-indent() \n"
    "Ctrl<Key>K:\tkill-to-end-of-line() \n"
    "Ctrl<Key>L:\tredraw-display() \n"
    "Ctrl<Key>M:\tnewline() \n"
    "Ctrl<Key>N:\tnext-line() \n"
    "Ctrl<Key>O:\tnewline-and-backup() \n"
    "Ctrl<Key>P:\tprevious-line() \n"
    "Ctrl<Key>R:\tsearch(backward) \n"
    "Ctrl<Key>S:\tsearch(forward) \n"
    "Ctrl<Key>T:     transpose-characters() \n"
    "Ctrl<Key>U:\tmultiply(4) \n"
    "Ctrl<Key>V:\tnext-page() \n"
    "Ctrl<Key>W:\tkill-selection() \n"
    "Ctrl<Key>Y:\tinsert-selection(SECONDARY) \n"
    "Ctrl<Key>Z:\tscroll-one-line-up() \n";
// The leading colon makes Shift and Lock count in finding the keysym, so ":Meta<Key>d" and
// ":Meta<Key>D" are two bindings. The Delete and BackSpace lines tell their two forms apart by
// naming Shift instead.
constexpr char kMetaChords[] =
    "Meta<Key>B:\tbackward-word() \n"
    "Meta<Key>F:\tforward-word() \n"
    "Meta<Key>I:\tinsert-file() \n"
    "Meta<Key>K:\tkill-to-end-of-paragraph() \n"
    "Meta<Key>Q:     form-paragraph() \n"
    "Meta<Key>V:\tprevious-page() \n"
    "Meta<Key>Y:\tinsert-selection(PRIMARY, CUT_BUFFER0) \n"
    "Meta<Key>Z:\tscroll-one-line-down() \n"
    ":Meta<Key>d:\tdelete-next-word() \n"
    ":Meta<Key>D:\tkill-word() \n"
    ":Meta<Key>h:\tdelete-previous-word() \n"
    ":Meta<Key>H:\tbackward-kill-word() \n"
    ":Meta<Key>\\<:\tbeginning-of-file() \n"
    ":Meta<Key>\\>:\tend-of-file() \n"
    ":Meta<Key>]:\tforward-paragraph() \n"
    ":Meta<Key>[:\tbackward-paragraph() \n"
    "~Shift Meta<Key>Delete:\t\tdelete-previous-word() \n"
    " Shift Meta<Key>Delete:\t\tbackward-kill-word() \n"
    "~Shift Meta<Key>BackSpace:\tdelete-previous-word() \n"
    " Shift Meta<Key>BackSpace:\tbackward-kill-word() \n";
// The bare "<Key>" line takes any key not matched earlier, so it has to stay after the specific
// ones. The Kanji line has no space before its newline, unlike its neighbours, and must keep it
// that way.
constexpr char kNamedKeys[] =
    "<Key>Home:\tbeginning-of-file() \n"
    ":<Key>KP_Home:\tbeginning-of-file() \n"
    "<Key>End:\tend-of-file() \n"
    ":<Key>KP_End:\tend-of-file() \n"
    "<Key>Next:\tnext-page() \n"
    ":<Key>KP_Next:\tnext-page() \n"
    "<Key>Prior:\tprevious-page() \n"
    ":<Key>KP_Prior: previous-page() \n"
    "<Key>Right:\tforward-character() \n"
    ":<Key>KP_Right: forward-character() \n"
    "<Key>Left:\tbackward-character() \n"
    ":<Key>KP_Left:\tbackward-character() \n"
    "<Key>Down:\tnext-line() \n"
    ":<Key>KP_Down:\tnext-line() \n"
    "<Key>Up:\tprevious-line() \n"
    ":<Key>KP_Up:\tprevious-line() \n"
    "<Key>Delete:\tdelete-previous-character() \n"
    ":<Key>KP_Delete: delete-previous-character() \n"
    "<Key>BackSpace:\tdelete-previous-character() \n"
    "<Key>Linefeed:\tnewline-and-indent() \n"
    "<Key>Return:\tnewline() \n"
    ":<Key>KP_Enter:\tnewline() \n"
    "Ctrl<Key>backslash:\treconnect-im() \n"
    "<Key>Kanji:\treconnect-im()\n"
    "<Key>:\t\tinsert-char() \n";
// The last string ends without a newline, where the other three end with one so that more lines
// can follow them.
constexpr char kPointerAndFocus[] =
    "<EnterWindow>:\tenter-window() \n"
    "<LeaveWindow>:\tleave-window() \n"
    "<FocusIn>:\tfocus-in() \n"
    "<FocusOut>:\tfocus-out() \n"
    "<Btn1Down>:\tselect-start() \n"
    "<Btn1Motion>:\textend-adjust() \n"
    "<Btn1Up>:\textend-end(PRIMARY, CUT_BUFFER0) \n"
    "<Btn2Down>:\tinsert-selection(PRIMARY, CUT_BUFFER0) \n"
    "<Btn3Down>:\textend-start() \n"
    "<Btn3Motion>:\textend-adjust() \n"
    "<Btn3Up>:\textend-end(PRIMARY, CUT_BUFFER0) ";

// Pins the table's size and its entries at 0, 42 and 58 as well as the strings, because code that
// indexes the exported table depends on the order. The size check is fatal: 58 is a valid index
// only if there are 59 entries.
TEST_F(AsciiTextTest, ActionsTableAndDefaultTranslations) {
  MakeText("");
  ASSERT_EQ(_KivTextActionsTableCount, 59);
  EXPECT_STREQ(_KivTextActionsTable[0].string, "forward-character");
  EXPECT_STREQ(_KivTextActionsTable[42].string, "insert-char");
  EXPECT_STREQ(_KivTextActionsTable[58].string, "reconnect-im");
  EXPECT_STREQ(_KivDefaultTextTranslations1, kControlChords);
  EXPECT_STREQ(_KivDefaultTextTranslations2, kMetaChords);
  EXPECT_STREQ(_KivDefaultTextTranslations3, kNamedKeys);
  EXPECT_STREQ(_KivDefaultTextTranslations4, kPointerAndFocus);
  // The class has its own twelve after the exported table: "undo", "redo",
  // "scroll-wheel", "activate", "newline-or-activate", the three CLIPBOARD
  // actions, "toggle-overwrite", "set-keyboard-focus", "keyboard-reset",
  // "indent".
  EXPECT_EQ(textClassRec.core_class.num_actions, 71u);
}

// Arguments given to the text widget must reach the source and sink it creates, both at creation
// and when set later. The last part checks ownership: replacing the source and destroying the
// widget must leave the application's own source alone.
TEST_F(AsciiTextTest, CreatesItsNamedPairWithItsOwnArgumentsAndIsOneLineHigh) {
  Widget t = XtVaCreateManagedWidget("line", asciiTextWidgetClass, top_, XtNstring, "short",
                                     XtNfont, XLoadQueryFont(dpy_, "fixed"), nullptr);
  TextPart& ctx = Ctx(t);
  ASSERT_NE(ctx.source, nullptr);
  EXPECT_STREQ(XtName(ctx.source), "textSource");
  EXPECT_STREQ(XtName(ctx.sink), "textSink");
  XFontStruct* font = nullptr;
  // Asks the sink, not the widget, for the font, which proves that the argument was passed on; its
  // ascent and descent then give the height of the one line.
  XtVaGetValues(ctx.sink, XtNfont, &font, nullptr);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(t->core.height, 2 + 2 + font->ascent + font->descent);
  EXPECT_EQ(ctx.text_length, 5);
  // Resources set later on the widget reach the source.
  XtVaSetValues(t, XtNeditType, KivEditModeEdit, nullptr);
  int mode = -1;
  XtVaGetValues(ctx.source, XtNeditType, &mode, nullptr);
  EXPECT_EQ(mode, KivEditModeEdit);
  XtVaSetValues(t, XtNstring, "replaced text", nullptr);
  // "replaced text" has 13 characters, so the source has loaded the new string.
  EXPECT_EQ(SourceLength(ctx.source), 13);
  // A source given by the application outlives the widget.
  Widget own = XtVaCreateWidget("own", asciiSrcObjectClass, top_, XtNstring, "mine", nullptr);
  // The new source is a child of top_, not of the text widget, so it does not go away as a child
  // of the widget destroyed next.
  KivTextSetSource(t, own, 0);
  XtDestroyWidget(t);
  // Lets pending work run before the checks, so that anything the destruction still does to the
  // source has happened.
  ProcessPending();
  EXPECT_FALSE(own->core.being_destroyed);
  EXPECT_EQ(SourceLength(own), 4);
}

// One resource at creation chooses the wide classes for both source and sink. They must match,
// since the sink draws the blocks that the source hands out; the names stay the same as in the
// 8-bit pair.
TEST_F(AsciiTextTest, InternationalModeMakesTheWideCharacterPair) {
  Widget t = XtVaCreateManagedWidget("intl", asciiTextWidgetClass, top_, XtNinternational, True,
                                     XtNstring, "x", nullptr);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_TRUE(XtIsSubclass(Ctx(t).source, multiSrcObjectClass));
  EXPECT_TRUE(XtIsSubclass(Ctx(t).sink, multiSinkObjectClass));
  EXPECT_STREQ(XtName(Ctx(t).source), "textSource");
  EXPECT_STREQ(XtName(Ctx(t).sink), "textSink");
  EXPECT_EQ(_KivTextFormat(t), KivFmtWide);
  // Destroys the widget inside the test, so that taking the wide pair down is exercised here as
  // well.
  XtDestroyWidget(t);
  ProcessPending();
}

}  // namespace
