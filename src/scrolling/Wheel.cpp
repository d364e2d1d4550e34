// SPDX-License-Identifier: MIT
#include "scrolling/Wheel.h"

#include <X11/IntrinsicP.h>
#include <kiv/List.h>
#include <kiv/Scrollbar.h>
#include <kiv/TextP.h>

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned kFirstWheelButton = 4, kLastWheelButton = 7;

struct Taker {
  Widget owner;
  kiv::wheel::ScrollProc scroll;
  kiv::wheel::ContentProc content;
};

XContext TakerContext() {
  static XContext context = XUniqueContext();
  return context;
}

Taker* TakerOf(Widget w) {
  XPointer data = nullptr;
  if (XFindContext(XtDisplay(w), reinterpret_cast<XID>(w), TakerContext(), &data) != 0)
    return nullptr;
  return reinterpret_cast<Taker*>(data);
}

// Whether a widget answers a notch itself, in its own translations or as a
// container taking the wheel.  A Text does when it has a scrollbar: a text
// field in a scrolled form lets the wheel scroll the form.
bool ScrollsItself(Widget w) {
  if (!XtIsSensitive(w)) return false;
  if (XtIsSubclass(w, textWidgetClass)) {
    const TextPart& text = reinterpret_cast<TextWidget>(w)->text;
    return text.vertical_bar != nullptr || text.horizontal_bar != nullptr;
  }
  return XtIsSubclass(w, listWidgetClass) || XtIsSubclass(w, scrollbarWidgetClass) ||
         TakerOf(w) != nullptr;
}

// One step of the way from the grabbing widget down to the pointer: a
// widget and the pointer position in its window.
struct Hop {
  Widget widget;
  int x, y;
};

// Whether (x, y) of a parent's window lies on the child.
bool Contains(Widget child, int x, int y) {
  const int border = child->core.border_width;
  return x >= child->core.x && x < child->core.x + child->core.width + 2 * border &&
         y >= child->core.y && y < child->core.y + child->core.height + 2 * border;
}

Hop Into(Widget child, const Hop& parent) {
  const int border = child->core.border_width;
  return {child, parent.x - child->core.x - border, parent.y - child->core.y - border};
}

// The widgets under (x, y) of the taking widget's window, from `content`
// (the widget whose window lies in it) down to the deepest, read from the
// Intrinsics' geometry (no server round trip).  Later children are stacked
// above earlier ones.
std::vector<Hop> PathTo(Widget content, int x, int y) {
  std::vector<Hop> path;
  const Hop outside{nullptr, x, y};
  if (content == nullptr || !XtIsRealized(content) || !Contains(content, x, y)) return path;
  path.push_back(Into(content, outside));
  while (XtIsComposite(path.back().widget)) {
    auto composite = reinterpret_cast<CompositeWidget>(path.back().widget);
    Widget found = nullptr;
    for (Cardinal i = composite->composite.num_children; i-- > 0 && !found;) {
      Widget child = composite->composite.children[i];
      if (XtIsWidget(child) && XtIsManaged(child) && XtIsRealized(child) &&
          Contains(child, path.back().x, path.back().y))
        found = child;
    }
    if (!found) break;
    path.push_back(Into(found, path.back()));
  }
  return path;
}

void OnPress(Widget w, XtPointer, XEvent* event, Boolean* continue_to_dispatch) {
  const std::optional<kiv::wheel::Notch> notch = kiv::wheel::NotchOf(event);
  Taker* taker = TakerOf(w);
  if (!notch || taker == nullptr) return;
  *continue_to_dispatch = False;
  const std::vector<Hop> path =
      PathTo(taker->content(taker->owner), event->xbutton.x, event->xbutton.y);
  // The innermost widget that scrolls itself takes the notch.
  for (auto hop = path.rbegin(); hop != path.rend(); ++hop) {
    if (!ScrollsItself(hop->widget)) continue;
    XEvent forwarded = *event;
    forwarded.xbutton.window = XtWindow(hop->widget);
    forwarded.xbutton.subwindow = None;
    forwarded.xbutton.x = hop->x;
    forwarded.xbutton.y = hop->y;
    XtDispatchEventToWidget(hop->widget, &forwarded);
    return;
  }
  taker->scroll(taker->owner, *notch);
}

void ForgetTaker(Widget w, XtPointer data, XtPointer) {
  XDeleteContext(XtDisplay(w), reinterpret_cast<XID>(w), TakerContext());
  delete static_cast<Taker*>(data);
}

}  // namespace

std::optional<kiv::wheel::Notch> kiv::wheel::NotchOf(const XEvent* event) {
  if (event == nullptr || event->type != ButtonPress) return std::nullopt;
  const bool shift = event->xbutton.state & ShiftMask;
  switch (event->xbutton.button) {
    case 4: return shift ? Notch{-1, 0} : Notch{0, -1};
    case 5: return shift ? Notch{1, 0} : Notch{0, 1};
    case 6: return Notch{-1, 0};
    case 7: return Notch{1, 0};
    default: return std::nullopt;
  }
}

int kiv::wheel::DefaultStep(int extent) { return std::max(extent / 10, 1); }

void kiv::wheel::TakeWheel(Widget window_widget, Widget owner, ScrollProc scroll,
                           ContentProc content) {
  if (TakerOf(window_widget) != nullptr) return;
  auto* taker = new Taker{owner, scroll, content};
  XSaveContext(XtDisplay(window_widget), reinterpret_cast<XID>(window_widget), TakerContext(),
               reinterpret_cast<XPointer>(taker));
  XtAddCallback(window_widget, XtNdestroyCallback, ForgetTaker, taker);
  XtAddEventHandler(window_widget, ButtonPressMask, False, OnPress, nullptr);
  for (unsigned button = kFirstWheelButton; button <= kLastWheelButton; ++button)
    XtGrabButton(window_widget, static_cast<int>(button), AnyModifier, False,
                 ButtonPressMask | ButtonReleaseMask, GrabModeAsync, GrabModeAsync, None, None);
}
