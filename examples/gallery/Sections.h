// The gallery is a column of sections, one per family of widgets.  Each
// section lives in its own file and builds its widgets inside one container
// of its own, created as a child of `parent` (the gallery's Form); it returns
// that container, which the gallery places below the section's title, under
// the section before it.  The container takes the frame and background of a
// section from the gallery's resources: do not set its border width.
#pragma once

#include <X11/Intrinsic.h>

struct GallerySection {
  const char* name;
  Widget (*make)(Widget parent);
  const char* title;  // shown above the section; the name when null
};

Widget MakeSimpleSection(Widget parent);
Widget MakeLabelsSection(Widget parent);
Widget MakeButtonsSection(Widget parent);
Widget MakeLayoutSection(Widget parent);
Widget MakeTextSection(Widget parent);
