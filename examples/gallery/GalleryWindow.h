// SPDX-License-Identifier: MIT
// The gallery's window, built in an application shell: the gallery program
// shows it, and the gallery's test builds it to walk its objects.
#pragma once

#include <X11/Intrinsic.h>

#include <vector>

// The gallery's resources (colours, frames, Form attachments), each line
// starting with the application class "Gallery".
extern const char* const kGalleryFallbacks[];

// Builds every section in `top`, opens the text's popups (search and
// insert file) and keeps room for them, realizes the shell, lines the
// columns up and maps it.
void MakeGalleryWindow(Widget top);

// Moves the text's popups over the room kept for them and, with `menus`,
// pops the menus up below their buttons, one entry highlighted (menus grab
// the pointer: for the screenshot only).  The window must be mapped.
void ShowGalleryPopups(XtAppContext app, bool menus);

// Every object under `root`, `root` first: children of composites (windowless
// entries and shell extensions included), popup shells, and the source and
// sink of every Text widget.
std::vector<Widget> GalleryObjects(Widget root);
