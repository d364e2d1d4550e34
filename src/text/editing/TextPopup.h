// SPDX-License-Identifier: MIT
// The popups of the Text widget (insert-file, search and replace) and the
// dialog support they share.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv::text {

// Builds the children of a popup's form for text (the initial string is its
// first field's contents).
using DialogChildrenBuilder = void (*)(Widget form, const char* initial, Widget text);

// A transient popup shell called `name` for `text`, holding a "form" filled by
// `build`; transient for the nearest shell above the text.
Widget CreateTextDialog(Widget text, const char* initial, const char* name,
                        DialogChildrenBuilder build);
// Moves the popup so that its centre is at the event's pointer position,
// kept on the screen.  Events without a pointer position leave it where it is.
void CenterPopupOnEvent(Widget popup, XEvent* event);
// Makes a realized popup answer the window manager's WM_DELETE_WINDOW by
// calling its "cancel" button's callbacks.
void SetWMProtocols(Widget popup);
// Sets one resource of the popup's form child `child`; false when there is none.
bool SetResourceByName(Widget popup, const char* child, const char* resource, XtArgVal value);
// The field's "string", as the field reports it (not copied).
String GetFieldString(Widget field);
// The Text widget whose search or insert-file popup holds `w` in its form,
// or null.  A popup's fields open no popups of their own.
Widget OwnerOfPopupField(Widget w);
// The text's search popup, or null before its first "search".
Widget SearchPopupOf(Widget text);

}  // namespace kiv::text

extern "C" {
void _KivTextInsertFile(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _KivTextInsertFileAction(Widget w, XEvent* event, String* params, Cardinal* num_params);
}

extern "C" {
void _KivTextSearch(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _KivTextDoSearchAction(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _KivTextDoReplaceAction(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _KivTextSetField(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _KivTextPopdownSearchAction(Widget w, XEvent* event, String* params, Cardinal* num_params);
}
