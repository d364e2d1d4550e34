// SPDX-License-Identifier: MIT
// Fixture of the editing tests: an AsciiText in the "fixed" font holding the
// keyboard focus, typed into through XTEST.
#pragma once

#include "KivTest.h"
#include "LineTable.h"

#include <X11/Composite.h>
#include <X11/keysym.h>
#include <kiv/AsciiText.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <string>
#include <vector>

namespace kivtest {

// Builds a focused text widget and drives it with key presses, then reads back its contents and
// insertion point. MakeText comes first: it sets text_, which the typing and reading helpers rely
// on, and a second call points them at the newer widget. Type sends each character through
// TypeChar, which looks up the server's keyboard mapping to decide on Shift.
class AsciiTextTest : public XTest {
 protected:
  Widget MakeText(const std::string& text, KivTextEditType mode = KivEditModeEdit, int width = 400,
                  int height = 200, KivTextWrapMode wrap = KivWrapNever) {
    text_ = XtVaCreateManagedWidget("text", asciiTextWidgetClass, top_, XtNstring, text.c_str(),
                                    XtNeditType, mode, XtNfont, XLoadQueryFont(dpy_, "fixed"),
                                    XtNwidth, width, XtNheight, height, XtNwrap, wrap, nullptr);
    RealizeAndWait();
    // X refuses focus to a window that is not viewable, so this follows RealizeAndWait.
    XSetInputFocus(dpy_, XtWindow(text_), RevertToParent, CurrentTime);
    ProcessPending();
    return text_;
  }
  static KivTextPosition SourceLength(Widget source) {
    return KivTextSourceScan(source, 0, KivScanAll, KivScanRight, 1, True);
  }
  static TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }
  std::string Contents() {
    char* text = _KivTextGetText(text_, 0, Ctx(text_).text_length);
    std::string s = text;
    XtFree(text);
    return s;
  }
  KivTextPosition Insertion() { return KivTextGetInsertionPoint(text_); }
  // Types plain characters, with Shift where the keysym needs it.
  void Type(const std::string& chars) {
    for (char c : chars) TypeChar(c);
  }
  void TypeChar(char c) {
    if (c == '\n') return TypeKey(XK_Return);
    // Latin-1 keysyms equal their character codes; the cast keeps bytes above 127 from turning
    // negative.
    KeySym sym = static_cast<unsigned char>(c);
    KeyCode code = XKeysymToKeycode(dpy_, sym);
    bool shift = XkbKeycodeToKeysymIsShifted(code, sym);
    TypeKey(sym, shift ? ShiftMask : 0);
  }
  bool XkbKeycodeToKeysymIsShifted(KeyCode code, KeySym sym) {
    // On a US layout 'A' has 'a' at index 0 and 'A' at index 1, so it needs Shift; 'a' matches
    // index 0 and does not.
    return XKeycodeToKeysymCompat(code, 0) != sym && XKeycodeToKeysymCompat(code, 1) == sym;
  }
  KeySym XKeycodeToKeysymCompat(KeyCode code, int index) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(dpy_, code, 1, &per);
    // Copied out before the list is freed; a key with too few keysyms gives NoSymbol.
    KeySym s = index < per ? syms[index] : NoSymbol;
    XFree(syms);
    return s;
  }
  Widget text_ = nullptr;
};

}  // namespace kivtest
