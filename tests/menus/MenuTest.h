// SPDX-License-Identifier: MIT
// The fixture of the menu tests: a SimpleMenu on a white background with
// entries whose frames are drawn in colours of their own (red top shadow,
// blue bottom shadow), callbacks that count their calls, and helpers to pop
// the menu up and to read its pixels.
#pragma once

#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <kiv/SimpleMenuP.h>
#include <kiv/SmeBSBP.h>
#include <kiv/SmeLineP.h>

#include <map>
#include <string>
#include <vector>

namespace menutest {

class MenuTest : public kivtest::XTest {
 protected:
  void SetUp() override {
    XTest::SetUp();
    white_ = NamedPixel("white");
    black_ = NamedPixel("black");
    red_ = NamedPixel("red");
    blue_ = NamedPixel("blue");
  }

  // A menu named "menu" under top_, white, with `args` added.
  Widget MakeMenu(std::vector<Arg> args = {}, const char* name = "menu", Widget parent = nullptr) {
    args.insert(args.begin(), Arg{const_cast<char*>(XtNbackground), static_cast<XtArgVal>(white_)});
    return XtCreatePopupShell(name, simpleMenuWidgetClass, parent ? parent : top_, args.data(),
                              static_cast<Cardinal>(args.size()));
  }

  // A SmeBSB entry in black on the menu's white, its frame red over blue;
  // its callback counts into calls_[name].
  Widget MakeEntry(Widget menu, const char* name, std::vector<Arg> args = {}) {
    auto add = [&](const char* resource, XtArgVal value) {
      args.insert(args.begin(), Arg{const_cast<char*>(resource), value});
    };
    add(XtNforeground, static_cast<XtArgVal>(black_));
    add("beNiceToColormap", False);
    add("topShadowPixel", static_cast<XtArgVal>(red_));
    add("bottomShadowPixel", static_cast<XtArgVal>(blue_));
    Widget entry = XtCreateManagedWidget(name, smeBSBObjectClass, menu, args.data(),
                                         static_cast<Cardinal>(args.size()));
    XtAddCallback(entry, XtNcallback, Count, this);
    return entry;
  }

  static void Count(Widget w, XtPointer self, XtPointer) {
    ++static_cast<MenuTest*>(self)->calls_[XtName(w)];
  }

  int Calls(const char* name) { return calls_.count(name) ? calls_[name] : 0; }
  int TotalCalls() {
    int total = 0;
    for (auto& [name, n] : calls_) total += n;
    return total;
  }

  // Pops the menu up spring-loaded at (x, y) of the root and waits until it
  // is viewable.
  void PopupAt(Widget menu, int x, int y) {
    XtRealizeWidget(menu);
    XtVaSetValues(menu, XtNx, x, XtNy, y, nullptr);
    XtPopupSpringLoaded(menu);
    ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
    ProcessPending();
  }

  // Whether another client can take the pointer: not while a menu holds it.
  bool PointerIsGrabbed() {
    Display* other = XOpenDisplay(kivtest::TestDisplayName().c_str());
    int result = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XCloseDisplay(other);
    return result == AlreadyGrabbed;
  }

  bool IsShown(Widget w) {
    XWindowAttributes a;
    return XtIsRealized(w) && XGetWindowAttributes(dpy_, XtWindow(w), &a) &&
           a.map_state == IsViewable;
  }

  // The pixel of the menu's window at an entry's (x, y).
  unsigned long EntryPixel(Widget entry, int x, int y) {
    return PixelAt(XtParent(entry), x, entry->core.y + y);
  }

  // Moves the pointer onto the middle row of an entry.
  void PointAt(Widget entry, int x = 10) {
    MovePointer(XtParent(entry), x, entry->core.y + entry->core.height / 2);
  }

  void CallClassMethod(Widget entry, KivSmeProc SmeClassPart::*method) {
    (reinterpret_cast<SmeObjectClass>(XtClass(entry))->sme_class.*method)(entry);
    ProcessPending();
  }

  std::map<std::string, int> calls_;
  unsigned long white_ = 0, black_ = 0, red_ = 0, blue_ = 0;
};

}  // namespace menutest
