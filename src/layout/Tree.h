// SPDX-License-Identifier: MIT
// Ownership of the records of a layout tree while it is built: boxes and
// expressions come from XtMalloc and are freed once, by their owner.
#pragma once

#include <kiv/LayoutP.h>

#include <memory>

namespace kiv::layout {

// Frees an expression and all its operands (without recursion: operand
// chains such as 1 + 1 + ... + 1 can be as long as the text).
void FreeExpr(LayoutExpr* expr);

struct ExprDeleter {
  void operator()(LayoutExpr* expr) const { FreeExpr(expr); }
};
struct BoxDeleter {
  void operator()(LayoutBox* box) const { KivLayoutFreeTree(box); }
};
using ExprPtr = std::unique_ptr<LayoutExpr, ExprDeleter>;
using BoxPtr = std::unique_ptr<LayoutBox, BoxDeleter>;

}  // namespace kiv::layout
