// Formatting of the library's older, unnamed messages: the text is built in a
// bounded buffer and issued through the Intrinsics' plain message functions.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv {

inline constexpr size_t kMessageBufferSize = 5120;

// printf-style; an over-long text is cut at the buffer's end.
void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AppWarning(XtAppContext app, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void AppError(XtAppContext app, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace kiv
