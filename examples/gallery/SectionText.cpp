// SPDX-License-Identifier: MIT
// Text: read-only texts of several paragraphs in each wrap mode with their
// scrollbars, and one showing tab stops, control characters and a
// highlighted range.
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <kiv/AsciiSink.h>
#include <kiv/AsciiSrc.h>
#include <kiv/AsciiText.h>
#include <kiv/TextP.h>

#include <cstring>

#include "Rows.h"
#include "Sections.h"

namespace {

const char kParagraphs[] =
    "A text widget shows the characters of its source, drawn and measured by its sink.\n"
    "\n"
    "Lines that are wider than the window are cut at the right edge in the wrap mode "
    "\"never\", broken at the last character that fits in the mode \"line\", and after "
    "the last space that fits in the mode \"word\".\n"
    "\n"
    "Scrolling copies the pixels that stay valid and paints only the lines that come "
    "into view.\n"
    "\n"
    "The scrollbars come and go with the text when their mode is \"whenNeeded\".\n";

const char kSpecials[] =
    "name\tsize\tkind\n"
    "alpha\t12\tfile\n"
    "beta\t3400\tdirectory\n"
    "bell \007 escape \033 delete \177\n"
    "this range is highlighted\n";

// A read-only Text widget over `text` in the default font, with tab stops
// every eight columns.
Widget MakeText(Widget parent, const char* name, const char* text, KivTextWrapMode wrap,
                KivTextScrollMode vertical, KivTextScrollMode horizontal) {
  Widget w = XtVaCreateManagedWidget(
      name, textWidgetClass, parent, XtNwidth, 200, XtNheight, 84, XtNwrap, wrap, XtNscrollVertical,
      vertical, XtNscrollHorizontal, horizontal, XtNdisplayCaret, False, nullptr);
  Widget source = XtVaCreateWidget("source", asciiSrcObjectClass, w, XtNstring, text, nullptr);
  Widget sink = XtVaCreateWidget("sink", asciiSinkObjectClass, w, nullptr);
  int tabs[16];
  for (int i = 0; i < 16; ++i) tabs[i] = 8 * (i + 1);
  KivTextSinkSetTabs(sink, 16, tabs);
  XtVaSetValues(w, XtNtextSource, source, XtNtextSink, sink, nullptr);
  return w;
}

}  // namespace

Widget MakeTextSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "textSection");
  Widget wraps = MakeRow(section, nullptr, "wraps",
                         "Wrap modes never (horizontal scrollbar), line and word; tab stops, "
                         "control characters and a highlighted range");
  MakeText(wraps, "never", kParagraphs, KivWrapNever, KivScrollWhenNeeded, KivScrollWhenNeeded);
  MakeText(wraps, "line", kParagraphs, KivWrapLine, KivScrollWhenNeeded, KivScrollNever);
  MakeText(wraps, "word", kParagraphs, KivWrapWord, KivScrollAlways, KivScrollNever);

  Widget shown =
      MakeText(wraps, "specials", kSpecials, KivWrapNever, KivScrollNever, KivScrollNever);
  XtVaSetValues(shown, XtNwidth, 240, nullptr);
  const auto range = static_cast<KivTextPosition>(std::strstr(kSpecials, "range") - kSpecials);
  KivTextSetSelection(shown, range, range + 5);

  Widget editing = MakeRow(section, wraps, "editing",
                           "An editable AsciiText with the default key bindings: type, "
                           "Ctrl and Meta chords, select with the pointer, paste with button 2");
  XtVaCreateManagedWidget("editable", asciiTextWidgetClass, editing, XtNwidth, 420, XtNheight, 84,
                          XtNeditType, KivEditModeEdit, XtNscrollVertical, KivScrollWhenNeeded,
                          XtNstring,
                          "Type here.  Ctrl-A and Ctrl-E go to the ends of the line,\n"
                          "Meta-F and Meta-B move by words, Ctrl-K kills to the end of\n"
                          "the line, Ctrl-U repeats the next key four times.\n",
                          nullptr);
  return section;
}
