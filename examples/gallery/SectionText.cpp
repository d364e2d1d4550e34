// SPDX-License-Identifier: MIT
// Text: read-only texts of several paragraphs in each wrap mode with their
// scrollbars, one showing tab stops, control characters and a selected
// range; an editable AsciiText beside an international one; the two popups
// of the editable text, search and replace and insert file, which the
// screenshot shows opened over the room the section keeps for them; and a
// syntax-highlighted C snippet beside them.
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <kiv/AsciiSink.h>
#include <kiv/AsciiSrc.h>
#include <kiv/AsciiText.h>
#include <kiv/Form.h>
#include <kiv/TextP.h>

#include <cstring>
#include <string>
#include <vector>

#include "Rows.h"
#include "Sections.h"

namespace {

// Each paragraph is a single source line, as its literals join without a newline; the breaks seen
// on screen thus come from the wrap mode alone.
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

// MakeTextSection looks up the first "range" in this text to place the selection, so the word must
// stay and must not occur earlier.
const char kSpecials[] =
    "name\tsize\tkind\n"
    "alpha\t12\tfile\n"
    "beta\t3400\tdirectory\n"
    "bell \007 escape \033 delete \177\n"
    "this range is selected\n";

// A read-only Text widget over `text` in the default font, with tab stops
// every eight columns.
Widget MakeText(Widget parent, const char* name, const char* text, KivTextWrapMode wrap,
                KivTextScrollMode vertical, KivTextScrollMode horizontal) {
  // The widget comes first because the source and sink are created as its children; it receives
  // them through the resources set at the end.
  Widget w = XtVaCreateManagedWidget(
      name, textWidgetClass, parent, XtNwidth, 200, XtNheight, 84, XtNwrap, wrap, XtNscrollVertical,
      vertical, XtNscrollHorizontal, horizontal, XtNdisplayCaret, False, nullptr);
  // Source and sink are objects without windows, so they are created but not managed.
  Widget source = XtVaCreateWidget("source", asciiSrcObjectClass, w, XtNstring, text, nullptr);
  Widget sink = XtVaCreateWidget("sink", asciiSinkObjectClass, w, nullptr);
  int tabs[16];
  // The stops are columns 8, 16 and so on up to 128.
  for (int i = 0; i < 16; ++i) tabs[i] = 8 * (i + 1);
  KivTextSinkSetTabs(sink, 16, tabs);
  XtVaSetValues(w, XtNtextSource, source, XtNtextSink, sink, nullptr);
  return w;
}

// A popup of the editable text: the action that opens it with its
// parameters, the popup shell's name, and the room kept for it.
struct Popup {
  // The action and the shell it opens can have different names, as "insert-file" and "insertFile"
  // do, so both are kept.
  const char* action;
  std::vector<const char*> params;
  const char* shell;
  // Null until MakeTextSection creates the placeholder; PrepareTextSection then sizes it and
  // ShowTextSection reads its place.
  Widget room = nullptr;
};

// Set by MakeTextSection, which must therefore run before PrepareTextSection and ShowTextSection:
// both look up the popup shells by name below this widget.
Widget g_editable = nullptr;
Popup g_popups[] = {{"search", {"forward", "Ctrl"}, "search"},
                    {"insert-file", {"notes.txt"}, "insertFile"}};

}  // namespace

Widget MakeTextSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "textSection");
  Widget wraps = MakeRow(section, nullptr, "wraps",
                         "Wrap modes never (horizontal scrollbar), line and word; tab stops, "
                         "control characters and a selection");
  MakeText(wraps, "never", kParagraphs, KivWrapNever, KivScrollWhenNeeded, KivScrollWhenNeeded);
  MakeText(wraps, "line", kParagraphs, KivWrapLine, KivScrollWhenNeeded, KivScrollNever);
  MakeText(wraps, "word", kParagraphs, KivWrapWord, KivScrollAlways, KivScrollNever);

  Widget shown =
      MakeText(wraps, "specials", kSpecials, KivWrapNever, KivScrollNever, KivScrollNever);
  // Replaces the width of 200 that MakeText gives every text.
  XtVaSetValues(shown, XtNwidth, 240, nullptr);
  // The offset is computed so that it follows changes to the lines above: here "range" starts at
  // 79, and the selection ends before 84, five characters on.
  const auto range = static_cast<KivTextPosition>(std::strstr(kSpecials, "range") - kSpecials);
  KivTextSetSelection(shown, range, range + 5);

  Widget editing = MakeRow(section, wraps, "editing",
                           "An editable AsciiText with the default key bindings; an "
                           "international one in a font set (Latin, Greek, Cyrillic)");
  g_editable = XtVaCreateManagedWidget(
      "editable", asciiTextWidgetClass, editing, XtNwidth, 420, XtNheight, 84, XtNeditType,
      KivEditModeEdit, XtNscrollVertical, KivScrollWhenNeeded, XtNstring,
      "Type here.  Ctrl-A and Ctrl-E go to the ends of the line,\n"
      "Meta-F and Meta-B move by words, Ctrl-K kills to the end of\n"
      "the line, Ctrl-U repeats the next key four times.  Ctrl-S\n"
      "searches and replaces, Meta-I inserts a file.\n",
      nullptr);
  AddInternationalText(editing);

  Widget heading =
      MakeTitle(section, "popupsTitle",
                "Its popups: search and replace (Ctrl-S), insert file (Meta-I)", TitleSize::Row);
  XtVaSetValues(heading, XtNfromVert, editing, XtNvertDistance, kGap + kGap / 2, nullptr);
  Widget left_of = nullptr;
  // The popups' sizes are not known yet, so each room starts as one pixel square, since Xt windows
  // cannot have a zero size. XtNresizable lets the Form grant the growth that PrepareTextSection
  // asks for. The first room has no left neighbour and stands 10 pixels in; the second stands 30
  // pixels right of the first.
  for (Popup& popup : g_popups) {
    popup.room = XtVaCreateManagedWidget(
        (std::string(popup.shell) + "Room").c_str(), widgetClass, section, XtNwidth, 1, XtNheight,
        1, XtNborderWidth, 0, XtNresizable, True, XtNfromVert, heading, XtNvertDistance, kGap / 2,
        XtNfromHoriz, left_of, XtNhorizDistance, left_of ? 3 * kGap : kGap, nullptr);
    left_of = popup.room;
  }

  // Right of the popups: a highlighted C snippet.
  Widget highlight_title = MakeTitle(section, "highlightTitle",
                                     "Syntax highlighting by a property list", TitleSize::Row);
  // After the loop `left_of` is the last room, so the title and the snippet move right when the
  // rooms grow.
  XtVaSetValues(highlight_title, XtNfromVert, editing, XtNvertDistance, kGap + kGap / 2,
                XtNfromHoriz, left_of, XtNhorizDistance, 3 * kGap, nullptr);
  Widget highlighted = MakeHighlightedText(section);
  XtVaSetValues(highlighted, XtNfromVert, highlight_title, XtNvertDistance, kGap / 2, XtNfromHoriz,
                left_of, XtNhorizDistance, 3 * kGap, nullptr);
  return section;
}

// Opens each popup through its action, as a key binding would, and gives its room the size of the
// shell. Call it after MakeTextSection and before ShowTextSection, which relies on the rooms'
// final places.
void PrepareTextSection() {
  for (Popup& popup : g_popups) {
    XtCallActionProc(g_editable, popup.action, nullptr, const_cast<String*>(popup.params.data()),
                     static_cast<Cardinal>(popup.params.size()));
    // The lookup follows the action because the action is what brings the shell up; if none is
    // found, the room keeps its one pixel.
    Widget shell = XtNameToWidget(g_editable, popup.shell);
    if (!shell) continue;
    // The core size excludes the border, which counts on both sides: a shell 200 wide with a
    // border of 1 needs 202.
    XtVaSetValues(popup.room, XtNwidth, shell->core.width + 2 * shell->core.border_width, XtNheight,
                  shell->core.height + 2 * shell->core.border_width, nullptr);
  }
}

// Moves each popup shell over its room, then handles the events this causes. The section must
// already be realized and laid out, or the rooms have no meaningful place on the screen.
void ShowTextSection(XtAppContext app) {
  for (const Popup& popup : g_popups) {
    Widget shell = XtNameToWidget(g_editable, popup.shell);
    if (!shell) continue;
    Position x = 0, y = 0;
    // Shells are placed in root window coordinates, so the room's top left corner is translated
    // from its own.
    XtTranslateCoords(popup.room, 0, 0, &x, &y);
    XtVaSetValues(shell, XtNx, x, XtNy, y, nullptr);
  }
  // The round trip makes the server carry out the moves and deliver the resulting events; False
  // keeps them queued for the loop, which dispatches until nothing is pending.
  XSync(XtDisplay(g_editable), False);
  while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
}
