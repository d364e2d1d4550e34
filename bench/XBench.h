// SPDX-License-Identifier: MIT
// The display of the widget benchmarks: the X server CTest allots to the
// smoke run, else $DISPLAY; and a drain that waits until the server has
// handled every request and the event queue is empty, which is where a
// workload that draws is done.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Shell.h>

#include "BenchDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

struct XSession {
  XtAppContext app;
  Display* dpy;
};

inline XSession& Session(const char* program) {
  static XSession session = [program] {
    const std::string name = AllottedDisplayName();
    static char arg0[64];
    std::snprintf(arg0, sizeof arg0, "%s", program);
    static char* argv[] = {arg0, nullptr};
    int argc = 1;
    XtToolkitInitialize();
    XSession s{XtCreateApplicationContext(), nullptr};
    s.dpy = XtOpenDisplay(s.app, name.empty() ? nullptr : name.c_str(), program, "Bench", nullptr,
                          0, &argc, argv);
    if (!s.dpy) {
      std::fprintf(stderr, "%s: cannot open the X display\n", program);
      std::exit(1);
    }
    return s;
  }();
  return session;
}

inline Widget NewShell(const XSession& s) {
  return XtVaAppCreateShell("bench", "Bench", applicationShellWidgetClass, s.dpy, nullptr);
}

// Until the server has executed the drawing that handling the events sent.
inline void Drain(const XSession& s) {
  for (bool handled = true; handled;) {
    XSync(s.dpy, False);
    handled = false;
    while (XtAppPending(s.app)) {
      XtAppProcessEvent(s.app, XtIMAll);
      handled = true;
    }
  }
}

}  // namespace bench
