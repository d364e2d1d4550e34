// SPDX-License-Identifier: MIT
// Dialogs: a question with a text field and two buttons, and one with an
// icon and no field.
#include <X11/StringDefs.h>
#include <kiv/Dialog.h>

#include "Sections.h"

namespace {

// A small question mark, 16x16, for the icon.
constexpr unsigned char kQuestionBits[] = {
    0x00, 0x00, 0xe0, 0x07, 0xf0, 0x0f, 0x38, 0x1c, 0x18, 0x18, 0x00, 0x18, 0x00, 0x1c, 0x00, 0x0e,
    0x00, 0x07, 0x80, 0x03, 0x80, 0x01, 0x80, 0x01, 0x00, 0x00, 0x80, 0x01, 0x80, 0x01, 0x00, 0x00};

}  // namespace

void AddDialogs(Widget row) {
  Widget ask = XtVaCreateManagedWidget("ask", dialogWidgetClass, row, XtNlabel,
                                       "File name:", XtNvalue, "notes.txt", nullptr);
  KivDialogAddButton(ask, const_cast<char*>("save"), nullptr, nullptr);
  KivDialogAddButton(ask, const_cast<char*>("cancel"), nullptr, nullptr);

  Pixmap icon = XCreateBitmapFromData(XtDisplay(row), RootWindowOfScreen(XtScreen(row)),
                                      reinterpret_cast<const char*>(kQuestionBits), 16, 16);
  Widget quit = XtVaCreateManagedWidget("quit", dialogWidgetClass, row, XtNlabel,
                                        "Discard the changes?", XtNicon, icon, nullptr);
  KivDialogAddButton(quit, const_cast<char*>("discard"), nullptr, nullptr);
  KivDialogAddButton(quit, const_cast<char*>("keep"), nullptr, nullptr);
}
