// SPDX-License-Identifier: MIT
// Command: the press/release cycle driven by real pointer events, the
// highlight ring, pressed and very-thick painting, shaped windows read back
// from the server, set_values and the ShapeStyle converter.
#include "ButtonTest.h"

#include <X11/extensions/shape.h>
#include <kiv/Registry.h>
#include <kiv/ToggleP.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {

using kivtest::ButtonTest;

// Buttons from MakeCommand count their callback calls in calls_, so a test can tell a notify from
// a mere change of looks. Tests that don't care about calls use MakeButton directly. The callback
// holds the address of calls_, a member of the fixture, so such a button must not notify after the
// fixture is gone.
class CommandTest : public ButtonTest {
 protected:
  // The given arguments end up behind MakeButton's own, because that method inserts its defaults
  // at the front. For a resource named twice the later entry takes effect, so a test can override
  // the size, label or colours.
  Widget MakeCommand(std::vector<Arg> args = {}, const char* name = "button") {
    Widget w = MakeButton(commandWidgetClass, name, std::move(args));
    // The counter travels as client data because the lambda captures nothing and so converts to a
    // plain XtCallbackProc. The call data is checked too: a Command passes null there.
    XtAddCallback(
        w, XtNcallback,
        [](Widget, XtPointer count, XtPointer call_data) {
          EXPECT_EQ(call_data, nullptr);
          ++*static_cast<int*>(count);
        },
        &calls_);
    return w;
  }
  // How many pixels of the label's text rectangle (within a 60x30 button)
  // have the given colour.
  int PixelsInLabel(Widget w, unsigned long pixel) {
    // The whole button is grabbed once and then read pixel by pixel, so the count comes from a
    // single moment and needs no server round trip per pixel.
    auto image = Grab(w);
    LabelPart& l = AsCommand(w)->label;
    int count = 0;
    // The text rectangle is clipped to the 60x30 image because a long label or thick ring can put
    // it partly outside, and XGetPixel must not be asked for such a point. With label_y -3 and
    // label_height 20, rows 0 to 16 are read. A button smaller than 60x30 would need other limits.
    for (int y = std::max<int>(l.label_y, 0); y < l.label_y + l.label_height && y < 30; ++y)
      for (int x = std::max<int>(l.label_x, 0); x < l.label_x + l.label_width && x < 60; ++x)
        count += XGetPixel(image.get(), x, y) == pixel;
    return count;
  }
  int calls_ = 0;
};

// One full click through the button's translations. The expected values build on each other: the
// pointer must be inside before the press, and the state left by each event is the starting point
// of the next check.
TEST_F(CommandTest, ClickCycleHighlightsPressesNotifiesAndReleases) {
  Widget w = MakeCommand();
  RealizeAndWait();
  EXPECT_EQ(LeftBand(w), top_shadow_) << "raised at rest";
  EXPECT_EQ(Ring(w), white_);

  MovePointer(w, 30, 15);  // enter: highlight()
  EXPECT_EQ(AsCommand(w)->command.highlighted, KivHighlightWhenUnset);
  EXPECT_EQ(Ring(w), black_) << "the ring is drawn in the foreground";
  EXPECT_EQ(Inside(w), white_);

  PressButton();  // set()
  EXPECT_TRUE(AsCommand(w)->command.set);
  EXPECT_EQ(Inside(w), black_) << "a pressed button is filled with the foreground";
  EXPECT_EQ(LeftBand(w), bottom_shadow_) << "and looks sunken";
  // The press alone calls nothing; the callback belongs to the release, which leaves the user time
  // to drag out and change their mind.
  EXPECT_EQ(calls_, 0);

  // The order of the two actions matters: notify calls the callbacks only while the button is set,
  // so an unset that ran first would swallow the click.
  ReleaseButton();  // notify() unset()
  EXPECT_EQ(calls_, 1);
  EXPECT_FALSE(AsCommand(w)->command.set);
  EXPECT_EQ(Inside(w), white_);
  EXPECT_EQ(LeftBand(w), top_shadow_);
  EXPECT_EQ(Ring(w), black_) << "still inside: still highlighted";

  // Leaving takes away the highlight but must not notify, so the count stays at the one call made
  // by the release.
  MovePointerAway();  // reset()
  ProcessPending();
  EXPECT_EQ(AsCommand(w)->command.highlighted, KivHighlightNone);
  EXPECT_EQ(Ring(w), white_);
  EXPECT_EQ(calls_, 1);
}

// While a pointer button is held, X's automatic grab keeps sending its events to this window, so
// the release outside still arrives here. It finds set already cleared by reset and therefore
// calls nothing.
TEST_F(CommandTest, PressDraggedOutAndReleasedCallsNothing) {
  Widget w = MakeCommand();
  RealizeAndWait();
  MovePointer(w, 30, 15);
  PressButton();
  ASSERT_TRUE(AsCommand(w)->command.set);
  MovePointerAway();  // reset(): unset without notifying
  ProcessPending();
  EXPECT_FALSE(AsCommand(w)->command.set);
  EXPECT_EQ(AsCommand(w)->command.highlighted, KivHighlightNone);
  EXPECT_EQ(Inside(w), white_);
  EXPECT_EQ(Ring(w), white_) << "released outside: no ring left";
  EXPECT_EQ(LeftBand(w), top_shadow_);
  ReleaseButton();
  EXPECT_EQ(calls_, 0);
  EXPECT_FALSE(AsCommand(w)->command.set);
}

// The actions are invoked by name, without pointer events, so what is tested is the guard inside
// notify itself and not the order in the translations.
TEST_F(CommandTest, NotifyCallsOnlyWhileSet) {
  Widget w = MakeCommand();
  RealizeAndWait();
  Act(w, "notify");
  EXPECT_EQ(calls_, 0);
  Act(w, "set");
  Act(w, "notify");
  EXPECT_EQ(calls_, 1);
}

// The mode chosen by "highlight" and the ring it shows on a pressed button:
// mode always draws a background-coloured ring inside the fill, mode
// when-unset draws none.
TEST_F(CommandTest, HighlightParametersChooseTheMode) {
  struct Case {
    std::vector<const char*> params;
    KivCommandHighlight mode;
    bool warns;
  };
  // The parameter is matched by its first letter in either case; none at all, an empty string or a
  // W give when-unset. An extra parameter earns a warning, yet the first one is still obeyed.
  const Case cases[] = {
      {{}, KivHighlightWhenUnset, false},
      {{"Always"}, KivHighlightAlways, false},
      {{"always"}, KivHighlightAlways, false},
      {{"any"}, KivHighlightAlways, false},  // only the first letter counts
      {{"WhenUnset"}, KivHighlightWhenUnset, false},
      {{""}, KivHighlightWhenUnset, false},
      {{"always", "extra"}, KivHighlightAlways, true},
  };
  Widget w = MakeCommand();
  RealizeAndWait();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.empty() ? "(none)" : c.params[0]);
    ClearMessages();
    // The previous round ended pressed and highlighted. Without this reset the mode could be a
    // leftover, and the ring would be checked on a pressed button instead of a released one.
    Act(w, "reset");
    Act(w, "highlight", c.params);
    EXPECT_EQ(AsCommand(w)->command.highlighted, c.mode);
    EXPECT_EQ(HasWarning({"tooManyParameters", "highlight", "KivWarning",
                          "Too many parameters passed to highlight action table."}),
              c.warns);
    // Counting the warnings as well catches a second or different message, which the lookup of the
    // expected one would miss.
    EXPECT_EQ(Warnings().size(), c.warns ? 1u : 0u);
    EXPECT_EQ(Ring(w), black_);
    Act(w, "set");
    EXPECT_EQ(Inside(w), black_);
    // The fill is black by now, so a white ring can only have been drawn over it in mode always.
    // In mode when-unset the same pixel belongs to the fill.
    EXPECT_EQ(Ring(w), c.mode == KivHighlightAlways ? white_ : black_);
  }
}

// The ring is painted out in the background colour, and this must stop at its outer edge: column 3
// turns white again while column 0 keeps the shadow.
TEST_F(CommandTest, UnhighlightPaintsTheRingOver) {
  Widget w = MakeCommand();
  RealizeAndWait();
  Act(w, "highlight");
  ASSERT_EQ(Ring(w), black_);
  Act(w, "unhighlight");
  EXPECT_EQ(AsCommand(w)->command.highlighted, KivHighlightNone);
  EXPECT_EQ(Ring(w), white_);
  EXPECT_EQ(LeftBand(w), top_shadow_) << "the frame outside the ring is untouched";
}

TEST_F(CommandTest, VeryThickHighlightFillsTheInsideAndInvertsTheText) {
  // 20 is more than half of the 30-pixel height.
  Widget w = MakeCommand({{const_cast<char*>(XtNhighlightThickness), 20},
                          {const_cast<char*>(XtNlabel), reinterpret_cast<XtArgVal>("MMMM")}});
  RealizeAndWait();
  EXPECT_EQ(Inside(w), white_);
  Act(w, "highlight");
  // This check comes before the text is counted for a reason: white pixels in the label area mean
  // text only once the area behind them is known to be black.
  EXPECT_EQ(Inside(w), black_) << "the whole inside is the ring";
  EXPECT_EQ(PixelAt(w, 30, 2), black_);
  EXPECT_GT(PixelsInLabel(w, white_), 0) << "the text is drawn in the background colour";
  EXPECT_EQ(LeftBand(w), top_shadow_);

  // Pressed: mode when-unset shows no ring, only the pressed fill; mode
  // always fills the inside with the background-coloured ring.
  Act(w, "set");
  EXPECT_EQ(Inside(w), black_);
  EXPECT_GT(PixelsInLabel(w, white_), 0);
  EXPECT_EQ(LeftBand(w), bottom_shadow_);
  // The button is still set, so this switches the mode from when-unset to always and must repaint
  // at once: background and text swap colours again.
  Act(w, "highlight", {"Always"});
  EXPECT_EQ(Inside(w), white_);
  EXPECT_GT(PixelsInLabel(w, black_), 0) << "the text is drawn in the foreground";
}

// A ring of 14 pixels on a 30-pixel height leaves no hole inside it: the
// ring's region is the whole inside, so the label is drawn again over a ring
// that is painted out.  A larger button highlighted before must leave nothing
// of its own ring behind in that region.
TEST_F(CommandTest, RingWithoutAHoleRedrawsTheLabel) {
  // The 200x100 button is highlighted just before the small one, so a ring outline carried over
  // from it would reach well beyond the small button's own. It stands at x 100, clear of the small
  // one, which ends at 70.
  Widget big =
      MakeButton(commandWidgetClass, "big",
                 {{const_cast<char*>(XtNwidth), 200}, {const_cast<char*>(XtNheight), 100}}, 100);
  // Inside the 2-pixel shadows 26 of the 30 rows remain, and a ring of 14 on both sides needs 28,
  // so no hole is left. Yet 14 is still less than half of 30, unlike the thickness of 20 in the
  // test above.
  Widget w = MakeCommand({{const_cast<char*>(XtNhighlightThickness), 14},
                          {const_cast<char*>(XtNlabel), reinterpret_cast<XtArgVal>("MMMM")}});
  RealizeAndWait();
  // The exact number of text pixels at rest is kept, because a label only partly redrawn would
  // still pass a test for more than zero.
  const int at_rest = PixelsInLabel(w, black_);
  ASSERT_GT(at_rest, 0);
  Act(big, "highlight");
  Act(w, "highlight");
  Act(w, "unhighlight");
  EXPECT_EQ(Inside(w), white_);
  EXPECT_EQ(PixelsInLabel(w, black_), at_rest)
      << "the label is drawn again after the ring is painted out";
}

TEST_F(CommandTest, ThicknessShadowAndBorderByShape) {
  struct Case {
    int style;
    int thickness;  // -1: not given
    Dimension want_thickness, want_shadow, want_border;
  };
  // A thickness that is not given becomes 2 for a rectangle and 0 for a shaped button, while a
  // given 5 is kept for both. Shaped buttons end up with shadow 0 and border 1 although 4 and 3
  // were asked for. Nothing is realized here, so these values must be settled at creation.
  const Case cases[] = {
      {XmuShapeRectangle, -1, 2, 2, 0},
      {XmuShapeOval, -1, 0, 0, 1},
      {XmuShapeRectangle, 5, 5, 2, 0},
      {XmuShapeRoundedRectangle, 5, 5, 0, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    std::vector<Arg> args = {{const_cast<char*>(XtNshapeStyle), c.style},
                             // a shaped button ignores a frame it is given
                             {const_cast<char*>(XtNshadowWidth), 4},
                             {const_cast<char*>(XtNborderWidth), 3}};
    // A rectangle keeps just its shapeStyle argument, so its shadow and border show the defaults.
    // The thickness has to be added after this cut, or it would be dropped too.
    if (c.style == XmuShapeRectangle) args.resize(1);
    if (c.thickness >= 0) args.push_back({const_cast<char*>(XtNhighlightThickness), c.thickness});
    Widget w = MakeButton(commandWidgetClass, "button", args, 10 + 70 * n++);
    EXPECT_EQ(AsCommand(w)->command.highlight_thickness, c.want_thickness);
    EXPECT_EQ(AsCommand(w)->threeD.shadow_width, c.want_shadow);
    EXPECT_EQ(w->core.border_width, c.want_border);
  }
}

// ---------------------------------------------------------------------------
// Shapes, as the server reports them

// Whether the bounding shape of w's window contains the point (x, y) of the
// window (border included).
bool InBoundingShape(Display* dpy, Widget w, int x, int y) {
  // The rectangles are relative to the window's origin inside its border, so border pixels have
  // negative coordinates. For an unshaped window the server reports the default region, a single
  // rectangle over window and border, so the answer is still meaningful. The right and lower edges
  // are exclusive.
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(dpy, XtWindow(w), ShapeBounding, &count, &ordering);
  bool inside = false;
  for (int i = 0; i < count && !inside; ++i)
    inside = x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y &&
             y < rects[i].y + rects[i].height;
  // Xlib allocates the list for the caller, who must free it.
  XFree(rects);
  return inside;
}

// Tells whether a shape is set at all, which testing points cannot do: a shape covering the whole
// window contains the same points as no shape. The extents are fetched because the call wants a
// place for all of them. A failed query leaves the flag False and counts as unshaped.
bool BoundingShaped(Display* dpy, Widget w) {
  Bool bounding = False, clip = False;
  int bx, by, cx, cy;
  unsigned bw, bh, cw, ch;
  XShapeQueryExtents(dpy, XtWindow(w), &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch);
  return bounding;
}

TEST_F(CommandTest, ShapedWindowsAsTheServerReportsThem) {
  struct Case {
    const char* name;
    int style;
    bool shaped, corner_in, top_middle_in;
  };
  // The order of the rows matters, since the checks after the loop pick the oval and the rounded
  // button by index.
  const Case cases[] = {
      {"rectangle", XmuShapeRectangle, false, true, true},
      {"oval", XmuShapeOval, true, false, true},
      {"ellipse", XmuShapeEllipse, true, false, true},
      {"rounded", XmuShapeRoundedRectangle, true, false, true},
  };
  std::vector<Widget> buttons;
  int n = 0;
  for (const Case& c : cases)
    buttons.push_back(MakeButton(commandWidgetClass, c.name,
                                 {{const_cast<char*>(XtNshapeStyle), c.style}}, 10 + 80 * n++));
  // The shape belongs to the window, so there is nothing to ask the server about until the buttons
  // are realized.
  RealizeAndWait();
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    Widget w = buttons[i];
    EXPECT_EQ(AsCommand(w)->command.shape_style, cases[i].style);
    EXPECT_EQ(BoundingShaped(dpy_, w), cases[i].shaped);
    EXPECT_EQ(InBoundingShape(dpy_, w, 0, 0), cases[i].corner_in);
    EXPECT_EQ(InBoundingShape(dpy_, w, 30, 1), cases[i].top_middle_in);
    EXPECT_TRUE(InBoundingShape(dpy_, w, 30, 15));
  }
  // A rounded rectangle cuts less of its corner than an oval does.
  EXPECT_TRUE(InBoundingShape(dpy_, buttons[3], 5, 2));
  // The oval's round ends have a radius of 15 about (15, 15). From there (5, 2) is 10 across and
  // 13 up, and 100 + 169 = 269 exceeds 15 squared, 225, and also 256, the square with a one-pixel
  // border added.
  EXPECT_FALSE(InBoundingShape(dpy_, buttons[1], 5, 2));
}

TEST_F(CommandTest, ResizeReshapesTheWindow) {
  Widget w =
      MakeButton(commandWidgetClass, "oval", {{const_cast<char*>(XtNshapeStyle), XmuShapeOval}});
  RealizeAndWait();
  // The point (30, 40) lies below the 30-pixel window at first and at the centre of the later
  // 60x80 one. A shape left at the old size would still cut it off; the corner check below shows
  // that the shape was remade and not just removed.
  EXPECT_FALSE(InBoundingShape(dpy_, w, 30, 40));
  XtResizeWidget(w, 60, 80, 1);
  ProcessPending();
  EXPECT_TRUE(InBoundingShape(dpy_, w, 30, 40));
  EXPECT_FALSE(InBoundingShape(dpy_, w, 0, 0));
}

TEST_F(CommandTest, ShapeStyleSetValuesReshapesOrKeepsTheOldStyle) {
  Widget w = MakeButton(commandWidgetClass, "button");
  RealizeAndWait();
  XtVaSetValues(w, XtNshapeStyle, XmuShapeEllipse, nullptr);
  ProcessPending();
  EXPECT_TRUE(BoundingShaped(dpy_, w));
  EXPECT_FALSE(InBoundingShape(dpy_, w, 0, 0));

  XtVaSetValues(w, XtNshapeStyle, 99, nullptr);  // no such shape
  // A style that cannot be made must leave both the field and the window's shape as they were, so
  // that the two never disagree.
  EXPECT_EQ(AsCommand(w)->command.shape_style, XmuShapeEllipse);
  EXPECT_FALSE(InBoundingShape(dpy_, w, 0, 0));

  XtVaSetValues(w, XtNshapeStyle, XmuShapeRectangle, nullptr);
  ProcessPending();
  // Going back to a rectangle has to remove the shape from the window, not replace it by one of
  // full size, which would go stale at the next resize.
  EXPECT_FALSE(BoundingShaped(dpy_, w));
}

// At creation there is no earlier style to return to, unlike in set_values, so the fallback is a
// rectangle. The field is read after realizing, when the shape has been tried on a real window.
TEST_F(CommandTest, AShapeThatCannotBeMadeFallsBackToRectangleAtRealize) {
  Widget w = MakeButton(commandWidgetClass, "button", {{const_cast<char*>(XtNshapeStyle), 99}});
  RealizeAndWait();
  EXPECT_EQ(AsCommand(w)->command.shape_style, XmuShapeRectangle);
  EXPECT_FALSE(BoundingShaped(dpy_, w));
}

// X makes no shape pixmap wider than 32767 pixels: asking for one ends the
// program.  A shaped button that large, from creation or a resize, is left
// a rectangle instead.
TEST_F(CommandTest, ButtonTooLargeToShapeStaysARectangle) {
  struct Case {
    const char* what;
    bool wide_at_creation;
  } cases[] = {{"created wide", true}, {"resized wide", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Exits with 0 when the button ends up an unshaped rectangle.
    auto grow = [&] {
      // This runs in the child process of a death test, so an X error that ends the program fails
      // one case and not the whole test run.
      std::vector<Arg> args = {{const_cast<char*>(XtNshapeStyle), XmuShapeOval}};
      if (c.wide_at_creation) {
        // Width 0 replaces MakeButton's 60 and makes the button work out its own width: two
        // margins of 20000 around an empty label give at least 40000, above the limit of 32767.
        args.push_back({const_cast<char*>(XtNinternalWidth), 20000});
        args.push_back({const_cast<char*>(XtNwidth), 0});
      }
      Widget w = MakeButton(commandWidgetClass, "oval", args);
      RealizeAndWait();
      if (!c.wide_at_creation) XtResizeWidget(w, 40000, 30, 1);
      ProcessPending();
      const bool rectangle = AsCommand(w)->command.shape_style == XmuShapeRectangle;
      // The width is part of the condition so that the case cannot pass with a button that never
      // grew too large. The style was oval to begin with, so finding a rectangle proves the
      // fallback.
      std::exit(w->core.width > 32767 && rectangle && !BoundingShaped(dpy_, w) ? 0 : 2);
    };
    EXPECT_EXIT(grow(), testing::ExitedWithCode(0), "");
  }
}

// ---------------------------------------------------------------------------
// Sensitivity, set_values, GCs

TEST_F(CommandTest, MadeInsensitiveWhilePressedPopsBackUp) {
  Widget w = MakeCommand();
  RealizeAndWait();
  MovePointer(w, 30, 15);
  PressButton();
  ASSERT_EQ(Inside(w), black_);
  // The pointer is still inside and its button still down, so no leave or release event can do the
  // cleaning up; the change of sensitivity must itself drop the pressed state and the ring. The
  // later release goes to an insensitive widget and calls nothing.
  XtSetSensitive(w, False);
  ProcessPending();
  EXPECT_FALSE(AsCommand(w)->command.set);
  EXPECT_EQ(AsCommand(w)->command.highlighted, KivHighlightNone);
  EXPECT_EQ(Inside(w), white_);
  EXPECT_EQ(LeftBand(w), top_shadow_);
  EXPECT_EQ(Ring(w), white_);
  ReleaseButton();
  EXPECT_EQ(calls_, 0);
}

TEST_F(CommandTest, NewColoursAndThicknessRemakeTheGCs) {
  Widget w = MakeCommand({{const_cast<char*>(XtNlabel), reinterpret_cast<XtArgVal>("MM")}});
  RealizeAndWait();
  Act(w, "set");
  unsigned long green = NamedPixel("green");
  // Changing the foreground while pressed checks that the fill and the text both use the new GCs
  // at once, not only after the next press.
  XtVaSetValues(w, XtNforeground, green, nullptr);  // while set
  ProcessPending();
  EXPECT_EQ(Inside(w), green);
  EXPECT_GT(PixelsInLabel(w, white_), 0) << "pressed: the text in the background colour";

  Act(w, "unset");
  XtVaSetValues(w, XtNhighlightThickness, 6, nullptr);
  ProcessPending();
  EXPECT_GT(PixelsInLabel(w, green), 0) << "released: the text in the new foreground";
  Act(w, "highlight");
  // Columns 0 and 1 are the shadow, so a 6-pixel ring covers columns 2 to 7 and column 9 is
  // background again. With the old thickness of 2 the ring would end at column 3.
  EXPECT_EQ(PixelAt(w, 7, 15), green) << "a 6-pixel ring";
  EXPECT_EQ(PixelAt(w, 9, 15), white_);
}

// Buttons with equal settings share their GCs through the Intrinsics' cache:
// a button that releases more than its own would break its neighbour.
TEST_F(CommandTest, DestroyReleasesOnlyItsOwnGCs) {
  Widget a = MakeCommand({}, "a");
  Widget b = MakeButton(commandWidgetClass, "b", {}, 100);
  RealizeAndWait();
  // New GCs while released and while pressed, with and without Label
  // remaking its own; each step starts from GCs that a shares with b.
  XtVaSetValues(a, XtNforeground, NamedPixel("green"), nullptr);
  Act(a, "set");
  // Back to black while pressed, so that a holds the same GCs as b again. The two thickness
  // changes that follow give Label no reason to remake its own GCs, which is the other path to
  // cover.
  XtVaSetValues(a, XtNforeground, black_, nullptr);
  XtVaSetValues(a, XtNhighlightThickness, 4, nullptr);
  XtVaSetValues(a, XtNhighlightThickness, 2, nullptr);
  XtDestroyWidget(a);
  ProcessPending();
  Act(b, "highlight");
  Act(b, "set");
  // X errors arrive late; the sync makes the server handle all drawing requests first, so an error
  // from a GC freed too early shows up inside this test.
  XSync(dpy_, False);
  EXPECT_EQ(Inside(b), black_);
  EXPECT_EQ(Ring(b), black_);
}

// ---------------------------------------------------------------------------
// Strings from the resource database

class CommandResourcesTest : public CommandTest {
 protected:
  // The entries match by widget name, so the tests below must create their buttons under exactly
  // these names. The spellings differ in case on purpose, and the triangle is there to make a
  // conversion fail.
  std::vector<std::string> FallbackResources() override {
    return {"*oval.shapeStyle: Oval",
            "*ellipse.shapeStyle: ELLIPSE",
            "*rounded.shapeStyle: roundedRectangle",
            "*plain.shapeStyle: rectangle",
            "*bogus.shapeStyle: triangle",
            "*coloured.foreground: red",
            "*coloured.background: white",
            "*coloured.highlightThickness: 4"};
  }
};

TEST_F(CommandResourcesTest, ShapeStyleNamesConvertCaseInsensitively) {
  const std::pair<const char*, int> cases[] = {{"oval", XmuShapeOval},
                                               {"ellipse", XmuShapeEllipse},
                                               {"rounded", XmuShapeRoundedRectangle},
                                               {"plain", XmuShapeRectangle},
                                               {"bogus", XmuShapeRectangle}};
  for (auto [name, style] : cases) {
    SCOPED_TRACE(name);
    Widget w = XtVaCreateWidget(name, commandWidgetClass, holder_, nullptr);
    // Read straight after creation, without realizing: the rectangle of the bogus entry thus comes
    // from the resource default after a failed conversion, not from the fallback at realize.
    EXPECT_EQ(AsCommand(w)->command.shape_style, style);
  }
  EXPECT_FALSE(Warnings().empty()) << "an unknown shape is reported by the conversion";
}

TEST_F(CommandResourcesTest, ColoursAndThicknessFromStringsReachTheButtonGCs) {
  // MakeButton is avoided here because it passes both colours as arguments, and arguments win over
  // the resource database.
  Widget w = XtVaCreateManagedWidget("coloured", commandWidgetClass, holder_, XtNwidth, 60,
                                     XtNheight, 30, XtNlabel, "", nullptr);
  RealizeAndWait();
  const unsigned long red = NamedPixel("red");
  Act(w, "highlight");
  // The ring of 4 follows the default 2-pixel shadow, so it covers columns 2 to 5 and column 7 is
  // already inside it.
  EXPECT_EQ(PixelAt(w, 5, 15), red) << "a ring 4 pixels wide";
  EXPECT_EQ(PixelAt(w, 7, 15), white_);
  Act(w, "set");
  EXPECT_EQ(PixelAt(w, 7, 15), red) << "the pressed fill is the foreground";
}

// An international button draws its label with a font set, which changes the
// font of the GC it draws with: its GCs are its own, not the shared ones of a
// single-font button in the same colours.
class CommandFontSetTest : public kivtest::InUtf8Locale<CommandTest> {
 protected:
  std::vector<std::string> FallbackResources() override {
    return {"*intl.international: True",
            "*intl.fontSet: -misc-fixed-medium-r-normal--13-120-75-75-c-70-*-*"};
  }
};

TEST_F(CommandFontSetTest, InternationalButtonsDrawWithTheirOwnGCs) {
  // The font set and the multibyte label both depend on the locale, so without UTF-8 the checks
  // below would fail for a misleading reason.
  ASSERT_NE(std::strstr(std::setlocale(LC_CTYPE, nullptr), "UTF-8"), nullptr);
  // The literal is split before its last letter because e is a hexadecimal digit and would
  // otherwise be read as part of the escape before it.
  Widget intl =
      MakeCommand({{const_cast<char*>(XtNlabel), reinterpret_cast<XtArgVal>("Gr\xc3\xb6\xc3\x9f"
                                                                            "e")}},
                  "intl");
  Widget plain = MakeButton(commandWidgetClass, "plain", {}, 100);
  ASSERT_TRUE(AsCommand(intl)->simple.international);
  // The GCs are compared before realizing, as they exist from creation on. Sharing one would let
  // the font set drawing change the font under the plain button.
  EXPECT_NE(AsCommand(intl)->command.normal_gc, AsCommand(plain)->command.normal_gc);
  EXPECT_NE(AsCommand(intl)->command.inverse_gc, AsCommand(plain)->command.inverse_gc);
  RealizeAndWait();
  EXPECT_GT(PixelsInLabel(intl, black_), 0);
  Act(intl, "set");
  EXPECT_EQ(Inside(intl), black_);
  EXPECT_GT(PixelsInLabel(intl, white_), 0) << "pressed: the text in the background colour";
  XtDestroyWidget(intl);
  ProcessPending();
  // Pressing the survivor shows that destroying the international button released nothing the
  // plain one still uses.
  Act(plain, "set");
  EXPECT_EQ(Inside(plain), black_);
}

// The resource names, classes, representation types and defaults that
// resource files and argument lists rely on, as the Intrinsics report them.
TEST(CommandResourceList, NamesClassesTypesAndDefaults) {
  XtToolkitInitialize();
  // For an Immediate default the value itself sits in the address field, so default_value is
  // compared; for a String default the field points to text and default_string is set. A null
  // default_string selects the first kind.
  struct Row {
    WidgetClass wc;
    const char *name, *klass, *type, *default_type;
    long default_value;  // for immediate defaults
    const char* default_string;
  };
  const Row rows[] = {
      {commandWidgetClass, "callback", "Callback", "Callback", "Callback", 0, nullptr},
      {commandWidgetClass, "highlightThickness", "Thickness", "Dimension", "Immediate", 32767,
       nullptr},
      {commandWidgetClass, "shapeStyle", "ShapeStyle", "ShapeStyle", "Immediate", 1, nullptr},
      {commandWidgetClass, "cornerRoundPercent", "CornerRoundPercent", "Dimension", "Immediate", 25,
       nullptr},
      {commandWidgetClass, "shadowWidth", "ShadowWidth", "Dimension", "Immediate", 2, nullptr},
      {commandWidgetClass, "borderWidth", "BorderWidth", "Dimension", "Immediate", 0, nullptr},
      {toggleWidgetClass, "state", "State", "Boolean", "String", 0, "off"},
      {toggleWidgetClass, "radioGroup", "Widget", "Widget", "Immediate", 0, nullptr},
      {toggleWidgetClass, "radioData", "RadioData", "Pointer", "Immediate", 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The class must be initialized before its list is read, because that is when the Intrinsics
    // merge in the superclass resources.
    XtInitializeWidgetClass(row.wc);
    XtResourceList list = nullptr;
    Cardinal count = 0;
    XtGetResourceList(row.wc, &list, &count);
    const XtResource* found = nullptr;
    for (Cardinal i = 0; i < count; ++i)
      if (std::strcmp(list[i].resource_name, row.name) == 0) found = &list[i];
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->resource_class, row.klass);
    EXPECT_STREQ(found->resource_type, row.type);
    EXPECT_STREQ(found->default_type, row.default_type);
    if (row.default_string)
      EXPECT_STREQ(static_cast<const char*>(found->default_addr), row.default_string);
    else
      EXPECT_EQ(reinterpret_cast<long>(found->default_addr), row.default_value);
    // XtGetResourceList hands out a copy that the caller frees. It is freed last because found
    // points into it.
    XtFree(reinterpret_cast<char*>(list));
  }
}

TEST(CommandRegistry, CommandAndToggleRowsLeadToTheirSuperclasses) {
  XtToolkitInitialize();
  // The nodes are copied because the initialization writes links such as superclass into them, and
  // the shared KivWidgetArray should stay as it is.
  std::vector<XmuWidgetNode> nodes(KivWidgetArray, KivWidgetArray + KivWidgetCount);
  const int n = static_cast<int>(nodes.size());
  XmuWnInitializeNodes(nodes.data(), n);
  const std::tuple<const char*, WidgetClass, const char*> rows[] = {
      {"command", commandWidgetClass, "label"}, {"toggle", toggleWidgetClass, "command"}};
  for (auto [label, wc, super] : rows) {
    XmuWidgetNode* node = XmuWnNameToNode(nodes.data(), n, label);
    ASSERT_NE(node, nullptr) << label;
    // A row stores the address of the class variable, not the class pointer, hence the extra
    // dereference.
    EXPECT_EQ(*node->widget_class_ptr, wc);
    ASSERT_NE(node->superclass, nullptr);
    EXPECT_STREQ(node->superclass->label, super);
  }
}

}  // namespace
