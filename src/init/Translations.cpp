// SPDX-License-Identifier: MIT
#include "init/Translations.h"

#include <X11/Intrinsic.h>

#include <cstring>

// Measures the parts, allocates once, then copies; each part is counted with one spare byte for a
// separator.
char* kiv::JoinTranslations(std::initializer_list<const char*> parts) {
  size_t total = 0;
  for (const char* part : parts) total += std::strlen(part) + 1;
  char* table = XtMalloc(static_cast<Cardinal>(total + 1));
  char* end = table;
  for (const char* part : parts) {
    const size_t n = std::strlen(part);
    // Skipped before the separator test, so "a", "", "b" gives one newline.
    if (n == 0) continue;
    if (end != table && end[-1] != '\n') *end++ = '\n';
    std::memcpy(end, part, n);
    end += n;
  }
  *end = '\0';
  return table;
}
