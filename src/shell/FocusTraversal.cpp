// SPDX-License-Identifier: MIT
// Keyboard focus traversal.  The shell's record (its "shellext" object)
// names the focused widget; the Intrinsics' keyboard focus
// (XtSetKeyboardFocus) sends it every key of the shell.  Each widget that
// can take the focus gets raw handlers ahead of its translations, at its
// realize or when its shell takes traversal: for keys (Tab, Shift-Tab and
// the keys that operate it) and for clicks (the focus follows them).  They
// do nothing once the shell has no traversal, and a shell that never asks
// for it has none.
#include "shell/FocusTraversal.h"

#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <kiv/CommandP.h>
#include <kiv/InputMethodP.h>
#include <kiv/ListP.h>
#include <kiv/MenuButton.h>
#include <kiv/Repeater.h>
#include <kiv/ScrollbarP.h>
#include <kiv/TextP.h>
#include <kiv/Toggle.h>
#include <kiv/VendorShellP.h>

#include <vector>

#include "base/Graphics.h"
#include "text/widget/TextInternal.h"

namespace {

using Record = KivVendorShellExtPart;

bool IsFocusClass(Widget w) {
  return XtIsSubclass(w, commandWidgetClass) || XtIsSubclass(w, listWidgetClass) ||
         XtIsSubclass(w, scrollbarWidgetClass) || XtIsSubclass(w, textWidgetClass);
}

Widget ShellOf(Widget w) {
  while (w && !XtIsShell(w)) w = XtParent(w);
  return w;
}

// The vendor shell above w when it has traversal on; null otherwise.
Widget TraversalShell(Widget w) {
  Widget shell = ShellOf(w);
  if (shell == nullptr || !XtIsVendorShell(shell) || !KivVendorShellTraversal(shell))
    return nullptr;
  return shell;
}

Record* RecordOf(Widget shell) { return _KivImShellRecord(shell); }

// Whether w can take the focus now.
bool Eligible(Widget w) {
  return IsFocusClass(w) && reinterpret_cast<SimpleWidget>(w)->simple.keyboard_traversal &&
         XtIsManaged(w) && XtIsSensitive(w) && !w->core.being_destroyed;
}

// The widgets of the focus classes under the shell, parents before their
// children and each parent's children in order, through managed composites
// only.  O(widgets in the shell).
std::vector<Widget> FocusOrder(Widget shell) {
  std::vector<Widget> order, stack{shell};
  while (!stack.empty()) {
    Widget w = stack.back();
    stack.pop_back();
    if (w != shell && IsFocusClass(w)) order.push_back(w);
    if (!XtIsComposite(w) || (w != shell && !XtIsManaged(w))) continue;
    auto composite = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = composite->composite.num_children; i-- > 0;)
      if (XtIsWidget(composite->composite.children[i]))
        stack.push_back(composite->composite.children[i]);
  }
  return order;
}

// The next widget from `from` in `direction` (1 or -1) that can take the
// focus, wrapping around; `from` itself when no other can, null when it
// cannot either.
Widget Next(Widget shell, Widget from, int direction) {
  const std::vector<Widget> order = FocusOrder(shell);
  const long count = static_cast<long>(order.size());
  if (count == 0) return nullptr;
  long at = direction > 0 ? -1 : count;
  for (long i = 0; i < count; ++i)
    if (order[static_cast<size_t>(i)] == from) at = i;
  for (long step = 1; step <= count; ++step) {
    const long i = ((at + direction * step) % count + count) % count;
    Widget w = order[static_cast<size_t>(i)];
    if (w != from && Eligible(w)) return w;
  }
  return from && Eligible(from) ? from : nullptr;
}

Widget FirstManagedChild(Widget shell) {
  auto composite = reinterpret_cast<CompositeWidget>(shell);
  for (Cardinal i = 0; i < composite->composite.num_children; ++i)
    if (XtIsManaged(composite->composite.children[i])) return composite->composite.children[i];
  return nullptr;
}

// A focused widget shows it when it paints: a Text with its caret, the
// others through their expose.
void Repaint(Widget w) {
  if (!XtIsRealized(w) || w->core.being_destroyed || XtIsSubclass(w, textWidgetClass)) return;
  XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
}

void FocusDestroyed(Widget, XtPointer, XtPointer);

// Gives the focus to w (null: to none, and the shell's keys go where they
// went without traversal).
void SetFocus(Widget shell, Widget w) {
  Record* r = RecordOf(shell);
  if (r == nullptr) return;
  Widget old = r->traversal_focus;
  r->traversal_focus = w;
  if (old && old != w && !old->core.being_destroyed) {
    XtRemoveCallback(old, XtNdestroyCallback, FocusDestroyed, shell);
    Repaint(old);
  }
  XtSetKeyboardFocus(shell, w ? w : FirstManagedChild(shell));
  if (w && w != old) {
    // After the Intrinsics' own destroy callback of the focus, so that the
    // focus handed on is the last word.
    XtAddCallback(w, XtNdestroyCallback, FocusDestroyed, shell);
    Repaint(w);
  }
}

void FocusDestroyed(Widget w, XtPointer client_data, XtPointer) {
  auto shell = static_cast<Widget>(client_data);
  Record* r = RecordOf(shell);
  if (shell->core.being_destroyed || r == nullptr || r->traversal_focus != w) return;
  SetFocus(shell, Next(shell, w, 1));
}

// In an editable Text of more than one line, Tab is a character.
bool TabInserts(Widget w) {
  if (!XtIsSubclass(w, textWidgetClass)) return false;
  KivTextEditType mode = KivEditModeRead;
  XtVaGetValues(w, XtNeditType, &mode, nullptr);
  return mode == KivEditModeEdit && !kiv::text::IsOneLine(w);
}

void Call(Widget w, const char* action, XEvent* event, const char* parameter = nullptr) {
  String params[] = {const_cast<char*>(parameter)};
  XtCallActionProc(w, action, event, params, parameter ? 1 : 0);
}

// The keys that operate the focused widget; true when the key was one.
bool Operate(Widget w, XEvent* event, KeySym sym) {
  const bool press = sym == XK_space || sym == XK_Return || sym == XK_KP_Enter;
  if (XtIsSubclass(w, menuButtonWidgetClass)) {
    if (!press && sym != XK_Down && sym != XK_KP_Down) return false;
    Call(w, "PopupMenu", event, "keyboard");
    return true;
  }
  if (XtIsSubclass(w, commandWidgetClass)) {
    if (!press) return false;
    if (XtIsSubclass(w, toggleWidgetClass)) {
      Call(w, "toggle", event);
      Call(w, "notify", event);
    } else if (XtIsSubclass(w, repeaterWidgetClass)) {
      Call(w, "set", event);
      Call(w, "start", event);
      Call(w, "stop", event);
      Call(w, "unset", event);
    } else {
      Call(w, "set", event);
      Call(w, "notify", event);
      Call(w, "unset", event);
    }
    return true;
  }
  if (XtIsSubclass(w, scrollbarWidgetClass)) {
    const char* step = nullptr;
    switch (sym) {
      case XK_Up:
      case XK_Left: step = "Back"; break;
      case XK_Down:
      case XK_Right: step = "Forward"; break;
      case XK_Prior: step = "PageBack"; break;
      case XK_Next: step = "PageForward"; break;
      case XK_Home: step = "Start"; break;
      case XK_End: step = "End"; break;
      default: return false;
    }
    Call(w, "KeyScroll", event, step);
    return true;
  }
  return false;
}

// Keys reach the focused widget here first.
void OnKey(Widget w, XtPointer, XEvent* event, Boolean* continue_to_dispatch) {
  Widget shell = TraversalShell(w);
  if (shell == nullptr || event->type != KeyPress) return;
  Record* r = RecordOf(shell);
  if (r == nullptr || r->traversal_focus != w) return;
  KeySym sym = NoSymbol;
  char text[8];
  XLookupString(&event->xkey, text, sizeof text, &sym, nullptr);
  const unsigned state = event->xkey.state;
  const bool shift = state & ShiftMask, control = state & ControlMask, meta = state & Mod1Mask;
  if (!meta && (sym == XK_ISO_Left_Tab || (sym == XK_Tab && shift))) {
    SetFocus(shell, Next(shell, w, -1));
  } else if (!meta && sym == XK_Tab && (control || !TabInserts(w))) {
    SetFocus(shell, Next(shell, w, 1));
  } else if (!Operate(w, event, sym)) {
    return;
  }
  *continue_to_dispatch = False;
}

// The focus follows a click on a widget that can take it.
void OnClick(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (event->type != ButtonPress || event->xbutton.button > Button3) return;
  Widget shell = TraversalShell(w);
  if (shell && Eligible(w)) SetFocus(shell, w);
}

// A List shows the focus with a line drawn after each of its exposures.
void OnExpose(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (event->type == Expose && event->xexpose.count == 0) kiv::focus::DrawFocusLine(w, 0);
}

void Install(Widget w) {
  XtInsertRawEventHandler(w, KeyPressMask, False, OnKey, nullptr, XtListHead);
  XtInsertRawEventHandler(w, ButtonPressMask, False, OnClick, nullptr, XtListHead);
  if (XtIsSubclass(w, listWidgetClass))
    XtInsertRawEventHandler(w, ExposureMask, False, OnExpose, nullptr, XtListTail);
}

// The shell's window takes the keys, so that they reach the focus wherever
// the pointer is.
void TakeKeys(Widget, XtPointer, XEvent*, Boolean*) {}

}  // namespace

bool kiv::focus::IsFocused(Widget w) {
  Widget shell = TraversalShell(w);
  Record* r = shell ? RecordOf(shell) : nullptr;
  return r && r->traversal_focus == w;
}

void kiv::focus::DrawFocusLine(Widget w, int inset) {
  if (!XtIsRealized(w) || !IsFocused(w)) return;
  const int width = w->core.width - 2 * inset - 1, height = w->core.height - 2 * inset - 1;
  if (width < 0 || height < 0) return;
  Pixel foreground = 0;
  XtVaGetValues(w, XtNforeground, &foreground, nullptr);
  GC gc = kiv::GetForegroundGC(w, foreground);
  XDrawRectangle(XtDisplay(w), XtWindow(w), gc, inset, inset, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
  kiv::ReleaseGC(w, gc);
}

bool kiv::focus::Take(Widget w) {
  Widget shell = TraversalShell(w);
  if (shell == nullptr || !Eligible(w)) return false;
  SetFocus(shell, w);
  return true;
}

void kiv::focus::WidgetRealized(Widget w) {
  // A shell that takes traversal later installs them on what it has then.
  if (IsFocusClass(w) && TraversalShell(w)) Install(w);
}

void kiv::focus::EligibilityChanged(Widget w) {
  Widget shell = TraversalShell(w);
  Record* r = shell ? RecordOf(shell) : nullptr;
  if (r == nullptr) return;
  if (r->traversal_focus == w && !Eligible(w)) {
    SetFocus(shell, Next(shell, w, 1));
  } else if (r->traversal_focus == nullptr && Eligible(w)) {
    SetFocus(shell, w);
  }
}

void kiv::focus::ShellChanged(Widget shell) {
  Record* r = RecordOf(shell);
  if (r == nullptr) return;
  if (!KivVendorShellTraversal(shell)) {
    if (r->traversal_focus) SetFocus(shell, nullptr);
    return;
  }
  XtAddEventHandler(shell, KeyPressMask, False, TakeKeys, nullptr);
  // Widgets realized before traversal was asked for.
  for (Widget w : FocusOrder(shell))
    if (XtIsRealized(w)) Install(w);
  Widget focus = r->traversal_focus;
  if (focus == nullptr || !Eligible(focus)) focus = Next(shell, focus, 1);
  SetFocus(shell, focus);
}
