// SPDX-License-Identifier: MIT
// The display of the widget benchmarks: the X server CTest allots to the
// smoke run, else $DISPLAY; and a drain that waits until the server has
// handled every request and the event queue is empty, which is where a
// workload that draws is done.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/keysym.h>

#include <malloc.h>

#include <cstddef>

#include "BenchDisplay.h"

namespace bench {

struct XSession {
  XtAppContext app;
  Display* dpy;
};

inline XSession& Session(const char* program) {
  static XSession session = [program] {
    XSession s{};
    s.dpy = OpenDisplay(program, &s.app);
    return s;
  }();
  return session;
}

// Bytes of the heap in use, large blocks included.
inline std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

inline Widget NewShell(const XSession& s) {
  return XtVaAppCreateShell("bench", "Bench", applicationShellWidgetClass, s.dpy, nullptr);
}

// Until the server has executed the drawing that handling the events sent:
// another round trip only when handling them sent requests.
inline void Drain(const XSession& s) {
  for (bool sent = true; sent;) {
    XSync(s.dpy, False);
    const unsigned long next = NextRequest(s.dpy);
    while (XtAppPending(s.app)) XtAppProcessEvent(s.app, XtIMAll);
    sent = NextRequest(s.dpy) != next;
  }
}

// As an idle event loop: the pending events, then the work procedures
// (which the Intrinsics run while waiting for input; a timer a millisecond
// away ends the wait should nothing come), then what they sent.
inline void RunIdle(const XSession& s) {
  Drain(s);
  bool fired = false;
  const XtIntervalId timer = XtAppAddTimeOut(
      s.app, 1, [](XtPointer fired, XtIntervalId*) { *static_cast<bool*>(fired) = true; }, &fired);
  XtAppProcessEvent(s.app, XtIMAll);
  if (!fired) XtRemoveTimeOut(timer);
  Drain(s);
}

// Types n keys into `text` as a user types them, each dispatched through
// the translations: lines of 63 characters and a Return, the characters
// letters, with a space every `word` keys when `word` is above 0.
inline void TypeKeys(const XSession& s, Widget text, int n, int word = 0) {
  XKeyEvent key{};
  key.type = KeyPress;
  key.display = s.dpy;
  key.window = XtWindow(text);
  key.root = DefaultRootWindow(s.dpy);
  key.same_screen = True;
  const KeyCode letter = XKeysymToKeycode(s.dpy, XK_a);
  const KeyCode space = XKeysymToKeycode(s.dpy, XK_space);
  const KeyCode newline = XKeysymToKeycode(s.dpy, XK_Return);
  for (int i = 0; i < n; ++i) {
    key.keycode = i % 64 == 63 ? newline : word > 0 && i % word == word - 1 ? space : letter;
    key.time = static_cast<Time>(i + 1);
    XEvent event;
    event.xkey = key;
    XtDispatchEvent(&event);
  }
}

}  // namespace bench
