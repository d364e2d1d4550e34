// SPDX-License-Identifier: MIT
// The box-and-glue solver: natural sizes and elasticity bottom-up, the
// actual sizes top-down by the glues' orders and amounts, then positions.
// Sizes are ints, kept within +-2^30 so that sums of any number of boxes
// cannot overflow; glue amounts and expressions are doubles.
#include "layout/Solver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kiv::layout {
namespace {

constexpr int kSizeLimit = 1 << 30;
// Evaluations nested deeper than this (through chains of variables) fail.
constexpr int kMaxEvaluationDepth = 2000;

constexpr LayoutGlue kZeroGlue = {LayoutFiniteOrder, 0.0, nullptr};
constexpr LayoutGlue kUnconstrained = {LayoutUnconstrainedOrder, 0.0, nullptr};

int Clamp(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -kSizeLimit, kSizeLimit));
}

int Add(int a, int b) { return Clamp(std::int64_t{a} + b); }

// Truncation toward zero, clamped (NaN, from 0/0, is 0).
int Truncate(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp<double>(v, -kSizeLimit, kSizeLimit));
}

int Along(const LayoutBox* box) { return box->u.composite.direction == LayoutVertical ? 1 : 0; }

// Glues side by side: equal orders add up, otherwise the stronger one wins.
void AddGlue(LayoutGlue& sum, const LayoutGlue& glue) {
  if (sum.order == glue.order)
    sum.value += glue.value;
  else if (glue.order > sum.order)
    sum = {glue.order, glue.value, nullptr};
}

// Glues one over the other: the weaker one limits.
void MinGlue(LayoutGlue& min, const LayoutGlue& glue) {
  if (min.order == glue.order)
    min.value = std::min(min.value, glue.value);
  else if (glue.order < min.order)
    min = {glue.order, glue.value, nullptr};
}

template <typename Box, typename F>
void ForEachSizedChild(Box* box, F f) {
  for (Box* child = box->u.composite.first_child; child; child = child->next_sibling)
    if (child->kind != LayoutVariableBox) f(child);
}

}  // namespace

void Solver::SettleGlue(LayoutGlue& glue, const LayoutBox* box, int direction) {
  if (glue.expr) glue.value = Evaluate(glue.expr, box, box->natural[direction]);
  if (glue.order == LayoutFiniteOrder && glue.value == 0.0)
    glue.order = LayoutNoGlueOrder;
  else if (glue.order == LayoutNoGlueOrder && glue.value != 0.0)
    glue.order = LayoutFiniteOrder;
}

void Solver::ComputeNatural(LayoutBox* box, int d) {
  switch (box->kind) {
    case LayoutWidgetBox: {
      ChildSize child;
      bool found = host_.FindChild(box->u.widget.name, &child);
      box->u.widget.widget = found ? child.widget : nullptr;
      box->natural[0] = found ? Clamp(child.natural[0]) : 0;
      box->natural[1] = found ? Clamp(child.natural[1]) : 0;
      SettleGlue(box->stretch[d], box, d);
      SettleGlue(box->shrink[d], box, d);
      SettleGlue(box->stretch[!d], box, !d);
      SettleGlue(box->shrink[!d], box, !d);
      break;
    }
    case LayoutGlueBox:
      box->natural[d] = Truncate(Evaluate(box->u.glue.size, box, 0));
      box->natural[!d] = 0;
      SettleGlue(box->stretch[d], box, d);
      SettleGlue(box->shrink[d], box, d);
      break;
    case LayoutVariableBox: break;
    case LayoutCompositeBox: ComputeComposite(box); break;
  }
}

void Solver::ComputeComposite(LayoutBox* box) {
  const int t = Along(box), across = !t;
  box->natural[0] = box->natural[1] = 0;
  box->stretch[t] = box->shrink[t] = kZeroGlue;
  box->stretch[across] = box->shrink[across] = kUnconstrained;
  int lowest_stretch = LayoutUnconstrainedOrder, lowest_shrink = LayoutUnconstrainedOrder;
  ForEachSizedChild(box, [&](LayoutBox* child) {
    ComputeNatural(child, t);
    box->natural[t] = Add(box->natural[t], child->natural[t]);
    AddGlue(box->shrink[t], child->shrink[t]);
    AddGlue(box->stretch[t], child->stretch[t]);
    // Across, the box takes the size of the child that is hardest to bend.
    if (box->natural[across] >= child->natural[across]) {
      if (child->stretch[across].order < lowest_shrink) {
        box->natural[across] = child->natural[across];
        lowest_stretch = child->stretch[across].order;
        lowest_shrink = std::min(lowest_shrink, child->shrink[across].order);
      }
    } else if (child->shrink[across].order <= lowest_stretch) {
      box->natural[across] = child->natural[across];
      lowest_shrink = child->shrink[across].order;
      lowest_stretch = std::min(lowest_stretch, child->stretch[across].order);
    }
    MinGlue(box->stretch[across], child->stretch[across]);
    MinGlue(box->shrink[across], child->shrink[across]);
  });
  LayoutGlue& shrink = box->shrink[across];
  if (shrink.order <= LayoutFiniteOrder) {
    // Finite shrink across: down to the largest of the children's minimum sizes.
    bool any = false;
    int largest_minimum = 0;
    ForEachSizedChild(box, [&](const LayoutBox* child) {
      if (child->shrink[across].order > LayoutFiniteOrder) return;
      int minimum = Truncate(child->natural[across] - child->shrink[across].value);
      largest_minimum = any ? std::max(largest_minimum, minimum) : minimum;
      any = true;
    });
    shrink.value = static_cast<double>(box->natural[across]) - largest_minimum;
    shrink.order = shrink.value == 0 ? LayoutNoGlueOrder : LayoutFiniteOrder;
  }
}

bool Solver::Distribute(LayoutBox* box) {
  if (box->kind != LayoutCompositeBox) return true;
  const int t = Along(box), across = !t;
  const int change = Clamp(std::int64_t{box->size[t]} - box->natural[t]);
  const bool shrinking = change < 0;

  LayoutGlue work[2] = {shrinking ? box->shrink[t] : box->stretch[t], kUnconstrained};
  int work_change[2] = {change, 0};
  int works = 1;
  if (shrinking && box->shrink[t].order == 1) {
    // First-order shrink can take children down to nothing; when that is not
    // enough, the finite shrink of the others takes the rest.
    double finite = 0;
    std::int64_t first_order_size = 0;
    ForEachSizedChild(box, [&](const LayoutBox* child) {
      if (child->shrink[t].order == LayoutFiniteOrder) finite += child->shrink[t].value;
      if (child->shrink[t].order == 1) first_order_size += child->natural[t];
    });
    if (first_order_size < -std::int64_t{change}) {
      work[1] = box->shrink[t];
      work_change[1] = Clamp(-first_order_size);
      work[0] = {LayoutFiniteOrder, finite, nullptr};
      work_change[0] = Clamp(std::int64_t{change} - work_change[1]);
      works = 2;
    }
  }
  // Finite shrink is a limit: the box shrinks by no more than its children
  // can give up, and is left overfull rather than squeezing them further.
  if (shrinking && work[0].order <= LayoutFiniteOrder && work[0].value < -work_change[0])
    work_change[0] = -Truncate(std::max(work[0].value, 0.0));

  auto child_glue = [&](const LayoutBox* child) -> const LayoutGlue& {
    return shrinking ? child->shrink[t] : child->stretch[t];
  };
  auto sharing = [&](const LayoutGlue& g) {
    for (int i = 0; i < works; ++i)
      if (work[i].order == g.order) return true;
    return false;
  };
  // The glue of the sharing children after each child: the last sharing
  // child takes all the change that remains, so the sizes add up exactly.
  later_glue_.clear();
  ForEachSizedChild(box, [&](const LayoutBox* child) {
    const LayoutGlue& g = child_glue(child);
    later_glue_.push_back(sharing(g) ? g.value : 0.0);
  });
  double after = 0;
  for (auto it = later_glue_.rbegin(); it != later_glue_.rend(); ++it) {
    double own = *it;
    *it = after;
    after += own;
  }

  int remaining_change = Add(work_change[0], work_change[1]);
  std::size_t index = 0;
  std::int64_t total = 0;
  ForEachSizedChild(box, [&](LayoutBox* child) {
    const LayoutGlue& g = child_glue(child);
    child->size[t] = child->natural[t];
    for (int i = 0; i < works; ++i) {
      if (work[i].order != g.order) continue;
      int share;
      if (later_glue_[index] <= 0)
        share = remaining_change;
      else if (g.value == 0)
        share = 0;
      else
        share = Truncate(std::round(g.value * work_change[i] / work[i].value));
      child->size[t] = Add(child->size[t], share);
      remaining_change = Add(remaining_change, -share);
    }
    child->size[across] = box->size[across];
    total += child->size[t];
    ++index;
  });

  bool satisfied = total == box->size[t];
  ForEachSizedChild(box, [&](LayoutBox* child) {
    if (!Distribute(child)) satisfied = false;
  });
  return satisfied;
}

void Solver::Position(const LayoutBox* box, int x, int y) {
  if (box->kind == LayoutWidgetBox) {
    ChildSize child;
    if (!box->u.widget.widget || !host_.FindChild(box->u.widget.name, &child)) return;
    int width = box->size[0] - 2 * child.border, height = box->size[1] - 2 * child.border;
    if (width < 1 || height < 1)
      host_.Configure(child.widget, -1, -1, 1, 1, 0);  // no room: hidden
    else
      host_.Configure(child.widget, x, y, width, height, child.border);
  } else if (box->kind == LayoutCompositeBox) {
    const bool horizontal = Along(box) == 0;
    ForEachSizedChild(box, [&](const LayoutBox* child) {
      Position(child, x, y);
      if (horizontal)
        x = Add(x, child->size[0]);
      else
        y = Add(y, child->size[1]);
    });
  }
}

double Solver::Evaluate(const LayoutExpr* expr, const LayoutBox* where, double natural) {
  where_ = where;
  natural_ = natural;
  depth_ = 0;
  if (!variables_.empty()) variables_.clear();
  return Eval(expr);
}

double Solver::Eval(const LayoutExpr* expr) {
  if (expr == nullptr) return 0;
  // Operator chains (1 + 1 + ... or 5 % % ...) nest to the left, as deep as
  // the text is long: walk down them without recursion.
  const std::size_t base = spine_.size();
  while (expr->kind == LayoutBinaryExpr || expr->kind == LayoutUnaryExpr) {
    spine_.push_back(expr);
    expr = expr->kind == LayoutBinaryExpr ? expr->u.binary.left : expr->u.unary.operand;
    if (expr == nullptr) break;
  }
  double value = 0;
  if (expr) {
    switch (expr->kind) {
      case LayoutConstantExpr: value = expr->u.constant; break;
      case LayoutWidthExpr:
      case LayoutHeightExpr: {
        ChildSize child;
        if (host_.FindChild(expr->u.name, &child))
          value = child.natural[expr->kind == LayoutWidthExpr ? 0 : 1];
        break;
      }
      case LayoutVariableExpr: value = VariableValue(expr->u.name); break;
      default: break;
    }
  }
  while (spine_.size() > base) {
    const LayoutExpr* node = spine_.back();
    spine_.pop_back();
    if (node->kind == LayoutUnaryExpr) {
      value = node->u.unary.op == LayoutMinus ? -value : natural_ * value / 100;
      continue;
    }
    ++depth_;
    double right = Eval(node->u.binary.right);
    --depth_;
    switch (node->u.binary.op) {
      case LayoutPlus: value += right; break;
      case LayoutMinus: value -= right; break;
      case LayoutTimes: value *= right; break;
      case LayoutDivide: value /= right; break;
      case LayoutPercent: value = value * right / 100; break;
    }
  }
  return value;
}

namespace {

// The nearest definition: in each enclosing box from the innermost out, the
// first of the boxes before the one on the way up from the box in use.
const LayoutBox* FindDefinition(const LayoutBox* where, XrmQuark name) {
  for (const LayoutBox* path = where; path && path->parent; path = path->parent)
    for (const LayoutBox* b = path->parent->u.composite.first_child; b && b != path;
         b = b->next_sibling)
      if (b->kind == LayoutVariableBox && b->u.variable.name == name) return b;
  return nullptr;
}

}  // namespace

double Solver::VariableValue(XrmQuark name) {
  // Within one evaluation a name always means the same definition, so each
  // is evaluated once (shared subterms stay linear) and a definition that
  // needs its own value is caught.
  auto [entry, first] = variables_.try_emplace(name, Variable{true, 0});
  if (!first) {
    if (entry->second.evaluating)
      host_.VariableError("variableLoop", "Layout: variable %s is defined in terms of itself\n",
                          name);
    return entry->second.evaluating ? 0 : entry->second.value;
  }
  const LayoutBox* definition = FindDefinition(where_, name);
  double value = 0;
  if (definition == nullptr) {
    host_.VariableError("undefinedVariable", "Layout: undefined variable %s\n", name);
  } else if (depth_ >= kMaxEvaluationDepth) {
    host_.VariableError("variableTooDeep", "Layout: variable %s is nested too deeply\n", name);
  } else {
    ++depth_;
    value = Eval(definition->u.variable.expr);
    --depth_;
  }
  // (The map may have grown meanwhile: look the entry up again.)
  variables_[name] = Variable{false, value};
  return value;
}

namespace {

void PrintGlue(const LayoutGlue& glue, std::FILE* out) {
  if (glue.order == LayoutFiniteOrder || glue.value != 1.0) std::fprintf(out, "%g", glue.value);
  if (glue.order > 0) std::fputs(" inf", out);
  if (glue.order >= 2) std::fprintf(out, " %d", glue.order);
}

}  // namespace

void PrintTree(const LayoutBox* box, std::FILE* out, int depth) {
  std::fprintf(out, "%*s", 2 * depth, "");
  std::fputs("< ", out);
  std::fputs(" + ", out);
  PrintGlue(box->stretch[0], out);
  std::fputs(" - ", out);
  PrintGlue(box->shrink[0], out);
  std::fputs(" * ", out);
  std::fputs(" + ", out);
  PrintGlue(box->stretch[1], out);
  std::fputs(" - ", out);
  PrintGlue(box->shrink[1], out);
  std::fputs(" >", out);
  std::fprintf(out, " size: %d x %d", box->size[0], box->size[1]);
  std::fprintf(out, " natural: %d x %d ", box->natural[0], box->natural[1]);
  switch (box->kind) {
    case LayoutCompositeBox:
      if (box->u.composite.direction == LayoutHorizontal)
        std::fputs("horizontal", out);
      else if (box->u.composite.direction == LayoutVertical)
        std::fputs("vertical", out);
      else
        std::fprintf(out, "Unknown layout direction %d\n", box->u.composite.direction);
      std::fputc('\n', out);
      for (const LayoutBox* child = box->u.composite.first_child; child;
           child = child->next_sibling)
        PrintTree(child, out, depth + 1);
      break;
    case LayoutWidgetBox: std::fprintf(out, " %s\n", XrmQuarkToString(box->u.widget.name)); break;
    case LayoutGlueBox: std::fputs(" glue\n", out); break;
    case LayoutVariableBox:
      std::fprintf(out, " variable %s\n", XrmQuarkToString(box->u.variable.name));
      break;
  }
}

}  // namespace kiv::layout
