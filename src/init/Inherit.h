// SPDX-License-Identifier: MIT
// Class-part initialization of the library's own methods: a slot that holds
// the Intrinsics' inherit marker (every XtInherit... name of the library is
// _XtInherit cast to the slot's type) takes the superclass's method.
#pragma once

#include <X11/IntrinsicP.h>

namespace kiv {

template <typename Proc>
void InheritSlot(Proc& slot, Proc super_slot) {
  if (slot == reinterpret_cast<Proc>(_XtInherit)) slot = super_slot;
}

}  // namespace kiv
