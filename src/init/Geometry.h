// SPDX-License-Identifier: MIT
// Geometry helpers.  Sizes and positions are summed in 64-bit integers,
// where no number of children or spacing can wrap around, and narrowed only
// where they reach the Intrinsics' 16-bit fields, clamped to what X can
// represent.  Also the query-geometry answer of a widget that prefers one
// size, and the guard that lets a pass over a container's children survive
// their methods destroying the container.
#pragma once

#include <X11/IntrinsicP.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kiv::geometry {

using Wide = std::int64_t;

inline constexpr Wide kMaxDimension = 65535;
inline constexpr Wide kMinPosition = -32768;
inline constexpr Wide kMaxPosition = 32767;

constexpr Dimension ToDimension(Wide v) {
  return static_cast<Dimension>(std::clamp<Wide>(v, 0, kMaxDimension));
}
constexpr Position ToPosition(Wide v) {
  return static_cast<Position>(std::clamp<Wide>(v, kMinPosition, kMaxPosition));
}

// A child's size with its border on both sides.
constexpr Wide OuterWidth(Widget w) { return Wide{w->core.width} + 2 * Wide{w->core.border_width}; }
constexpr Wide OuterHeight(Widget w) {
  return Wide{w->core.height} + 2 * Wide{w->core.border_width};
}

// Replies width x height: Yes when the request names exactly that size, No
// when the widget already has it, else Almost.
inline XtGeometryResult AnswerPreferredSize(Widget w, const XtWidgetGeometry* request,
                                            XtWidgetGeometry* reply, Dimension width,
                                            Dimension height) {
  constexpr XtGeometryMask kSize = CWWidth | CWHeight;
  reply->request_mode = kSize;
  reply->width = width;
  reply->height = height;
  if ((request->request_mode & kSize) == kSize && request->width == width &&
      request->height == height)
    return XtGeometryYes;
  if (width == w->core.width && height == w->core.height) return XtGeometryNo;
  return XtGeometryAlmost;
}

}  // namespace kiv::geometry

namespace kiv::geometry {

// A geometry pass over a container's children calls their methods, and a
// child's resize method may destroy the container or a sibling; outside
// event dispatch the Intrinsics free them at once.  A pass holds a
// PassGuard while it runs: the container's destroy methods call End, and
// the pass stops reading the container as soon as Ended() says so.
// Memory the pass still walks is freed by AfterPasses once it is over.
// (Passes nest on the stack, so the guards form a stack too.)
class PassGuard {
 public:
  explicit PassGuard(Widget container) : container_(container), next_(innermost_) {
    innermost_ = this;
  }
  ~PassGuard() {
    innermost_ = next_;
    for (const Cleanup& c : cleanups_) c.run(c.data);
  }
  PassGuard(const PassGuard&) = delete;
  PassGuard& operator=(const PassGuard&) = delete;

  bool Ended() const { return ended_; }

  // Ends every pass running over the container.
  static void End(Widget container) {
    for (PassGuard* g = innermost_; g; g = g->next_)
      if (g->container_ == container) g->ended_ = true;
  }

  // Runs cleanup(data) when the outermost pass over the container is over,
  // or at once when none is running.
  static void AfterPasses(Widget container, void (*cleanup)(void*), void* data) {
    PassGuard* outermost = nullptr;
    for (PassGuard* g = innermost_; g; g = g->next_)
      if (g->container_ == container) outermost = g;
    if (outermost)
      outermost->cleanups_.push_back({cleanup, data});
    else
      cleanup(data);
  }

 private:
  struct Cleanup {
    void (*run)(void*);
    void* data;
  };
  Widget container_;
  PassGuard* next_;
  bool ended_ = false;
  std::vector<Cleanup> cleanups_;
  static inline PassGuard* innermost_ = nullptr;
};

}  // namespace kiv::geometry
