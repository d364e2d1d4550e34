// SPDX-License-Identifier: MIT
// The Text widget's default key and button bindings, in four parts that the
// class joins in order: Control chords, Meta chords, the named keys with the
// catch-all insertion, and the crossing, focus and button lines; and the
// modern set that "keyBindings" installs over them.
#include <kiv/Text.h>

extern "C" {

// Supplies translation-table text in the X Toolkit's syntax, tying key, pointer and focus events
// to action names with string arguments. The arrays are private to this file and leave it through
// the four pointers at the end. Order matters: a line ignores modifiers it does not name, so the
// specific chords must come before the plain keys. Every part but the last ends in a newline,
// without which its final binding would run into the next part's first.
static const char controlChords[] =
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

// A leading colon makes Shift count in choosing the keysym, so Meta+d runs delete-next-word and
// Meta+Shift+d runs kill-word; without it both would match one line. Delete and BackSpace have no
// shifted keysym to tell apart, hence the ~Shift and Shift pairs. The doubled backslash leaves one
// in the table, which keeps < and > from being read as event brackets.
static const char metaChords[] =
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

// The bare <Key> line matches every key press, so it must stay last here. The colon on keypad
// names lets Num Lock decide: a key that yields a digit instead of KP_Home falls through to
// insert-char.
static const char namedKeys[] =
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

// Buttons 1 and 3 differ only in how a drag starts. Both end by naming PRIMARY and CUT_BUFFER0,
// the same list button 2 and Meta+Y insert from, so change these together.
static const char pointerAndFocus[] =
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

// The modern set, which "keyBindings" modern installs over the class's
// table.  A line with more modifiers comes before the one it would
// otherwise match as well.
static const char modernKeys[] =
    "Shift Ctrl<Key>Z:\tredo() \n"
    "Ctrl<Key>Z:\tundo() \n"
    "Ctrl<Key>Y:\tredo() \n"
    "Ctrl<Key>C:\tcopy-clipboard() \n"
    "Ctrl<Key>X:\tcut-clipboard() \n"
    "Ctrl<Key>V:\tpaste-clipboard() \n"
    "Ctrl<Key>A:\tselect-all() \n"
    "Ctrl<Key>F:\tsearch(forward) \n"
    "Ctrl<Key>Insert:\tcopy-clipboard() \n"
    "Shift<Key>Insert:\tpaste-clipboard() \n"
    "Shift<Key>Delete:\tcut-clipboard() \n"
    "<Key>Delete:\tdelete-next-character() \n"
    ":<Key>KP_Delete:\tdelete-next-character() \n"
    "Shift Ctrl<Key>Left:\tbackward-word(extend) \n"
    "Shift Ctrl<Key>Right:\tforward-word(extend) \n"
    "Shift Ctrl<Key>Home:\tbeginning-of-file(extend) \n"
    "Shift Ctrl<Key>End:\tend-of-file(extend) \n"
    "Ctrl<Key>Left:\tbackward-word() \n"
    "Ctrl<Key>Right:\tforward-word() \n"
    "Ctrl<Key>Home:\tbeginning-of-file() \n"
    "Ctrl<Key>End:\tend-of-file() \n"
    "Shift<Key>Left:\tbackward-character(extend) \n"
    "Shift<Key>Right:\tforward-character(extend) \n"
    "Shift<Key>Up:\tprevious-line(extend) \n"
    "Shift<Key>Down:\tnext-line(extend) \n"
    "Shift<Key>Home:\tbeginning-of-line(extend) \n"
    "Shift<Key>End:\tend-of-line(extend) \n"
    "Shift<Key>Prior:\tprevious-page(extend) \n"
    "Shift<Key>Next:\tnext-page(extend) \n"
    "<Key>Home:\tbeginning-of-line() \n"
    ":<Key>KP_Home:\tbeginning-of-line() \n"
    "<Key>End:\tend-of-line() \n"
    ":<Key>KP_End:\tend-of-line() \n"
    "<Key>Return:\tnewline-or-activate() \n"
    ":<Key>KP_Enter:\tnewline-or-activate() ";

const char* _KivDefaultTextTranslations1 = controlChords;
const char* _KivDefaultTextTranslations2 = metaChords;
const char* _KivDefaultTextTranslations3 = namedKeys;
const char* _KivDefaultTextTranslations4 = pointerAndFocus;
const char* _KivModernTextTranslations = modernKeys;

}  // extern "C"
