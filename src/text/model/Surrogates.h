// SPDX-License-Identifier: MIT
// UTF-16 surrogate pairs in the text subsystem's 16-bit wide characters: a
// character beyond 16 bits is held as a high unit followed by a low unit.
#pragma once

#include <cstdint>

namespace kiv {

constexpr bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

constexpr std::uint32_t CombineSurrogates(std::uint32_t high, std::uint32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
constexpr std::uint16_t HighSurrogateOf(std::uint32_t code) {
  return static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10));
}
constexpr std::uint16_t LowSurrogateOf(std::uint32_t code) {
  return static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
}

}  // namespace kiv
