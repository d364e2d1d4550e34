// SPDX-License-Identifier: MIT
// Scrollbar: the thumb's pixels read back from the server in both
// orientations and shadow modes, the three callbacks driven by real pointer
// buttons, look-ahead over queued events, cursors, KivScrollbarSetThumb's
// clamping and set_values.
#include "KivTest.h"

#include <X11/Composite.h>
#include <kiv/ScrollbarP.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Call {
  std::string what;
  long value;       // scrollProc pixels
  float top;        // thumbProc bits or *jumpProc
};

class ScrollbarTest : public kivtest::XTest {
 protected:
  void SetUp() override {
    XTest::SetUp();
    holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 300,
                                      XtNheight, 300, nullptr);
    white_ = NamedPixel("white");
    black_ = NamedPixel("black");
    red_ = NamedPixel("red");
    blue_ = NamedPixel("blue");
  }

  // A solid black thumb on white, shadows red (top) and blue (bottom), 2
  // pixels wide: 20 across and `length` along.
  Widget Make(XtOrientation orientation = XtorientVertical, int length = 200,
              bool nice = false) {
    Widget w = XtVaCreateManagedWidget(
        "bar", scrollbarWidgetClass, holder_, XtNorientation, orientation, XtNlength, length,
        XtNthickness, 20, XtNx, 10, XtNy, 10, XtNbackground, white_, XtNforeground, black_,
        XtNthumb, None, "beNiceToColormap", nice, "topShadowPixel", red_, "bottomShadowPixel",
        blue_, nullptr);
    XtAddCallback(w, XtNscrollProc, Record, this);
    XtAddCallback(w, XtNthumbProc, Record, this);
    XtAddCallback(w, XtNjumpProc, Record, this);
    return w;
  }

  static void Record(Widget w, XtPointer self, XtPointer data) {
    auto* t = static_cast<ScrollbarTest*>(self);
    ScrollbarPart& sb = reinterpret_cast<ScrollbarWidget>(w)->scrollbar;
    // Which list called: find it by the call data's form.
    Call c{};
    if (data == &sb.top) {
      c.what = "jump";
      c.top = *static_cast<float*>(data);
    } else if (t->expect_thumb_) {
      c.what = "thumb";
      auto bits = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data));
      std::memcpy(&c.top, &bits, sizeof bits);
    } else {
      c.what = "scroll";
      c.value = static_cast<long>(reinterpret_cast<std::intptr_t>(data));
    }
    t->calls_.push_back(c);
  }

  static ScrollbarPart& Part(Widget w) { return reinterpret_cast<ScrollbarWidget>(w)->scrollbar; }

  // The pixel at `along` on the bar's centre line.
  unsigned long Along(Widget w, int along) {
    return Part(w).orientation == XtorientVertical ? PixelAt(w, 10, along) : PixelAt(w, along, 10);
  }
  // First and one-past-last black pixel along the centre line of the trough.
  std::pair<int, int> ThumbSpan(Widget w) {
    auto image = Grab(w);
    bool vertical = Part(w).orientation == XtorientVertical;
    int length = Part(w).length, first = -1, last = -1;
    for (int i = 2; i < length - 2; ++i) {
      unsigned long p = vertical ? XGetPixel(image.get(), 10, i) : XGetPixel(image.get(), i, 10);
      if (p == black_) {
        if (first < 0) first = i;
        last = i + 1;
      }
    }
    return {first, last};
  }

  void Act(Widget w, const char* action, std::vector<const char*> params = {},
           XEvent* event = nullptr) {
    std::vector<String> p;
    for (const char* s : params) p.push_back(const_cast<char*>(s));
    XtCallActionProc(w, action, event, p.data(), static_cast<Cardinal>(p.size()));
  }

  Cursor CursorOf(Widget w) {
    Cursor c = None;
    XtVaGetValues(w, XtNcursor, &c, nullptr);
    return c;
  }

  Widget holder_ = nullptr;
  unsigned long white_, black_, red_, blue_;
  std::vector<Call> calls_;
  bool expect_thumb_ = false;
};

// Both orientations, both shadow modes: the sunken frame and the thumb at
// s + trunc(L * top) for trunc(L * shown) pixels, then repainted in place.
TEST_F(ScrollbarTest, ThumbPixelsInBothOrientationsAndShadowModes) {
  for (XtOrientation orientation : {XtorientVertical, XtorientHorizontal}) {
    for (bool nice : {false, true}) {
      SCOPED_TRACE(std::string(orientation == XtorientVertical ? "vertical" : "horizontal") +
                   (nice ? " tiled" : " coloured"));
      Widget w = Make(orientation, 200, nice);
      RealizeAndWait();
      KivScrollbarSetThumb(w, 0.25f, 0.5f);  // L = 196: 2 + 49 .. 51 + 98
      EXPECT_EQ(ThumbSpan(w), std::make_pair(51, 149));
      EXPECT_EQ(Along(w, 50), white_);
      KivScrollbarSetThumb(w, 0.5f, 0.25f);  // 2 + 98 .. 100 + 49
      EXPECT_EQ(ThumbSpan(w), std::make_pair(100, 149));
      KivScrollbarSetThumb(w, 0.0f, 0.1f);
      EXPECT_EQ(ThumbSpan(w), std::make_pair(2, 21));
      // Sunken: the top-left band in the bottom shadow's colour.
      unsigned long band = orientation == XtorientVertical ? PixelAt(w, 0, 100) : PixelAt(w, 100, 0);
      if (!nice) EXPECT_EQ(band, blue_);
      // An exposure repaints the whole thumb.
      XClearArea(dpy_, XtWindow(w), 0, 0, 0, 0, True);
      EXPECT_EQ(ThumbSpan(w), std::make_pair(2, 21));
      XtDestroyWidget(w);
      XtUnrealizeWidget(top_);
    }
  }
}

TEST_F(ScrollbarTest, FullTroughMinimumThumbAndCutAtTheEnd) {
  Widget w = Make();
  RealizeAndWait();
  KivScrollbarSetThumb(w, 0.0f, 1.0f);
  EXPECT_EQ(ThumbSpan(w), std::make_pair(2, 198)) << "s .. length - s";
  KivScrollbarSetThumb(w, 0.5f, 0.0f);
  EXPECT_EQ(ThumbSpan(w), std::make_pair(100, 107)) << "minimum thumb of 7";
  EXPECT_EQ(Part(w).shownLength, 7);
  KivScrollbarSetThumb(w, 0.99f, 0.5f);
  EXPECT_EQ(ThumbSpan(w), std::make_pair(196, 198));
  EXPECT_EQ(Along(w, 198), red_) << "the far (sunken: light) frame is left alone";
}

// Button 1 scrolls forward, button 3 backward, by the release point's
// distance from the start; the callbacks come on release only.
TEST_F(ScrollbarTest, ButtonsScrollForwardAndBackOnRelease) {
  struct Case {
    XtOrientation orientation;
    int button;
    long expected;
  } cases[] = {{XtorientVertical, 1, 120},
               {XtorientVertical, 3, -120},
               {XtorientHorizontal, 1, 120},
               {XtorientHorizontal, 3, -120}};
  for (const Case& c : cases) {
    Widget w = Make(c.orientation);
    RealizeAndWait();
    calls_.clear();
    if (c.orientation == XtorientVertical)
      MovePointer(w, 10, 120);
    else
      MovePointer(w, 120, 10);
    PressButton(c.button);
    EXPECT_TRUE(calls_.empty());
    ReleaseButton(c.button);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].what, "scroll");
    EXPECT_EQ(calls_[0].value, c.expected);
    EXPECT_EQ(Part(w).direction, 0);
    XtDestroyWidget(w);
    XtUnrealizeWidget(top_);
  }
}

TEST_F(ScrollbarTest, FullLengthStyleAndUnknownLetters) {
  Widget w = Make();
  Act(w, "StartScroll", {"Forward"});
  Act(w, "NotifyScroll", {"FullLength"});
  Act(w, "EndScroll");
  Act(w, "StartScroll", {"backward"});
  Act(w, "NotifyScroll", {"full"});
  Act(w, "NotifyScroll", {"Xyz"});  // no such style: nothing
  Act(w, "EndScroll");
  Act(w, "StartScroll", {"Quick"});  // unknown direction: stored, nothing called
  EXPECT_EQ(Part(w).direction, 'Q');
  Act(w, "NotifyScroll");
  Act(w, "EndScroll");
  Act(w, "NotifyScroll", {"Full"});  // no gesture
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].value, 200);
  EXPECT_EQ(calls_[1].value, -200);
}

// Button 2 drags: the thumb follows (read back from the server) and each
// step calls thumbProc with the top's bits, then jumpProc with a pointer to
// it; release calls nothing more.
TEST_F(ScrollbarTest, Button2DragMovesTheThumbAndNotifiesInOrder) {
  Widget w = Make();
  KivScrollbarSetThumb(w, 0.0f, 0.25f);
  RealizeAndWait();
  expect_thumb_ = true;
  MovePointer(w, 10, 51);
  PressButton(2);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].what, "thumb");
  EXPECT_EQ(calls_[1].what, "jump");
  EXPECT_FLOAT_EQ(calls_[0].top, 49.0f / 196.0f);
  EXPECT_FLOAT_EQ(calls_[1].top, 49.0f / 196.0f);
  EXPECT_EQ(ThumbSpan(w).first, 51);

  calls_.clear();
  MovePointer(w, 10, 100);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_FLOAT_EQ(calls_[0].top, 98.0f / 196.0f);
  EXPECT_EQ(ThumbSpan(w), std::make_pair(100, 149));

  calls_.clear();
  MovePointer(w, 10, 299);  // beyond the end: clamped to 1.0
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_FLOAT_EQ(calls_[1].top, 1.0f);
  ReleaseButton(2);
  EXPECT_EQ(calls_.size(), 2u) << "a drag's release calls no scrollProc";
  EXPECT_EQ(Part(w).direction, 0);
}

// An action whose event is followed by an identical queued one does nothing:
// only the last of a burst is acted on.
TEST_F(ScrollbarTest, LookAheadSkipsAllButTheLastQueuedEvent) {
  Widget w = Make();
  RealizeAndWait();
  expect_thumb_ = true;
  Act(w, "StartScroll", {"Continuous"});
  XEvent motion{};
  motion.xmotion.type = MotionNotify;
  motion.xmotion.display = dpy_;
  motion.xmotion.window = XtWindow(w);
  motion.xmotion.same_screen = True;
  motion.xmotion.y = 100;
  XEvent other = motion;
  other.xmotion.window = XtWindow(holder_);
  XPutBackEvent(dpy_, &motion);
  XPutBackEvent(dpy_, &other);  // first in the queue; the equal one is behind it
  Act(w, "MoveThumb", {}, &motion);
  Act(w, "NotifyThumb", {}, &motion);
  EXPECT_TRUE(calls_.empty());
  EXPECT_FLOAT_EQ(Part(w).top, 0.0f);

  XEvent drained;
  XNextEvent(dpy_, &drained);
  XNextEvent(dpy_, &drained);
  XPutBackEvent(dpy_, &other);  // a different event only
  Act(w, "MoveThumb", {}, &motion);
  Act(w, "NotifyThumb", {}, &motion);
  EXPECT_EQ(calls_.size(), 2u);
  EXPECT_FLOAT_EQ(Part(w).top, 98.0f / 196.0f);

  motion.xmotion.same_screen = False;
  motion.xmotion.y = 150;
  Act(w, "MoveThumb", {}, &motion);
  EXPECT_FLOAT_EQ(Part(w).top, 98.0f / 196.0f) << "another screen's motion is ignored";
}

TEST_F(ScrollbarTest, GestureCursorsAndTheIdleCursor) {
  struct Case {
    XtOrientation orientation;
    const char* direction;
    Cursor ScrollbarPart::*cursor;
  } cases[] = {
      {XtorientVertical, "Backward", &ScrollbarPart::downCursor},
      {XtorientVertical, "Forward", &ScrollbarPart::upCursor},
      {XtorientVertical, "Continuous", &ScrollbarPart::rightCursor},
      {XtorientHorizontal, "back", &ScrollbarPart::rightCursor},
      {XtorientHorizontal, "forward", &ScrollbarPart::leftCursor},
      {XtorientHorizontal, "cont", &ScrollbarPart::upCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Widget w = Make(c.orientation);
    RealizeAndWait();
    Cursor idle = c.orientation == XtorientVertical ? Part(w).verCursor : Part(w).horCursor;
    EXPECT_NE(idle, None);
    EXPECT_EQ(CursorOf(w), idle);
    Act(w, "StartScroll", {c.direction});
    EXPECT_EQ(CursorOf(w), Part(w).*c.cursor);
    Act(w, "StartScroll", {"Forward"});  // a second start is ignored
    EXPECT_EQ(Part(w).direction, c.direction[0]);
    Act(w, "EndScroll");
    EXPECT_EQ(CursorOf(w), idle);
    EXPECT_EQ(Part(w).direction, 0);
    XtDestroyWidget(w);
    XtUnrealizeWidget(top_);
  }
}

TEST_F(ScrollbarTest, SetThumbClampsAndOnlyLowerCaseCBlocksIt) {
  Widget w = Make();
  KivScrollbarSetThumb(w, 0.5f, 0.5f);
  KivScrollbarSetThumb(w, -0.5f, 1.5f);
  EXPECT_FLOAT_EQ(Part(w).top, 0.5f) << "negative keeps the old top";
  EXPECT_FLOAT_EQ(Part(w).shown, 1.0f);
  KivScrollbarSetThumb(w, NAN, NAN);
  EXPECT_FLOAT_EQ(Part(w).top, 0.5f);
  EXPECT_FLOAT_EQ(Part(w).shown, 1.0f);
  EXPECT_EQ(Part(w).topLoc, 2 + 98) << "pixels are computed before realization";

  Act(w, "StartScroll", {"Continuous"});
  KivScrollbarSetThumb(w, 0.25f, 0.25f);
  EXPECT_FLOAT_EQ(Part(w).top, 0.25f);
  Act(w, "EndScroll");
  Act(w, "StartScroll", {"continuous"});
  KivScrollbarSetThumb(w, 0.75f, 0.25f);
  EXPECT_FLOAT_EQ(Part(w).top, 0.25f) << "a lower-case 'c' drag blocks clients";
  Act(w, "EndScroll");
}

TEST_F(ScrollbarTest, SetValuesClampsAndRepaints) {
  Widget w = Make();
  RealizeAndWait();
  float top = 0.5f, shown = 0.25f, bad = 2.0f;
  Arg args[] = {{const_cast<char*>(XtNtopOfThumb), 0}, {const_cast<char*>(XtNshown), 0}};
  std::memcpy(&args[0].value, &top, sizeof top);
  std::memcpy(&args[1].value, &shown, sizeof shown);
  XtSetValues(w, args, 2);
  EXPECT_EQ(ThumbSpan(w), std::make_pair(100, 149));
  std::memcpy(&args[0].value, &bad, sizeof bad);
  XtSetValues(w, args, 1);
  EXPECT_FLOAT_EQ(Part(w).top, 0.5f) << "out of range: kept";

  XtVaSetValues(w, XtNforeground, red_, nullptr);
  EXPECT_EQ(Along(w, 120), red_) << "a new foreground repaints the thumb";
}

TEST_F(ScrollbarTest, DefaultStippleSizesAndResize) {
  Widget w = XtVaCreateManagedWidget("bar", scrollbarWidgetClass, holder_, XtNorientation,
                                     XtorientHorizontal, XtNlength, 150, nullptr);
  EXPECT_EQ(w->core.width, 150);
  EXPECT_EQ(w->core.height, 14);
  EXPECT_NE(Part(w).thumb, None) << "a 50% stipple is made";
  XtResizeWidget(w, 80, 14, 0);
  EXPECT_EQ(Part(w).length, 80);
  // A bar no longer than its frame: no room, no crash.
  XtResizeWidget(w, 3, 3, 0);
  RealizeAndWait();
  KivScrollbarSetThumb(w, 0.5f, 0.5f);
  Act(w, "StartScroll", {"Continuous"});
  Act(w, "MoveThumb");
  EXPECT_FLOAT_EQ(Part(w).top, 0.0f);
  Act(w, "EndScroll");
}

static int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

TEST_F(ScrollbarTest, ThumbWithoutGeometryIsFatal) {
  EXPECT_EXIT(
      {
        XSetErrorHandler(IgnoreErrors);
        XtVaCreateWidget("bar", scrollbarWidgetClass, holder_, XtNthumb, Pixmap(0x1fffffff),
                         nullptr);
      },
      ::testing::ExitedWithCode(1), "Could not get geometry of thumb pixmap");
}

}  // namespace
