// SPDX-License-Identifier: MIT
#include "scrolling/UncoveredPainter.h"

#include <X11/IntrinsicP.h>

#include <utility>
#include <vector>

namespace {

// The list lives inside the function, so it exists from the first call on, whatever the order of
// static initialization.
std::vector<std::pair<WidgetClass, kiv::UncoveredPainter>>& Painters() {
  static std::vector<std::pair<WidgetClass, kiv::UncoveredPainter>> painters;
  return painters;
}

}  // namespace

void kiv::SetUncoveredPainter(WidgetClass widget_class, UncoveredPainter painter) {
  for (auto& [known, known_painter] : Painters())
    if (known == widget_class) {
      known_painter = painter;
      return;
    }
  Painters().emplace_back(widget_class, painter);
}

kiv::UncoveredPainter kiv::UncoveredPainterOf(Widget w) {
  if (Painters().empty()) return nullptr;
  // The walk starts at the widget's own class and goes upward, so a painter registered for a
  // subclass wins over the one it would inherit.
  for (WidgetClass c = XtClass(w); c != nullptr; c = c->core_class.superclass)
    for (const auto& [known, painter] : Painters())
      if (known == c) return painter;
  return nullptr;
}
