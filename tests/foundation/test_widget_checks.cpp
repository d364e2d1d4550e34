// SPDX-License-Identifier: MIT
// The exported functions that take a widget of one class: handed a null
// widget or one of another class, each warns in the one form and does
// nothing.
#include "KivTest.h"

#include <kiv/Dialog.h>
#include <kiv/Form.h>
#include <kiv/List.h>
#include <kiv/Paned.h>
#include <kiv/Scrollbar.h>
#include <kiv/Simple.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeThreeD.h>
#include <kiv/Text.h>
#include <kiv/TextSink.h>
#include <kiv/ThreeD.h>
#include <kiv/Toggle.h>
#include <kiv/Tree.h>
#include <kiv/VendorShell.h>
#include <kiv/Viewport.h>

#include <string>

namespace {

// One row for each exported function: how to call it on a given widget, and what its warning must
// say.
struct CheckedFunction {
  // Also used as the type field of the warning, the start of its text and the name of the test
  // case, so it must match the function exactly.
  const char* name;
  const char* class_name;  // the class the function takes (or its parent's)
  // A plain function pointer, so the lambdas cannot capture anything; values shared with the test
  // body have to be globals.
  void (*call)(Widget);
  // Switches the expected wording from "not a Paned widget" to "not a child of a Paned widget".
  bool takes_child = false;  // a child of class_name (a pane)
};

// Set to a non-black value before each call and inspected afterwards for the functions that
// compute a shadow colour.
XColor g_color;
int g_min = -1, g_max = -1;

// Arguments other than the widget are mere fillers. Where a function returns a value or fills in
// results, the row also checks the neutral answer a caller gets after a refusal. A new exported
// function with a class check needs a row here.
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
    {"KivSme3dComputeTopShadowRGB", "SmeThreeD",
     [](Widget w) { KivSme3dComputeTopShadowRGB(w, &g_color); }},
    {"KivSme3dComputeBottomShadowRGB", "SmeThreeD",
     [](Widget w) { KivSme3dComputeBottomShadowRGB(w, &g_color); }},
    {"KivListChange", "List", [](Widget w) { KivListChange(w, nullptr, 0, 0, True); }},
    {"KivListHighlight", "List", [](Widget w) { KivListHighlight(w, 0); }},
    {"KivListUnhighlight", "List", [](Widget w) { KivListUnhighlight(w); }},
    {"KivListShowCurrent", "List",
     [](Widget w) {
       KivListItemInfo* info = KivListShowCurrent(w);
       // A failed assertion leaves only this lambda; the test body goes on to check the warning.
       ASSERT_NE(info, nullptr);
       EXPECT_EQ(info->list_index, KIV_LIST_NONE);
       EXPECT_STREQ(info->string, "");
       // The record is allocated even when the widget is refused, so callers can read and free the
       // result without a special case.
       XtFree(reinterpret_cast<char*>(info));
     }},
    {"KivSimpleMenuGetActiveEntry", "SimpleMenu",
     [](Widget w) { EXPECT_EQ(KivSimpleMenuGetActiveEntry(w), nullptr); }},
    {"KivSimpleMenuClearActiveEntry", "SimpleMenu",
     [](Widget w) { KivSimpleMenuClearActiveEntry(w); }},
    {"KivDialogAddButton", "Dialog",
     [](Widget w) { KivDialogAddButton(w, const_cast<char*>("ok"), nullptr, nullptr); }},
    {"KivDialogGetValueString", "Dialog",
     [](Widget w) { EXPECT_EQ(KivDialogGetValueString(w), nullptr); }},
    {"KivTreeForceLayout", "Tree", [](Widget w) { KivTreeForceLayout(w); }},
    {"KivPanedSetRefigureMode", "Paned", [](Widget w) { KivPanedSetRefigureMode(w, False); }},
    {"KivPanedGetNumSub", "Paned", [](Widget w) { EXPECT_EQ(KivPanedGetNumSub(w), 0); }},
    {"KivPanedSetMinMax", "Paned", [](Widget w) { KivPanedSetMinMax(w, 5, 50); }, true},
    {"KivPanedGetMinMax", "Paned",
     [](Widget w) {
       // The starting value must survive: a refused call leaves both outputs untouched, whereas
       // KivTextGetSelectionPos below overwrites its outputs with 0.
       g_min = g_max = -1;
       KivPanedGetMinMax(w, &g_min, &g_max);
       EXPECT_EQ(g_min, -1);
       EXPECT_EQ(g_max, -1);
     },
     true},
    {"KivPanedAllowResize", "Paned", [](Widget w) { KivPanedAllowResize(w, True); }, true},
    {"KivTextDisplay", "Text", [](Widget w) { KivTextDisplay(w); }},
    {"KivTextDisableRedisplay", "Text", [](Widget w) { KivTextDisableRedisplay(w); }},
    {"KivTextEnableRedisplay", "Text", [](Widget w) { KivTextEnableRedisplay(w); }},
    {"KivTextTopPosition", "Text", [](Widget w) { EXPECT_EQ(KivTextTopPosition(w), 0); }},
    {"KivTextSetSource", "Text", [](Widget w) { KivTextSetSource(w, nullptr, 0); }},
    {"KivTextGetSource", "Text", [](Widget w) { EXPECT_EQ(KivTextGetSource(w), nullptr); }},
    {"KivTextInvalidate", "Text", [](Widget w) { KivTextInvalidate(w, 0, 1); }},
    {"KivTextDisplayCaret", "Text", [](Widget w) { KivTextDisplayCaret(w, False); }},
    {"KivTextSetInsertionPoint", "Text", [](Widget w) { KivTextSetInsertionPoint(w, 1); }},
    {"KivTextGetInsertionPoint", "Text",
     [](Widget w) { EXPECT_EQ(KivTextGetInsertionPoint(w), 0); }},
    {"KivTextReplace", "Text",
     [](Widget w) {
       // A well-formed block of one character, so that the error comes from the widget and not
       // from the text.
       KivTextBlock block{0, 1, const_cast<char*>("x"), KivFmt8Bit};
       EXPECT_EQ(KivTextReplace(w, 0, 0, &block), KivEditError);
     }},
    {"KivTextSearch", "Text",
     [](Widget w) {
       KivTextBlock block{0, 1, const_cast<char*>("x"), KivFmt8Bit};
       EXPECT_EQ(KivTextSearch(w, KivScanRight, &block), KivTextSearchError);
     }},
    {"KivTextSetSelection", "Text", [](Widget w) { KivTextSetSelection(w, 0, 1); }},
    {"KivTextUnsetSelection", "Text", [](Widget w) { KivTextUnsetSelection(w); }},
    {"KivTextSetSelectionArray", "Text", [](Widget w) { KivTextSetSelectionArray(w, nullptr); }},
    {"KivTextGetSelectionPos", "Text",
     [](Widget w) {
       // Starting at -1 shows that both zeros were really written by the call.
       KivTextPosition left = -1, right = -1;
       KivTextGetSelectionPos(w, &left, &right);
       EXPECT_EQ(left, 0);
       EXPECT_EQ(right, 0);
     }},
    // A sink entry point handed something else answers as a sink that draws
    // nothing and measures zero.
    {"KivTextSinkDisplayText", "TextSink",
     [](Widget w) { KivTextSinkDisplayText(w, 0, 0, 0, 5, False); }},
    {"KivTextSinkInsertCursor", "TextSink",
     [](Widget w) { KivTextSinkInsertCursor(w, 0, 0, KivInsertOn); }},
    {"KivTextSinkClearToBackground", "TextSink",
     [](Widget w) { KivTextSinkClearToBackground(w, 0, 0, 5, 5); }},
    {"KivTextSinkFindPosition", "TextSink",
     [](Widget w) {
       KivTextPosition pos = -1;
       int width = -1, height = -1;
       KivTextSinkFindPosition(w, 3, 0, 100, False, &pos, &width, &height);
       // With nothing to measure, the search ends where it began, at position 3, with no width and
       // no height.
       EXPECT_EQ(pos, 3);
       EXPECT_EQ(width, 0);
       EXPECT_EQ(height, 0);
     }},
    {"KivTextSinkFindDistance", "TextSink",
     [](Widget w) {
       KivTextPosition pos = -1;
       int width = -1, height = -1;
       KivTextSinkFindDistance(w, 3, 0, 5, &width, &pos, &height);
       EXPECT_EQ(width, 0);
       EXPECT_EQ(height, 0);
     }},
    {"KivTextSinkResolve", "TextSink",
     [](Widget w) {
       // Here too the answer is the position passed in, 4, whatever the distance of 10 would reach
       // in a real sink.
       KivTextPosition pos = -1;
       KivTextSinkResolve(w, 4, 0, 10, &pos);
       EXPECT_EQ(pos, 4);
     }},
    {"KivTextSinkMaxLines", "TextSink",
     [](Widget w) { EXPECT_EQ(KivTextSinkMaxLines(w, 100), 0); }},
    {"KivTextSinkMaxHeight", "TextSink",
     [](Widget w) { EXPECT_EQ(KivTextSinkMaxHeight(w, 3), 0); }},
    {"KivTextSinkSetTabs", "TextSink",
     [](Widget w) {
       int tabs[] = {8, 16};
       KivTextSinkSetTabs(w, 2, tabs);
     }},
    {"KivTextSinkGetCursorBounds", "TextSink",
     [](Widget w) {
       // Filled with other values first, so an empty width and height can only come from the call.
       XRectangle rect{1, 2, 3, 4};
       KivTextSinkGetCursorBounds(w, &rect);
       EXPECT_EQ(rect.width, 0);
       EXPECT_EQ(rect.height, 0);
     }},
};

using WidgetCheckTest = kivtest::XTest;
// XTest is already a GoogleTest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base class.
class WidgetCheck : public kivtest::XTest, public ::testing::WithParamInterface<CheckedFunction> {};

TEST_P(WidgetCheck, NullOrAnotherClassWarnsAndDoesNothing) {
  const CheckedFunction& f = GetParam();
  // For KivListChange the text becomes "KivListChange: the widget is not a List widget." and for
  // KivPanedSetMinMax "KivPanedSetMinMax: the widget is not a child of a Paned widget."
  const kivtest::Message expected{"wrongClass", f.name, "KivWarning",
                                  std::string(f.name) + ": the widget is not a " +
                                      (f.takes_child ? "child of a " : "") + f.class_name +
                                      " widget."};
  // Simple is none of the classes named in the table, and its parent is a shell, not a Paned, so
  // the rows that check the parent refuse it as well.
  Widget simple =
      XtVaCreateWidget("simple", simpleWidgetClass, top_, XtNwidth, 10, XtNheight, 10, nullptr);
  // The null is typed as Widget so that both entries of the list have the same type.
  for (Widget w : {Widget{nullptr}, simple}) {
    SCOPED_TRACE(w ? "a Simple widget" : "null");
    // Drops what the previous round recorded, so the single warning asserted below belongs to this
    // call.
    ClearMessages();
    g_color.red = g_color.green = g_color.blue = 999;
    f.call(w);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], expected);
    // The refused widget must come through unchanged; its size is used as the sign of that.
    EXPECT_EQ(simple->core.width, 10);
    EXPECT_EQ(simple->core.height, 10);
    // Applies to the four shadow colour functions, which do write a result when they refuse. The
    // components are unsigned, so a sum of 0 means each one is 0, while an untouched colour would
    // give 2997.
    if (std::string(f.name).find("ShadowRGB") != std::string::npos)
      EXPECT_EQ(g_color.red + g_color.green + g_color.blue, 0)
          << "a colour of another class is black";
  }
}

// The function names double as case names, which works because they are unique and contain only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(ExportedFunctions, WidgetCheck, ::testing::ValuesIn(kFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A pane is checked by its parent: a child of a Paned passes, the Paned
// itself does not.
TEST_F(WidgetCheckTest, APaneIsAChildOfAPaned) {
  Widget paned = XtVaCreateManagedWidget("paned", panedWidgetClass, top_, nullptr);
  Widget pane = XtVaCreateManagedWidget("pane", simpleWidgetClass, paned, XtNwidth, 20, XtNheight,
                                        20, nullptr);
  // Limits start at -1 so that a result of 0 or more shows the accepted call filled them in.
  int min = -1, max = -1;
  KivPanedGetMinMax(pane, &min, &max);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_GE(min, 0);
  // The Paned's own parent is the top shell, so it fails the very check that its child passed.
  KivPanedGetMinMax(paned, &min, &max);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0].text, "KivPanedGetMinMax: the widget is not a child of a Paned widget.");
  KivPanedSetRefigureMode(paned, True);  // the Paned itself passes its own check
  // Still the one warning from the call before: this function checks the widget itself and not its
  // parent, so the Paned is accepted.
  EXPECT_EQ(Warnings().size(), 1u);
}

}  // namespace
