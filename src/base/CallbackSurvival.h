// SPDX-License-Identifier: MIT
// Calling an application's callbacks where one of them may destroy the
// widget that calls them: from timers and from the library's exported
// functions.  Outside event dispatch the Intrinsics free a destroyed widget,
// and its callback lists with it, before XtDestroyWidget returns; a caller
// that goes on walking the list (XtCallCallbacks itself does) reads and
// writes freed memory.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv {

// Calls the callbacks of w's callback resource `name` with `call_data`, in
// order, from a copy of the list taken before the first call (a callback
// added or removed meanwhile changes the next call, as with the
// Intrinsics).  Stops as soon as a callback has destroyed w; tells whether
// w is still alive and not being destroyed afterwards, so that the caller
// knows whether it may touch w again.  Cost: nothing but a lookup when the
// list is empty; otherwise a resource lookup and a copy of the list.
bool CallCallbacksAndSurvive(Widget w, const char* name, XtPointer call_data);

}  // namespace kiv
