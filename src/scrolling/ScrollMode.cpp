// SPDX-License-Identifier: MIT
#include "scrolling/ScrollMode.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/ScrollMode.h>

#include "init/WordConverter.h"

namespace {

constexpr kiv::Word kScrollModes[] = {
    {"never", KivScrollNever}, {"whenneeded", KivScrollWhenNeeded}, {"always", KivScrollAlways}};
kiv::WordConverter scrollModes{"ScrollMode", kScrollModes, kiv::UnknownWord::Fail};

}  // namespace

void kiv::AddScrollModeConverter() {
  XtAddConverter(XtRString, XtRScrollMode, kiv::CvtStringToWord<scrollModes>, nullptr, 0);
}
