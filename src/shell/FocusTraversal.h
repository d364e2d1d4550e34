// SPDX-License-Identifier: MIT
// Keyboard focus traversal, the vendor shell's "keyboardFocusTraversal":
// which widget of a shell holds the keyboard focus, Tab and Shift-Tab moving
// it, and the keys that operate the focused button, menu button and
// scrollbar.  The classes call in here where their state meets it.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv::focus {

// Whether `w` holds its shell's keyboard focus by traversal.  O(depth).
bool IsFocused(Widget w);

// Draws the focus line of a widget without a highlight of its own: one
// pixel inside `inset`, in the widget's "foreground".  Nothing unless `w`
// is focused.
void DrawFocusLine(Widget w, int inset);

// Simple's realize: a widget that can take the focus, in a shell with
// traversal, gets its key and click handling.
void WidgetRealized(Widget w);
// A widget's sensitivity or "keyboardTraversal" changed: a focused widget
// that can no longer hold the focus hands it on.
void EligibilityChanged(Widget w);

// Gives w the focus when its shell has traversal and w can take it; false
// otherwise (the caller then sets the keyboard focus itself).
bool Take(Widget w);

// The vendor shell's side: the shell was realized, its managed children
// changed, or "keyboardFocusTraversal" was set.  Gives the focus to the
// first widget that can take it when none holds it.
void ShellChanged(Widget shell);

}  // namespace kiv::focus
