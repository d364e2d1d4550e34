// SPDX-License-Identifier: MIT
// Antialiased text: the same Label, buttons, menu entry and text once in the
// core "fixed" font and once with a face name (Xft), and in a UTF-8 locale a
// line of several scripts and an emoji in a wide-character text.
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
constexpr char kText[] = "The quick brown fox\njumps over the lazy dog.";

// One row: a Label, a highlighted, a pressed and an insensitive button, a
// set toggle and a text with a selection, all in `face` (the core font when
// null).
Widget MakeFaceRow(Widget section, Widget above, const char* name, const char* title,
                   const char* face, const char* text_face) {
  Widget row = MakeRow(section, above, name, title);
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
  Widget text = XtVaCreateManagedWidget("text", asciiTextWidgetClass, row, XtNstring, kText,
                                        XtNfaceName, text_face, XtNwidth, 200, XtNheight, 40,
                                        XtNdisplayCaret, False, nullptr);
  KivTextSetSelection(text, 4, 15);
  return row;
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
  Widget core = MakeFaceRow(section, nullptr, "core", "Core fonts", nullptr, nullptr);
  Widget faces = MakeFaceRow(section, core, "faceNames",
                             "faceName \"DejaVu Sans-10\", the text \"DejaVu Sans Mono-10\"", kFace,
                             kMonospace);
  Widget row = MakeRow(section, faces, "scripts", "UTF-8 in a face: a Label and a wide text");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    XtVaCreateManagedWidget("needsUtf8", labelWidgetClass, row, XtNlabel,
                            "(shown in a UTF-8 locale)", nullptr);
    return section;
  }
  XtVaCreateManagedWidget("scriptsLabel", labelWidgetClass, row, XtNlabel, kScripts, XtNfaceName,
                          kFace, nullptr);
  XtVaCreateManagedWidget("scriptsText", asciiTextWidgetClass, row, XtNinternational, True,
                          XtNstring, kScripts, XtNfaceName, kFace, XtNwidth, 280, XtNheight, 24,
                          XtNdisplayCaret, False, nullptr);
  return section;
}
