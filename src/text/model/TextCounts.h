// SPDX-License-Identifier: MIT
// What the text sources count besides positions, each a type of its own so
// that none passes for another.  A KivTextPosition counts a source's units,
// as the C interface does: bytes in a single-byte text, 16-bit units in a
// wide one, where a character beyond 16 bits is a surrogate pair of two
// units.  The user moves by Characters, a pair counting once; files and
// the locale's multibyte strings come in Bytes, which a wide source
// converts to units.
#pragma once

namespace kiv {

enum class Characters : int {};
enum class Bytes : int {};

constexpr int Count(Characters n) { return static_cast<int>(n); }
constexpr int Count(Bytes n) { return static_cast<int>(n); }

}  // namespace kiv
