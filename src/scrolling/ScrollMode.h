// SPDX-License-Identifier: MIT
// The String-to-ScrollMode converter, registered by every class with a
// "scrollVertical" or "scrollHorizontal" resource; registering it twice
// replaces it with the same converter.
#pragma once

namespace kiv {

void AddScrollModeConverter();

}  // namespace kiv
