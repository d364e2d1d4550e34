// SPDX-License-Identifier: MIT
#include "scrolling/ScrollMode.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/ScrollMode.h>

#include "init/WordConverter.h"

namespace {

constexpr kiv::Word kScrollModes[] = {
    {"never", KivScrollNever}, {"whenneeded", KivScrollWhenNeeded}, {"always", KivScrollAlways}};
kiv::WordConverter scrollModes{"ScrollMode", kScrollModes};

}  // namespace

void kiv::AddScrollModeConverter() { kiv::AddWordConverter<scrollModes>(XtRScrollMode); }
