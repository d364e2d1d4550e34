// SPDX-License-Identifier: MIT
#include "init/Messages.h"

#include <X11/IntrinsicP.h>

#include <cstddef>

namespace kiv {
namespace {

// The Intrinsics fill at most ten parameters into a default text.
constexpr std::size_t kMaxParams = 10;

// The arguments of the Intrinsics' named-message functions, which take
// non-const strings.
struct Arguments {
  // Only pointers are stored, so the caller's strings must stay valid until the Intrinsics' call
  // returns.
  Arguments(MessageName id, const char* text, MessageParams params)
      : name(const_cast<char*>(id.name)),
        type(const_cast<char*>(id.type)),
        klass(const_cast<char*>(id.klass)),
        text(const_cast<char*>(text)) {
    // Parameters past the tenth are dropped without notice: with twelve, list holds the first ten
    // and count stays 10.
    for (const char* p : params)
      if (count < kMaxParams) list[count++] = const_cast<char*>(p);
  }
  // With no parameters both accessors give null; otherwise they point into this object, which must
  // therefore outlive the call that uses them.
  String* Params() { return count ? list : nullptr; }
  Cardinal* NumParams() { return count ? &count : nullptr; }

  String name, type, klass, text;
  String list[kMaxParams] = {};
  Cardinal count = 0;
};

XtAppContext ContextOf(Widget w) { return w ? XtWidgetToApplicationContext(w) : nullptr; }

}  // namespace

void Warning(XtAppContext app, MessageName id, const char* text, MessageParams params) {
  Arguments a(id, text, params);
  if (app)
    XtAppWarningMsg(app, a.name, a.type, a.klass, a.text, a.Params(), a.NumParams());
  else
    XtWarningMsg(a.name, a.type, a.klass, a.text, a.Params(), a.NumParams());
}

void Warning(Widget w, MessageName id, const char* text, MessageParams params) {
  Warning(ContextOf(w), id, text, params);
}

void Error(XtAppContext app, MessageName id, const char* text, MessageParams params) {
  Arguments a(id, text, params);
  // This branch needs no else because XtAppErrorMsg does not return; the call below serves a null
  // app only.
  if (app) XtAppErrorMsg(app, a.name, a.type, a.klass, a.text, a.Params(), a.NumParams());
  XtErrorMsg(a.name, a.type, a.klass, a.text, a.Params(), a.NumParams());
}

void Warning(MessageName id, const char* text, MessageParams params) {
  // The typed null selects the XtAppContext overload; a bare nullptr would be ambiguous with the
  // Widget one.
  Warning(XtAppContext{nullptr}, id, text, params);
}

void Error(Widget w, MessageName id, const char* text, MessageParams params) {
  Error(ContextOf(w), id, text, params);
}

void Error(MessageName id, const char* text, MessageParams params) {
  Error(XtAppContext{nullptr}, id, text, params);
}

// The null test comes first because XtIsSubclass reads the widget. The function name serves both
// as the message type and as the first %s: for layoutWidgetClass and function F the default text
// becomes "F: the widget is not a Layout widget."
bool IsWidgetOf(Widget w, WidgetClass expected, const char* function) {
  if (w != nullptr && XtIsSubclass(w, expected)) return true;
  Warning(w, {"wrongClass", function, kWarningClass}, "%s: the widget is not a %s widget.",
          {function, expected->core_class.class_name});
  return false;
}

// Only the parent's class is tested, never that of w itself. A widget without a parent fails too,
// and its warning still goes to its own application context.
bool IsChildOf(Widget w, WidgetClass parent_class, const char* function) {
  if (w != nullptr && XtParent(w) != nullptr && XtIsSubclass(XtParent(w), parent_class))
    return true;
  Warning(w, {"wrongClass", function, kWarningClass},
          "%s: the widget is not a child of a %s widget.",
          {function, parent_class->core_class.class_name});
  return false;
}

}  // namespace kiv
