// SPDX-License-Identifier: MIT
// The gallery's window, built in an application shell: the gallery program
// shows it, and the gallery's test builds it to walk its objects.
#pragma once

#include <X11/Intrinsic.h>

#include <vector>

// The gallery's resources (colours, frames, Form attachments), each line
// starting with the application class "Gallery".
extern const char* const kGalleryFallbacks[];

// Builds every section in `top`, realizes the shell, lines the columns up
// and maps it.  With `popups`, the menus and the text's dialogs are created
// and room is kept for them; ShowGalleryPopups then shows them there.
void MakeGalleryWindow(Widget top, bool popups);

// Pops the menus and the text's dialogs up over the room kept for them, one
// menu entry highlighted; the window must have been made with popups.
void ShowGalleryPopups(XtAppContext app);

// Every object under `root`, `root` first: children of composites (windowless
// entries and shell extensions included), popup shells, and the source and
// sink of every Text widget.
std::vector<Widget> GalleryObjects(Widget root);
