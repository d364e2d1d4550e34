// SPDX-License-Identifier: MIT
// Keeps a selection owner alive against requests another client shaped to
// make the Intrinsics' answer fail with an X error (which ends a program
// under Xlib's default error handler): a MULTIPLE request whose atom pairs
// name None or an atom the server does not know as the property for an
// answer, and a request sent as an event (not made by the server) whose
// property is no atom.  Such
// a request is refused, as a failed conversion is, before the Intrinsics
// see it; every other request goes on to them untouched.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv {

// Guards every selection `w` owns, now and later.  A request that needs
// checking costs up to three round trips; others cost nothing.
void GuardSelectionRequests(Widget w);

}  // namespace kiv
