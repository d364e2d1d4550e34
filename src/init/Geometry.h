// SPDX-License-Identifier: MIT
// Geometry arithmetic of the containers.  Sizes and positions are summed in
// 64-bit integers, where no number of children or spacing can wrap around,
// and narrowed only where they reach the Intrinsics' 16-bit fields, clamped
// to what X can represent.
#pragma once

#include <X11/Intrinsic.h>

#include <algorithm>
#include <cstdint>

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

}  // namespace kiv::geometry
