// SPDX-License-Identifier: MIT
#include <kiv/Init.h>
#include <kiv/VendorShell.h>

#include "shell/LinkOrder.h"

// True until the first call; cleared before the vendor shell is initialized
// so that a call made from inside that initialization returns at once.
static bool s_first_call = true;

extern "C" void KivInitializeWidgetSet(void) {
  if (!s_first_call) return;
  s_first_call = false;
  // The vendor shell's class initialization registers the cursor, bitmap and
  // compound-text converters every other class relies on.
  XtInitializeWidgetClass(vendorShellWidgetClass);
  // Once per process, as this function's work is done once.
  kiv::WarnUnlessKivVendorShell();
}
