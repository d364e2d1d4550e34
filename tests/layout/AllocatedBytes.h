// SPDX-License-Identifier: MIT
// The bytes the program holds allocated, from the AddressSanitizer
// allocator's statistics: what the tests of freeing compare.  Without the
// sanitizer there are no statistics.
#pragma once

#include <cstddef>
#include <optional>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_HAVE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIV_HAVE_ASAN 1
#endif
#ifdef KIV_HAVE_ASAN
#include <sanitizer/allocator_interface.h>
#endif

inline std::optional<std::size_t> AllocatedBytes() {
#ifdef KIV_HAVE_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return std::nullopt;
#endif
}
