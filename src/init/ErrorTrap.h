// SPDX-License-Identifier: MIT
// Requests that name what another client chose (an atom from a message, a
// window that may be gone) can fail through no fault of the program, and
// Xlib's default error handler ends the program on any error.  An ErrorTrap
// catches the errors of the requests made on its display while it lives;
// errors of earlier requests still reach the program's own handler.
#pragma once

#include <X11/Xlib.h>

namespace kiv {

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* dpy);
  // Waits for the answers to the trapped requests (one round trip), then
  // gives the program its error handler back.
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Whether a request made since the trap was set failed.  Costs one round
  // trip.
  bool Failed();

 private:
  static int Handler(Display* dpy, XErrorEvent* error);

  Display* dpy_;
  unsigned long first_serial_;
  bool failed_ = false;
  int (*previous_)(Display*, XErrorEvent*);
  ErrorTrap* outer_;
  static inline ErrorTrap* innermost_ = nullptr;
};

// Whether the server knows the atom (None is no atom).  Costs one round trip.
bool AtomExists(Display* dpy, Atom atom);

}  // namespace kiv
