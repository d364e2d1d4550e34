// SPDX-License-Identifier: MIT
// The gallery's window as the screenshot shows it: every class of the
// library appears in it, the popups are up over the room kept for them, and
// the window fits a 1920x1080 screen.
#include "KivTest.h"

#include <X11/Shell.h>
#include <kiv/MultiSink.h>
#include <kiv/MultiSrc.h>
#include <kiv/Registry.h>
#include <kiv/SimpleMenu.h>
#include <kiv/TextSink.h>
#include <kiv/TextSrc.h>
#include <kiv/VendorShell.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GalleryWindow.h"

namespace {

// The gallery's own resources, for this test's application class.
class GalleryTest : public kivtest::XTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    std::vector<std::string> lines;
    for (const char* const* line = kGalleryFallbacks; *line; ++line) {
      std::string text = *line;
      if (text.rfind("Gallery", 0) == 0) text.replace(0, 7, "KivTest");
      lines.push_back(text);
    }
    return lines;
  }

  void Show() {
    MakeGalleryWindow(top_);
    ProcessPending();
    ShowGalleryPopups(app_, true);
    ProcessPending();
    objects_ = GalleryObjects(top_);
  }
  bool HasObjectOf(WidgetClass wc, bool subclasses) const {
    return std::any_of(objects_.begin(), objects_.end(), [&](Widget w) {
      return subclasses ? XtIsSubclass(w, wc) : XtClass(w) == wc;
    });
  }
  std::vector<Widget> objects_;
};

// The international text needs the UTF-8 locale of the font-set tests.
using GalleryInUtf8 = kivtest::InUtf8Locale<GalleryTest>;

TEST_F(GalleryInUtf8, ShowsEveryClassOfTheLibrary) {
  Show();
  // The Intrinsics' rows of the registry.
  const WidgetClass intrinsics[] = {
      applicationShellWidgetClass,
      compositeWidgetClass,
      constraintWidgetClass,
      widgetClass,
      objectClass,
      overrideShellWidgetClass,
      rectObjClass,
      shellWidgetClass,
      topLevelShellWidgetClass,
      transientShellWidgetClass,
      wmShellWidgetClass,
  };
  // Bases an application meets only through their subclasses: every shell
  // of the window but the menus is a vendor shell of this library.
  const WidgetClass bases[] = {textSrcObjectClass, textSinkObjectClass, vendorShellWidgetClass};
  std::vector<std::string> missing;
  for (int i = 0; i < KivWidgetCount; ++i) {
    const WidgetClass wc = *KivWidgetArray[i].widget_class_ptr;
    if (std::find(std::begin(intrinsics), std::end(intrinsics), wc) != std::end(intrinsics))
      continue;
    const bool base = std::find(std::begin(bases), std::end(bases), wc) != std::end(bases);
    if (!HasObjectOf(wc, base)) missing.push_back(KivWidgetArray[i].label);
  }
  // The wide-character pair has no row of its own.
  if (!HasObjectOf(multiSrcObjectClass, false)) missing.push_back("multiSrc");
  if (!HasObjectOf(multiSinkObjectClass, false)) missing.push_back("multiSink");
  EXPECT_EQ(missing, std::vector<std::string>{});
  // The walk reaches the popups and the windowless objects.
  EXPECT_TRUE(HasObjectOf(transientShellWidgetClass, false));
  EXPECT_TRUE(XtIsSubclass(top_, vendorShellWidgetClass));
}

TEST_F(GalleryTest, PopupsAreUpInsideTheWindowThatFitsTheScreen) {
  Show();
  Position top_x = 0, top_y = 0;
  XtTranslateCoords(top_, 0, 0, &top_x, &top_y);
  const int right = top_x + top_->core.width, bottom = top_y + top_->core.height;
  int shown = 0;
  for (Widget w : objects_) {
    if (!XtIsSubclass(w, simpleMenuWidgetClass) && !XtIsSubclass(w, transientShellWidgetClass))
      continue;
    SCOPED_TRACE(XtName(w));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(dpy_, XtWindow(w), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_GE(w->core.x, top_x);
    EXPECT_GE(w->core.y, top_y);
    EXPECT_LE(w->core.x + w->core.width + 2 * w->core.border_width, right);
    EXPECT_LE(w->core.y + w->core.height + 2 * w->core.border_width, bottom);
    ++shown;
  }
  EXPECT_EQ(shown, 4);  // two menus, the search and the insert-file dialogs
  EXPECT_LE(top_->core.width, 1920);
  EXPECT_LE(top_->core.height, 1080);
}

}  // namespace
