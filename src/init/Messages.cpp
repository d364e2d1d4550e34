#include "init/Messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kiv {
namespace {

struct Text {
  char buffer[kMessageBufferSize];
  Text(const char* format, va_list args) { std::vsnprintf(buffer, sizeof buffer, format, args); }
};

}  // namespace

void Warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Text text(format, args);
  va_end(args);
  XtWarning(text.buffer);
}

void AppWarning(XtAppContext app, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Text text(format, args);
  va_end(args);
  XtAppWarning(app, text.buffer);
}

void Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Text text(format, args);
  va_end(args);
  XtError(text.buffer);
  std::abort();  // an error handler that returns may not continue the caller
}

void AppError(XtAppContext app, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Text text(format, args);
  va_end(args);
  XtAppError(app, text.buffer);
  std::abort();
}

}  // namespace kiv
