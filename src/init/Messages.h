// SPDX-License-Identifier: MIT
// The library's warnings and errors.  Every one is a named message of the
// Intrinsics: a name, a type and a class that an application's error
// database and message handlers can tell apart, and a default text whose %s
// are filled from the parameters.  With a widget at hand the message goes
// to its application context (XtAppWarningMsg, XtAppErrorMsg); without one
// (a null widget, class initialization) to the default one (XtWarningMsg,
// XtErrorMsg).
#pragma once

#include <X11/Intrinsic.h>

#include <initializer_list>

namespace kiv {

inline constexpr const char* kWarningClass = "KivWarning";
inline constexpr const char* kErrorClass = "KivError";
inline constexpr const char* kToolkitErrorClass = "KivToolkitError";

// What a message is, for the error database: "name.type" in class "class".
struct MessageName {
  const char* name;
  const char* type;
  const char* klass;
};

using MessageParams = std::initializer_list<const char*>;

void Warning(Widget w, MessageName id, const char* text, MessageParams params = {});
void Warning(XtAppContext app, MessageName id, const char* text, MessageParams params = {});
void Warning(MessageName id, const char* text, MessageParams params = {});
// An error ends the program: the Intrinsics declare their error functions
// not to return, so an application's handler that returns ends it too.
[[noreturn]] void Error(Widget w, MessageName id, const char* text, MessageParams params = {});
[[noreturn]] void Error(XtAppContext app, MessageName id, const char* text,
                        MessageParams params = {});
[[noreturn]] void Error(MessageName id, const char* text, MessageParams params = {});

// The check of an exported function's widget argument: true when w is an
// object of class `expected` or of a subclass.  Otherwise (w null or of
// another class) `function` warns, "wrongClass" / function / "KivWarning",
// "<function>: the widget is not a <class name> widget.", and the caller
// returns its do-nothing result.
bool IsWidgetOf(Widget w, WidgetClass expected, const char* function);
// The same for a function that takes a child of a container (a pane of a
// Paned): "<function>: the widget is not a child of a <class name> widget.".
bool IsChildOf(Widget w, WidgetClass parent_class, const char* function);

}  // namespace kiv
