// SPDX-License-Identifier: MIT
// UTF-16 surrogate pairs in the text subsystem's 16-bit wide characters: a
// character beyond 16 bits is held as a high unit followed by a low unit.
// The two conversions below are the one way between those units and the C
// library's wchar_t characters that Xlib reads and writes.
#pragma once

#include <kiv/TextTypes.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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

using WideUnits = std::basic_string<KivWideChar>;

// The characters of `count` units, each surrogate pair joined into its one
// character.  Nothing when a unit is half of a pair alone: that is no
// character, and no encoding can carry it.  O(count).
inline std::optional<std::wstring> CharsOfUnits(const KivWideChar* units, std::size_t count) {
  std::wstring chars;
  chars.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t unit = units[i];
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
      chars += static_cast<wchar_t>(CombineSurrogates(unit, units[++i]));
    } else if (IsSurrogate(unit)) {
      return std::nullopt;
    } else {
      chars += static_cast<wchar_t>(unit);
    }
  }
  return chars;
}

// The units of the zero-terminated `chars`: a character beyond 16 bits
// becomes a surrogate pair, one beyond Unicode is left out.  O(length).
inline WideUnits UnitsOfChars(const wchar_t* chars) {
  WideUnits units;
  for (const wchar_t* c = chars; *c; ++c) {
    const auto code = static_cast<std::uint32_t>(*c);
    if (code > 0x10FFFF) continue;
    if (code > 0xFFFF) {
      units += HighSurrogateOf(code);
      units += LowSurrogateOf(code);
    } else {
      units += static_cast<KivWideChar>(code);
    }
  }
  return units;
}

}  // namespace kiv
