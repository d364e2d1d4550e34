// SPDX-License-Identifier: MIT
// The gallery is a few columns of sections, one per family of widgets.  Each
// section lives in its own file and builds its widgets inside one container
// of its own, created as a child of `parent` (the gallery's Form); it returns
// that container, which the gallery places below the section's title, under
// the section before it or at the top of a new column.  The container takes the frame and
// background of a section from the gallery's resources: do not set its border width.
#pragma once

#include <X11/Intrinsic.h>

struct GallerySection {
  const char* name;
  Widget (*make)(Widget parent);
  const char* title;        // shown above the section; the name when null
  bool new_column = false;  // starts a column right of the previous ones
};

Widget MakeSimpleSection(Widget parent);
Widget MakeLabelsSection(Widget parent);
Widget MakeButtonsSection(Widget parent);
Widget MakeLayoutSection(Widget parent);
Widget MakeTimedSection(Widget parent);
Widget MakeScrollingSection(Widget parent);
Widget MakeMenusSection(Widget parent);
// Pops the section's menus up below their buttons, one entry highlighted,
// for the screenshot; the window must be realized and mapped.
void ShowMenusSection(XtAppContext app);
Widget MakePanesSection(Widget parent);
Widget MakeTextSection(Widget parent);
Widget MakeFacesSection(Widget parent);
// Opens the editable text's search and insert-file popups and keeps room of
// their size in the section; the window must be realized and its columns
// not yet lined up.
void PrepareTextSection();
// Moves the popups over their room; the window must be mapped.
void ShowTextSection(XtAppContext app);
// Adds two Dialogs to a Box of the Menus section.
void AddDialogs(Widget box);
// Adds an international AsciiText to a row of the Text section.
void AddInternationalText(Widget row);
