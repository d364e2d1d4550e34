// SPDX-License-Identifier: MIT
// The X display a benchmark program opens: the one CTest allotted to the
// smoke run (CTEST_RESOURCE_GROUP_0_DISPLAYS reads "id:N,slots:1": display
// :N), else $DISPLAY.  A display that cannot be opened ends the program.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Shell.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// ":N" for the display CTest allotted, "" (meaning $DISPLAY) outside CTest.
inline std::string AllottedDisplayName() {
  if (const char* allotted = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS")) {
    const std::string s = allotted;
    const std::size_t id = s.find("id:");
    if (id != std::string::npos) return ":" + s.substr(id + 3, s.find(',', id) - id - 3);
  }
  return "";
}

inline Display* OpenDisplay(const char* program, XtAppContext* app_out = nullptr) {
  const std::string name = AllottedDisplayName();
  static std::string arg0;
  arg0 = program;
  static char* argv[] = {arg0.data(), nullptr};
  int argc = 1;
  XtToolkitInitialize();
  XtAppContext app = XtCreateApplicationContext();
  Display* dpy = XtOpenDisplay(app, name.empty() ? nullptr : name.c_str(), "bench", "Bench",
                               nullptr, 0, &argc, argv);
  if (dpy == nullptr) {
    std::fprintf(stderr, "%s: cannot open the X display\n", program);
    std::exit(1);
  }
  if (app_out) *app_out = app;
  return dpy;
}

// The program's application shell on that display, made on the first call.
inline Widget SessionShell(const char* program, XtAppContext* app_out) {
  static Widget shell = XtAppCreateShell("bench", "Bench", applicationShellWidgetClass,
                                         OpenDisplay(program, app_out), nullptr, 0);
  return shell;
}

}  // namespace bench
