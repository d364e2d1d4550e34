// SPDX-License-Identifier: MIT
// Paned and Grip: stacking and grips, the order in which panes give and take
// space on a resize and on grip drags (driven with XTEST), the constraint
// resources, the public functions, pane requests, and bad grip actions.
#include "ContainerFixtures.h"

#include <kiv/Grip.h>
#include <kiv/Label.h>
#include <kiv/PanedP.h>

#include <string>
#include <vector>

using containers::AskSize;
using containers::CoreGeometry;
using containers::Geometry;
using containers::ResizeFromOutside;

namespace {

using Ints = std::vector<int>;

class PanedTest : public kivtest::XTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    return {"*allowShellResize: true", "*background: white", "*internalBorderColor: black"};
  }

  // A Paned in the shell with one plain pane per size (heights of a vertical
  // Paned, widths of a horizontal one), 100 across.
  Widget MakePaned(const std::vector<int>& sizes, XtOrientation orientation = XtorientVertical) {
    if (shell_) XtDestroyWidget(shell_);
    shell_ = XtVaAppCreateShell("shell", "Shell", applicationShellWidgetClass, dpy_, nullptr);
    paned_ = XtVaCreateManagedWidget("paned", panedWidgetClass, shell_, XtNorientation, orientation,
                                     XtNborderWidth, 0, nullptr);
    const bool vertical = orientation == XtorientVertical;
    panes_.clear();
    for (size_t i = 0; i < sizes.size(); ++i) {
      const std::string name = "p" + std::to_string(i);
      panes_.push_back(XtVaCreateManagedWidget(
          name.c_str(), widgetClass, paned_, XtNwidth, vertical ? 100 : sizes[i], XtNheight,
          vertical ? sizes[i] : 100, XtNborderWidth, 0, nullptr));
    }
    return paned_;
  }

  bool Vertical() const {
    return reinterpret_cast<PanedWidget>(paned_)->paned.orientation == XtorientVertical;
  }
  std::vector<int> Sizes() const {
    std::vector<int> sizes;
    for (Widget w : panes_) sizes.push_back(Vertical() ? w->core.height : w->core.width);
    return sizes;
  }
  std::vector<int> Locations() const {
    std::vector<int> locations;
    for (Widget w : panes_) locations.push_back(Vertical() ? w->core.y : w->core.x);
    return locations;
  }
  static Widget GripOf(Widget pane) {
    return reinterpret_cast<PanedConstraints>(pane->core.constraints)->paned.grip;
  }

  // Drags the grip after `pane` with `button` by `delta` pixels along the
  // stacking axis, in steps of `step` pixels.
  void Drag(Widget pane, int button, int delta, int step = 10) {
    Widget grip = GripOf(pane);
    const int cx = grip->core.width / 2, cy = grip->core.height / 2;
    MovePointer(grip, cx, cy);
    ProcessPending();
    PressButton(button);
    ProcessPending();
    const int direction = delta < 0 ? -1 : 1;
    for (int moved = 0; moved != delta;) {
      moved += direction * std::min(step, direction * (delta - moved));
      MovePointer(grip, Vertical() ? cx : cx + moved, Vertical() ? cy + moved : cy);
      ProcessPending();
    }
    ReleaseButton(button);
    ProcessPending();
  }

  void ResizePaned(int on_size) {
    const bool vertical = Vertical();
    ResizeFromOutside(shell_, vertical ? paned_->core.width : on_size,
                      vertical ? on_size : paned_->core.height);
    WaitFor([&] { return (vertical ? paned_->core.height : paned_->core.width) == on_size; });
  }

  void Realize() { RealizeAndWait(shell_); }

  Widget shell_ = nullptr;
  Widget paned_ = nullptr;
  std::vector<Widget> panes_;
};

TEST_F(PanedTest, StacksPanesWithGripsOnTheBorders) {
  MakePaned({50, 100, 50});
  Realize();

  EXPECT_EQ(paned_->core.height, 202);
  EXPECT_EQ(paned_->core.width, 100);
  EXPECT_EQ(Sizes(), (Ints{50, 100, 50}));
  EXPECT_EQ(Locations(), (Ints{0, 51, 152}));
  for (Widget pane : panes_) EXPECT_EQ(pane->core.width, 100);
  EXPECT_EQ(KivPanedGetNumSub(paned_), 3);

  // Grips sit across the borders, gripIndent from the right edge; the last
  // pane's grip is not managed.  A pane's min 0 became the grip's height.
  for (int i = 0; i < 2; ++i) {
    Widget grip = GripOf(panes_[i]);
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(XtIsManaged(grip));
    EXPECT_EQ(CoreGeometry(grip),
              (Geometry{100 - 10 - 8, panes_[i]->core.y + panes_[i]->core.height - 4, 8, 8}));
  }
  EXPECT_FALSE(XtIsManaged(GripOf(panes_[2])));
  int min = 0, max = 0;
  KivPanedGetMinMax(panes_[0], &min, &max);
  EXPECT_EQ(min, 8);
  EXPECT_EQ(max, 65535);

  // The internal borders are drawn in their colour, the panes' windows not.
  EXPECT_EQ(PixelAt(paned_, 5, 50), NamedPixel("black"));
  EXPECT_EQ(PixelAt(paned_, 5, 151), NamedPixel("black"));
  EXPECT_EQ(PixelAt(panes_[1], 5, 0), NamedPixel("white"));
}

TEST_F(PanedTest, HorizontalPanesAndGrips) {
  MakePaned({40, 60}, XtorientHorizontal);
  Realize();
  EXPECT_EQ(paned_->core.width, 101);
  EXPECT_EQ(Locations(), (Ints{0, 41}));
  for (Widget pane : panes_) EXPECT_EQ(pane->core.height, 100);
  Widget grip = GripOf(panes_[0]);
  EXPECT_EQ(CoreGeometry(grip), (Geometry{40 - 4, 100 - 10 - 8, 8, 8}));

  Drag(panes_[0], 1, 20);
  EXPECT_EQ(Sizes(), (Ints{60, 40}));
}

TEST_F(PanedTest, ResizeGivesAndTakesInOrder) {
  struct Case {
    const char* what;
    bool last_skip_adjust;
    int last_max;
    Ints grown;
  };
  const Case cases[] = {
      {"the last pane takes the difference", false, 65535, {50, 100, 80}},
      {"skipAdjust passes it to the pane before", true, 65535, {50, 130, 50}},
      {"so does a last pane at its max", false, 50, {50, 130, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakePaned({50, 100, 50});
    XtVaSetValues(panes_[2], XtNskipAdjust, c.last_skip_adjust, XtNmax, c.last_max, nullptr);
    Realize();
    ResizePaned(232);
    EXPECT_EQ(Sizes(), c.grown);
    // Back to the original size: the panes return to their preferences.
    ResizePaned(202);
    EXPECT_EQ(Sizes(), (Ints{50, 100, 50}));
  }

  // Shrinking takes from the last pane first, down to its min, then on up.
  ResizePaned(102);
  EXPECT_EQ(Sizes(), (Ints{50, 42, 8}));
}

TEST_F(PanedTest, GripDragsMoveSpaceByTheirMode) {
  struct Case {
    const char* what;
    int grip_after, button, delta;
    Ints sizes;
  };
  const Case cases[] = {
      // Button 1 grows the pane above and takes from the panes below,
      // nearest first, each down to its min (8, its grip's height).
      {"button 1, within the next pane", 0, 1, 60, {110, 40, 50}},
      {"button 1, past the next pane's min", 0, 1, 120, {170, 8, 22}},
      // Button 3 sizes the pane below and gives to the panes above.
      {"button 3 upward", 1, 3, -60, {50, 40, 110}},
      // Button 2 moves this border only.
      {"button 2", 0, 2, 20, {70, 80, 50}},
      {"button 2 upward", 1, 2, -30, {50, 70, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakePaned({50, 100, 50});
    Realize();
    Drag(panes_[c.grip_after], c.button, c.delta);
    EXPECT_EQ(Sizes(), c.sizes);
    EXPECT_EQ(paned_->core.height, 202);
    // Every pane starts right after the one before and its border.
    std::vector<int> expected_locations{0};
    for (size_t i = 1; i < c.sizes.size(); ++i)
      expected_locations.push_back(expected_locations.back() + c.sizes[i - 1] + 1);
    EXPECT_EQ(Locations(), expected_locations);
  }
}

TEST_F(PanedTest, DragDrawsTrackLinesUntilCommitted) {
  MakePaned({50, 100, 50});
  Realize();
  Widget grip = GripOf(panes_[0]);
  MovePointer(grip, 4, 4);
  PressButton(2);
  MovePointer(grip, 4, 24);
  ProcessPending();
  // The panes have not moved; an inverted line shows the border's new
  // place (the internal border's row just before the pane) and the old
  // border is erased.
  EXPECT_EQ(panes_[1]->core.y, 51);
  const unsigned long black = NamedPixel("black"), white = NamedPixel("white");
  EXPECT_EQ(PixelAt(paned_, 5, 70), black);
  EXPECT_EQ(PixelAt(paned_, 5, 50), white);
  ReleaseButton(2);
  ProcessPending();
  EXPECT_EQ(panes_[1]->core.y, 71);
  EXPECT_EQ(PixelAt(paned_, 5, 70), black);  // now the internal border
  EXPECT_EQ(PixelAt(panes_[0], 5, 50), white);
}

TEST_F(PanedTest, ThisBorderOnlyStopsAtAMin) {
  MakePaned({50, 100, 50});
  KivPanedSetMinMax(panes_[1], 30, 1000);
  Realize();
  // Steps past the point where the pane below would fall under 30 are ignored.
  Drag(panes_[0], 2, 100);
  EXPECT_EQ(Sizes(), (Ints{120, 30, 50}));
}

TEST_F(PanedTest, DraggedSizesBecomeThePreference) {
  MakePaned({50, 100, 50});
  Realize();
  Drag(panes_[0], 2, 20);
  ASSERT_EQ(Sizes(), (Ints{70, 80, 50}));
  ResizePaned(232);
  EXPECT_EQ(Sizes(), (Ints{70, 80, 80}));
  ResizePaned(202);
  EXPECT_EQ(Sizes(), (Ints{70, 80, 50}));
}

TEST_F(PanedTest, ManagingPanesManagesTheirGrips) {
  MakePaned({50, 100, 50});
  Realize();
  XtUnmanageChild(panes_[2]);
  EXPECT_EQ(KivPanedGetNumSub(paned_), 2);
  // Now the middle pane is last: its grip goes; the hidden pane's too.
  EXPECT_TRUE(XtIsManaged(GripOf(panes_[0])));
  EXPECT_FALSE(XtIsManaged(GripOf(panes_[1])));
  EXPECT_FALSE(XtIsManaged(GripOf(panes_[2])));

  XtUnmanageChild(panes_[0]);
  XtManageChild(panes_[2]);
  EXPECT_EQ(KivPanedGetNumSub(paned_), 2);
  WidgetList children = reinterpret_cast<CompositeWidget>(paned_)->composite.children;
  EXPECT_EQ(children[0], panes_[1]);
  EXPECT_EQ(children[1], panes_[2]);
  EXPECT_TRUE(XtIsManaged(GripOf(panes_[1])));
  EXPECT_FALSE(XtIsManaged(GripOf(panes_[2])));
  EXPECT_EQ(panes_[1]->core.y, 0);
  EXPECT_EQ(panes_[2]->core.y, panes_[1]->core.height + 1);

  // showGrip False takes the grip away; True gives a new one.
  XtVaSetValues(panes_[1], XtNshowGrip, False, nullptr);
  EXPECT_EQ(GripOf(panes_[1]), nullptr);
  XtVaSetValues(panes_[1], XtNshowGrip, True, nullptr);
  ASSERT_NE(GripOf(panes_[1]), nullptr);
  EXPECT_TRUE(XtIsManaged(GripOf(panes_[1])));
  EXPECT_TRUE(XtIsRealized(GripOf(panes_[1])));

  // The last managed pane keeps no managed grip, even when given one again.
  XtVaSetValues(panes_[2], XtNshowGrip, False, nullptr);
  XtVaSetValues(panes_[2], XtNshowGrip, True, nullptr);
  ASSERT_NE(GripOf(panes_[2]), nullptr);
  EXPECT_FALSE(XtIsManaged(GripOf(panes_[2])));

  // Destroying a pane destroys its grip.
  Widget grip = GripOf(panes_[1]);
  XtDestroyWidget(panes_[1]);
  Cardinal count = reinterpret_cast<CompositeWidget>(paned_)->composite.num_children;
  for (Cardinal i = 0; i < count; ++i)
    EXPECT_NE(reinterpret_cast<CompositeWidget>(paned_)->composite.children[i], grip);
}

TEST_F(PanedTest, PanesAskTheirChildrenForTheirPreferredSize) {
  paned_ = XtVaCreateManagedWidget("paned", panedWidgetClass, top_, XtNwidth, 100, nullptr);
  // A Label 5 pixels high prefers the height of its text; preferredPaneSize
  // overrides what the child says.
  Widget asked = XtVaCreateManagedWidget("asked", labelWidgetClass, paned_, XtNlabel, "Text",
                                         XtNheight, 5, nullptr);
  Widget fixed = XtVaCreateManagedWidget("fixed", labelWidgetClass, paned_, XtNlabel, "Text",
                                         XtNheight, 5, XtNpreferredPaneSize, 33, nullptr);
  XtWidgetGeometry request{}, reply{};
  request.request_mode = CWWidth;
  request.width = 100;
  ASSERT_EQ(XtQueryGeometry(asked, &request, &reply), XtGeometryAlmost);
  ASSERT_NE(reply.height, 5);
  RealizeAndWait();
  EXPECT_EQ(asked->core.height, reply.height);
  EXPECT_EQ(fixed->core.height, 33);
  EXPECT_EQ(paned_->core.height, reply.height + 1 + 33);
}

TEST_F(PanedTest, PaneWithoutGripHasMinOne) {
  paned_ = XtVaCreateManagedWidget("paned", panedWidgetClass, top_, nullptr);
  Widget pane = XtVaCreateManagedWidget("p", widgetClass, paned_, XtNshowGrip, False, XtNwidth, 10,
                                        XtNheight, 10, nullptr);
  int min = 0, max = 0;
  KivPanedGetMinMax(pane, &min, &max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(GripOf(pane), nullptr);
}

TEST_F(PanedTest, RefigureModeOffHoldsThePanes) {
  MakePaned({50, 100, 50});
  Realize();
  KivPanedSetRefigureMode(paned_, False);
  KivPanedSetMinMax(panes_[1], 120, 200);
  EXPECT_EQ(Sizes(), (Ints{50, 100, 50}));
  const Geometry grip_before = CoreGeometry(GripOf(panes_[1]));
  KivPanedSetRefigureMode(paned_, True);
  EXPECT_EQ(Sizes(), (Ints{50, 120, 30}));
  EXPECT_NE(CoreGeometry(GripOf(panes_[1])), grip_before);

  // The same through the resource, on a realized Paned.
  XtVaSetValues(panes_[1], XtNmin, 20, XtNmax, 60, nullptr);
  EXPECT_EQ(Sizes(), (Ints{50, 60, 90}));
  EXPECT_EQ(containers::WindowGeometry(panes_[1]), (Geometry{0, 51, 100, 60}));
}

TEST_F(PanedTest, PaneSizedToNothingKeepsAWindow) {
  MakePaned({50, 100, 50});
  Realize();
  KivPanedSetMinMax(panes_[2], 0, 0);
  ProcessPending();
  EXPECT_EQ(reinterpret_cast<PanedConstraints>(panes_[2]->core.constraints)->paned.size, 0);
  EXPECT_EQ(panes_[2]->core.height, 1);
  EXPECT_EQ(containers::WindowGeometry(panes_[2]).height, 1);
}

TEST_F(PanedTest, PaneRequests) {
  MakePaned({50, 100, 50});
  Realize();
  // Refused unless the pane may resize, and for positions.
  EXPECT_EQ(AskSize(panes_[2], 100, 80), XtGeometryNo);
  KivPanedAllowResize(panes_[2], True);
  XtWidgetGeometry move{};
  move.request_mode = CWX | CWHeight;
  move.height = 80;
  EXPECT_EQ(XtMakeGeometryRequest(panes_[2], &move, nullptr), XtGeometryNo);

  // Granted: the Paned grows by the difference.
  EXPECT_EQ(AskSize(panes_[2], 100, 80), XtGeometryYes);
  EXPECT_EQ(Sizes(), (Ints{50, 100, 80}));
  EXPECT_EQ(paned_->core.height, 232);

  // Another width than the Paned's: a compromise at the Paned's width.
  KivPanedAllowResize(panes_[0], True);
  XtWidgetGeometry reply{};
  EXPECT_EQ(AskSize(panes_[0], 60, 70, 0, &reply), XtGeometryAlmost);
  EXPECT_EQ(reply.request_mode, static_cast<XtGeometryMask>(CWWidth | CWHeight));
  EXPECT_EQ(reply.width, 100);
  EXPECT_EQ(reply.height, 70);
  EXPECT_EQ(Sizes(), (Ints{50, 100, 80}));
}

TEST_F(PanedTest, OrientationChangeRestacks) {
  MakePaned({50, 100});
  Realize();
  XtVaSetValues(paned_, XtNorientation, XtorientHorizontal, nullptr);
  ProcessPending();
  EXPECT_EQ(Locations()[0], 0);
  EXPECT_EQ(panes_[1]->core.x, panes_[0]->core.width + 1);
  for (Widget pane : panes_) {
    EXPECT_EQ(pane->core.y, 0);
    EXPECT_EQ(pane->core.height, paned_->core.height);
  }
  EXPECT_GT(paned_->core.height, 0);
}

TEST_F(PanedTest, GripCallbackData) {
  Widget grip = XtVaCreateManagedWidget("grip", gripWidgetClass, top_, nullptr);
  EXPECT_EQ(CoreGeometry(grip), (Geometry{0, 0, 8, 8}));
  struct Seen {
    int calls = 0;
    XEvent* event = nullptr;
    std::vector<std::string> params;
  } seen;
  XtAddCallback(
      grip, XtNcallback,
      [](Widget, XtPointer client, XtPointer call) {
        auto* s = static_cast<Seen*>(client);
        auto* data = static_cast<KivGripCallData>(call);
        ++s->calls;
        s->event = data->event;
        for (Cardinal i = 0; i < data->num_params; ++i) s->params.push_back(data->params[i]);
      },
      &seen);
  Realize();
  XEvent event{};
  event.type = ButtonPress;
  String params[] = {const_cast<char*>("one"), const_cast<char*>("two")};
  XtCallActionProc(grip, "GripAction", &event, params, 2);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.event, &event);
  EXPECT_EQ(seen.params, (std::vector<std::string>{"one", "two"}));
}

TEST_F(PanedTest, BadGripActionsAreFatal) {
  struct Case {
    std::vector<const char*> params;
    const char* message;
  };
  const Case cases[] = {
      {{},
       "badParameters/gripAction/KivError: Paned GripAction has been passed incorrect "
       "parameters\\."},
      {{"Move"},
       "badParameters/gripAction/KivError: Paned GripAction has been passed incorrect "
       "parameters\\."},
      {{"Commit", "UpLeft"},
       "badParameters/gripAction/KivError: Paned GripAction has been "
       "passed incorrect parameters\\."},
      {{"Xyzzy", "UpLeft"},
       "badAction/gripAction/KivError: Paned GripAction\\(\\); 1st parameter invalid"},
  };
  MakePaned({50, 50});
  Realize();
  Widget grip = GripOf(panes_[0]);
  for (const Case& c : cases) {
    std::vector<String> params;
    for (const char* p : c.params) params.push_back(const_cast<char*>(p));
    XEvent event{};
    event.type = ButtonPress;
    EXPECT_EXIT(XtCallActionProc(grip, "GripAction", &event, params.data(),
                                 static_cast<Cardinal>(params.size())),
                ::testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
