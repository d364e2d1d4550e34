// SPDX-License-Identifier: MIT
// What the sections share: titles in two sizes, one spacing
// for the whole window, and rows (a title above a horizontal Box) stacked in
// a section's Form.
#pragma once

#include <X11/Intrinsic.h>

// The one gap of the gallery, in pixels: between neighbours in a row, around
// a section's contents and between a section's rows.
constexpr int kGap = 10;

enum class TitleSize { Section, Row };

// A borderless, left-justified Label in the bold font of its size: a
// section's title, or a row's title in a section.
Widget MakeTitle(Widget parent, const char* name, const char* text, TitleSize size);

// A section's container: a Form whose rows stack top to bottom.
Widget MakeSectionForm(Widget parent, const char* name);

// Adds a row to a section's Form, below `above` (the previous row, or null
// for the first): a title, and below it a horizontal Box named `name` that
// the caller fills.  The Box's contents line up with the title.
Widget MakeRow(Widget section, Widget above, const char* name, const char* title);
