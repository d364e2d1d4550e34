// SPDX-License-Identifier: MIT
// Kiv's vendor shell replaces the Intrinsics' one only when the program is
// linked with libkiv ahead of libXt.
#pragma once

namespace kiv {

// Warns, naming the fix, when the vendor shell that the program's shells
// derive from is not Kiv's.
void WarnUnlessKivVendorShell();

}  // namespace kiv
