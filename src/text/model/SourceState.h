// SPDX-License-Identifier: MIT
// The change state of a text source ("sourceChanged"), as the concrete
// sources keep it up to date.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv {

// The text as it is now is the one saved: "sourceChanged" becomes False
// (no callback is called).
void MarkSourceSaved(Widget source);
// A save that succeeded: marks the source saved and returns True.
inline Boolean Saved(Widget source) {
  MarkSourceSaved(source);
  return True;
}
// Whether the concrete source calls its "callback" list after every accepted
// replace (the classic way), rather than leaving the list to the change
// state ("reportChangeState").
bool CallsBackOnEveryEdit(Widget source);

}  // namespace kiv
