#include "init/Messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kiv {
namespace {

// Formats into a bounded buffer and hands the text to one of the Intrinsics'
// message functions.
template <typename Issue>
void Format(Issue issue, const char* format, va_list args) {
  char buffer[kMessageBufferSize];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  issue(buffer);
}

}  // namespace

#define KIV_ISSUE(issue)          \
  va_list args;                   \
  va_start(args, format);         \
  Format(issue, format, args);    \
  va_end(args)

void Warning(const char* format, ...) { KIV_ISSUE([](char* text) { XtWarning(text); }); }

void AppWarning(XtAppContext app, const char* format, ...) {
  KIV_ISSUE([app](char* text) { XtAppWarning(app, text); });
}

// An error handler that returns may not continue the caller.
void Error(const char* format, ...) {
  KIV_ISSUE([](char* text) { XtError(text); });
  std::abort();
}

void AppError(XtAppContext app, const char* format, ...) {
  KIV_ISSUE([app](char* text) { XtAppError(app, text); });
  std::abort();
}

}  // namespace kiv
