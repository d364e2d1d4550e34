// SPDX-License-Identifier: MIT
// The fixture of the push-button tests: buttons in a plain Composite with
// fixed geometry, in colours that tell every part of a button apart.
#pragma once

#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <X11/Composite.h>
#include <kiv/CommandP.h>

#include <string>
#include <vector>

namespace kivtest {

class ButtonTest : public HolderTest {
 protected:
  void SetUp() override {
    HolderTest::SetUp();
    top_shadow_ = red_;
    bottom_shadow_ = blue_;
  }
  std::pair<Dimension, Dimension> HolderSize() const override { return {400, 120}; }

  // A 60x30 button with an empty label at (x, 10): white background, black
  // foreground, a red top and a blue bottom shadow, each 2 pixels wide.
  Widget MakeButton(WidgetClass wc, const char* name, std::vector<Arg> args = {}, int x = 10) {
    auto add = [&](const char* resource, XtArgVal value) {
      args.insert(args.begin(), Arg{const_cast<char*>(resource), value});
    };
    add(XtNx, x);
    add(XtNy, 10);
    add(XtNwidth, 60);
    add(XtNheight, 30);
    add(XtNlabel, reinterpret_cast<XtArgVal>(""));
    add(XtNbackground, static_cast<XtArgVal>(white_));
    add(XtNforeground, static_cast<XtArgVal>(black_));
    add("beNiceToColormap", False);
    add("topShadowPixel", static_cast<XtArgVal>(top_shadow_));
    add("bottomShadowPixel", static_cast<XtArgVal>(bottom_shadow_));
    return XtCreateManagedWidget(name, wc, holder_, args.data(),
                                 static_cast<Cardinal>(args.size()));
  }

  static CommandWidget AsCommand(Widget w) { return reinterpret_cast<CommandWidget>(w); }

  // What the pixels of a 60x30 button with 2-pixel shadow and ring show.
  unsigned long LeftBand(Widget w) { return PixelAt(w, 0, 15); }
  unsigned long Ring(Widget w) { return PixelAt(w, 3, 15); }
  unsigned long Inside(Widget w) { return PixelAt(w, 10, 6); }

  // Invokes an action by name with parameters.
  void Act(Widget w, const char* action, std::vector<const char*> params = {}) {
    std::vector<String> p;
    for (const char* s : params) p.push_back(const_cast<char*>(s));
    XtCallActionProc(w, action, nullptr, p.data(), static_cast<Cardinal>(p.size()));
    ProcessPending();
  }

  unsigned long top_shadow_ = 0, bottom_shadow_ = 0;
};

}  // namespace kivtest
