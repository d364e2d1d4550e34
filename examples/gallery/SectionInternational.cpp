// SPDX-License-Identifier: MIT
// International text: an international AsciiText (a wide-character source
// and a font-set sink, typed into through the input method), showing
// accented Latin, Greek and Cyrillic from the installed misc-fixed fonts.
// It needs a UTF-8 locale; in another one a label says so.
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <kiv/AsciiText.h>
#include <kiv/Label.h>
#include <kiv/MultiSink.h>
#include <langinfo.h>

#include <cstring>

#include "Sections.h"

namespace {

const char kSample[] =
    "Fran\xc3\xa7"
    "ais : d\xc3\xa9j\xc3\xa0 vu, cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
    "e, na\xc3\xaf"
    "ve\n"
    "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac : "
    "\xce\xba\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 "
    "\xce\xba\xcf\x8c\xcf\x83\xce\xbc\xce\xb5\n"
    "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9 : "
    "\xd1\x81\xd1\x8a\xd0\xb5\xd1\x88\xd1\x8c \xd0\xb6\xd0\xb5 \xd0\xb5\xd1\x89\xd1\x91 "
    "\xd1\x8d\xd1\x82\xd0\xb8\xd1\x85 \xd0\xbc\xd1\x8f\xd0\xb3\xd0\xba\xd0\xb8\xd1\x85 "
    "\xd0\xb1\xd1\x83\xd0\xbb\xd0\xbe\xd0\xba\n";

constexpr char kFontSet[] = "-misc-fixed-medium-r-normal--13-*-*-*-*-*-*-*";

}  // namespace

void AddInternationalText(Widget row) {
  char** missing = nullptr;
  int missing_count = 0;
  char* fallback = nullptr;
  XFontSet font_set = nullptr;
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
    font_set = XCreateFontSet(XtDisplay(row), kFontSet, &missing, &missing_count, &fallback);
  if (missing) XFreeStringList(missing);
  if (!font_set) {
    XtVaCreateManagedWidget("needsUtf8", labelWidgetClass, row, XtNlabel,
                            "(international text: shown in a UTF-8 locale)", nullptr);
    return;
  }
  XtVaCreateManagedWidget("international", asciiTextWidgetClass, row, XtNinternational, True,
                          XtNfontSet, font_set, XtNstring, kSample, XtNeditType, KivEditModeEdit,
                          XtNwidth, 380, XtNheight, 84, XtNdisplayCaret, False, nullptr);
}
