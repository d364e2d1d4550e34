// SPDX-License-Identifier: MIT
#include "init/ErrorTrap.h"

namespace kiv {

ErrorTrap::ErrorTrap(Display* dpy)
    : dpy_(dpy),
      first_serial_(NextRequest(dpy)),
      previous_(XSetErrorHandler(Handler)),
      outer_(innermost_) {
  innermost_ = this;
}

ErrorTrap::~ErrorTrap() {
  // The sync comes before the unlinking, so that late errors still find this trap.
  XSync(dpy_, False);
  innermost_ = outer_;
  XSetErrorHandler(previous_);
}

bool ErrorTrap::Failed() {
  XSync(dpy_, False);
  return failed_;
}

// Searching outward lets an error older than the inner trap reach an enclosing one. Unmatched
// errors go to the outermost trap's saved handler, because a nested trap normally saved this very
// function, and calling that would recurse without end.
int ErrorTrap::Handler(Display* dpy, XErrorEvent* error) {
  for (ErrorTrap* trap = innermost_; trap; trap = trap->outer_) {
    if (trap->dpy_ == dpy && error->serial >= trap->first_serial_) {
      trap->failed_ = true;
      return 0;
    }
  }
  // Not a trapped request: the handler the outermost trap replaced decides.
  ErrorTrap* outermost = innermost_;
  while (outermost->outer_) outermost = outermost->outer_;
  return outermost->previous_ ? outermost->previous_(dpy, error) : 0;
}

bool AtomExists(Display* dpy, Atom atom) {
  if (atom == None) return false;
  ErrorTrap trap(dpy);
  char* name = XGetAtomName(dpy, atom);
  if (name) XFree(name);
  return name != nullptr && !trap.Failed();
}

}  // namespace kiv
