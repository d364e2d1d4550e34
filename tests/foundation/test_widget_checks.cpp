// SPDX-License-Identifier: MIT
// The exported functions that take a widget of one class: handed a null
// widget or one of another class, each warns in the one form and does
// nothing.
#include "KivTest.h"

#include <kiv/Form.h>
#include <kiv/Scrollbar.h>
#include <kiv/Simple.h>
#include <kiv/ThreeD.h>
#include <kiv/Toggle.h>
#include <kiv/VendorShell.h>
#include <kiv/Viewport.h>

#include <string>

namespace {

struct CheckedFunction {
  const char* name;
  const char* class_name;  // the class the function takes
  void (*call)(Widget);
};

XColor g_color;

const CheckedFunction kFunctions[] = {
    {"KivFormDoLayout", "Form", [](Widget w) { KivFormDoLayout(w, True); }},
    {"KivScrollbarSetThumb", "Scrollbar", [](Widget w) { KivScrollbarSetThumb(w, 0.5f, 0.5f); }},
    {"KivViewportSetLocation", "Viewport", [](Widget w) { KivViewportSetLocation(w, 0.5f, 0.5f); }},
    {"KivViewportSetCoordinates", "Viewport", [](Widget w) { KivViewportSetCoordinates(w, 1, 1); }},
    {"KivVendorShellExtResize", "VendorShell", [](Widget w) { KivVendorShellExtResize(w); }},
    {"KivelComputeTopShadowRGB", "ThreeD", [](Widget w) { KivelComputeTopShadowRGB(w, &g_color); }},
    {"KivelComputeBottomShadowRGB", "ThreeD",
     [](Widget w) { KivelComputeBottomShadowRGB(w, &g_color); }},
    {"KivToggleChangeRadioGroup", "Toggle",
     [](Widget w) { KivToggleChangeRadioGroup(w, nullptr); }},
    {"KivToggleGetCurrent", "Toggle", [](Widget w) { EXPECT_EQ(KivToggleGetCurrent(w), nullptr); }},
    {"KivToggleSetCurrent", "Toggle", [](Widget w) { KivToggleSetCurrent(w, nullptr); }},
    {"KivToggleUnsetCurrent", "Toggle", [](Widget w) { KivToggleUnsetCurrent(w); }},
};

class WidgetCheck : public kivtest::XTest, public ::testing::WithParamInterface<CheckedFunction> {};

TEST_P(WidgetCheck, NullOrAnotherClassWarnsAndDoesNothing) {
  const CheckedFunction& f = GetParam();
  const kivtest::Message expected{
      "wrongClass", f.name, "KivWarning",
      std::string(f.name) + ": the widget is not a " + f.class_name + " widget."};
  Widget simple =
      XtVaCreateWidget("simple", simpleWidgetClass, top_, XtNwidth, 10, XtNheight, 10, nullptr);
  for (Widget w : {Widget{nullptr}, simple}) {
    SCOPED_TRACE(w ? "a Simple widget" : "null");
    ClearMessages();
    g_color.red = g_color.green = g_color.blue = 999;
    f.call(w);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], expected);
    EXPECT_EQ(simple->core.width, 10);
    EXPECT_EQ(simple->core.height, 10);
    if (std::string(f.class_name) == "ThreeD")
      EXPECT_EQ(g_color.red + g_color.green + g_color.blue, 0)
          << "a colour of another class is black";
  }
}

INSTANTIATE_TEST_SUITE_P(ExportedFunctions, WidgetCheck, ::testing::ValuesIn(kFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
