// SPDX-License-Identifier: MIT
// Antialiased text: the same Label, buttons and text once in the core
// "fixed" font and once with a face name (Xft), and in a UTF-8 locale
// several scripts and an emoji in a wide-character text.
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <kiv/AsciiText.h>
#include <kiv/Command.h>
#include <kiv/FaceName.h>
#include <kiv/Label.h>
#include <kiv/Toggle.h>
#include <langinfo.h>

#include <cstring>

#include "Rows.h"
#include "Sections.h"

namespace {

constexpr char kFace[] = "DejaVu Sans-10";
constexpr char kMonospace[] = "DejaVu Sans Mono-10";
constexpr char kText[] = "The quick brown fox jumps";

// A Label, a highlighted, a pressed and an insensitive button and a set
// toggle in `face` (the core font when null).
void AddButtons(Widget row, const char* face) {
  XtVaCreateManagedWidget("label", labelWidgetClass, row, XtNlabel, "Label", XtNfaceName, face,
                          nullptr);
  Widget lit = XtVaCreateManagedWidget("highlighted", commandWidgetClass, row, XtNlabel,
                                       "Highlighted", XtNfaceName, face, nullptr);
  XtCallActionProc(lit, "highlight", nullptr, nullptr, 0);
  Widget pressed = XtVaCreateManagedWidget("pressed", commandWidgetClass, row, XtNlabel, "Pressed",
                                           XtNfaceName, face, nullptr);
  XtCallActionProc(pressed, "set", nullptr, nullptr, 0);
  Widget insensitive = XtVaCreateManagedWidget("insensitive", commandWidgetClass, row, XtNlabel,
                                               "Insensitive", XtNfaceName, face, nullptr);
  XtSetSensitive(insensitive, False);
  XtVaCreateManagedWidget("toggle", toggleWidgetClass, row, XtNlabel, "Toggle", XtNstate, True,
                          XtNfaceName, face, nullptr);
}

// A line of text with a selection, in `face` (the core font when null).
void AddText(Widget row, const char* face) {
  Widget text =
      XtVaCreateManagedWidget("text", asciiTextWidgetClass, row, XtNstring, kText, XtNfaceName,
                              face, XtNwidth, 190, XtNdisplayCaret, False, nullptr);
  KivTextSetSelection(text, 4, 15);
}

// Accented Latin, Greek, Cyrillic, symbols and an emoji (a surrogate pair in
// the wide-character text).
const char kScripts[] =
    "Gr\xc3\xbc\xc3\x9f"
    "e \xc2\xb7 \xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 \xc2\xb7 "
    "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xc2\xb7 \xe2\x82\xac \xe2\x86\x92 "
    "\xe2\x98\xba \xf0\x9f\x98\x80";

}  // namespace

Widget MakeFacesSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "faces");
  Widget buttons =
      MakeRow(section, nullptr, "buttons", "The core font, then faceName \"DejaVu Sans-10\"");
  AddButtons(buttons, nullptr);
  AddButtons(buttons, kFace);
  Widget texts = MakeRow(section, buttons, "texts",
                         "Texts: the core font, \"DejaVu Sans Mono-10\", and UTF-8 in a wide text");
  AddText(texts, nullptr);
  AddText(texts, kMonospace);
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    XtVaCreateManagedWidget("needsUtf8", labelWidgetClass, texts, XtNlabel,
                            "(shown in a UTF-8 locale)", nullptr);
    return section;
  }
  XtVaCreateManagedWidget("scripts", asciiTextWidgetClass, texts, XtNinternational, True, XtNstring,
                          kScripts, XtNfaceName, kFace, XtNwidth, 300, XtNdisplayCaret, False,
                          nullptr);
  return section;
}
