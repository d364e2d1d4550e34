// SPDX-License-Identifier: MIT
// The screen reader of the gallery and kiv-snap: it shows what the screen
// shows of a window (a popup over it included), cut at the screen's edge,
// and a window that is not shown gives no picture instead of an X error.
#include "KivTest.h"

#include <X11/Shell.h>
#include <X11/Xutil.h>
#include <kiv/Simple.h>

#include <memory>

#include "WindowCapture.h"

namespace {

using Image = std::unique_ptr<XImage, int (*)(XImage*)>;

class WindowCaptureTest : public kivtest::XTest {
 protected:
  // An override-redirect window of one colour at a place on the screen,
  // mapped and exposed.
  Widget Shown(int x, int y, int width, int height, const char* colour) {
    Widget shell = XtVaCreatePopupShell("shell", overrideShellWidgetClass, top_, XtNx, x, XtNy, y,
                                        XtNborderWidth, 0, nullptr);
    XtVaCreateManagedWidget("simple", simpleWidgetClass, shell, XtNwidth, width, XtNheight, height,
                            XtNborderWidth, 0, XtNbackground, NamedPixel(colour), nullptr);
    XtPopup(shell, XtGrabNone);
    WaitFor([&] {
      XWindowAttributes a;
      return XGetWindowAttributes(dpy_, XtWindow(shell), &a) && a.map_state == IsViewable;
    });
    ProcessPending();
    return shell;
  }
  Image Capture(Window window, bool* cut = nullptr) {
    WindowCapture capture = CaptureWindow(dpy_, window);
    if (cut) *cut = capture.cut;
    return Image(capture.image, [](XImage* image) { return XDestroyImage(image); });
  }
};

TEST_F(WindowCaptureTest, APopupOverTheWindowIsInThePicture) {
  Widget below = Shown(100, 100, 60, 40, "#204080");
  Shown(130, 110, 20, 10, "#ffff00");
  bool cut = true;
  Image image = Capture(XtWindow(below), &cut);
  ASSERT_TRUE(image);
  EXPECT_FALSE(cut);
  EXPECT_EQ(image->width, 60);
  EXPECT_EQ(image->height, 40);
  EXPECT_EQ(XGetPixel(image.get(), 5, 5), NamedPixel("#204080"));
  EXPECT_EQ(XGetPixel(image.get(), 35, 15), NamedPixel("#ffff00"));
}

TEST_F(WindowCaptureTest, AWindowPastTheScreensEdgeIsCut) {
  const int screen_width = WidthOfScreen(XtScreen(top_));
  Widget shell = Shown(screen_width - 20, 50, 60, 40, "#204080");
  bool cut = false;
  Image image = Capture(XtWindow(shell), &cut);
  ASSERT_TRUE(image);
  EXPECT_TRUE(cut);
  EXPECT_EQ(image->width, 20);
  EXPECT_EQ(image->height, 40);
  EXPECT_EQ(XGetPixel(image.get(), 19, 39), NamedPixel("#204080"));
}

TEST_F(WindowCaptureTest, AWindowNotShownGivesNoPicture) {
  Widget simple = XtVaCreateManagedWidget("simple", simpleWidgetClass, top_, XtNwidth, 20,
                                          XtNheight, 20, nullptr);
  XtSetMappedWhenManaged(top_, False);
  XtRealizeWidget(top_);
  EXPECT_FALSE(Capture(XtWindow(simple)));  // never mapped
  // An id that names no window: the X error is absorbed, the program goes on.
  EXPECT_FALSE(Capture(XtWindow(simple) + 0x10000));
  XSync(dpy_, False);
}

}  // namespace
