// SPDX-License-Identifier: MIT
// Antialiased text in Label, Command and SmeBSB: each draws exactly what
// Xft's own calls draw for the same string at the same place, in every
// state; faces are shared; bad patterns warn and leave the core font; sizes
// follow "faceSize" and "Xft.dpi".
#include "FaceFloor.h"
#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <X11/Composite.h>
#include <kiv/CommandP.h>
#include <kiv/LabelP.h>
#include <kiv/MenuButton.h>
#include <kiv/Repeater.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeBSBP.h>
#include <kiv/Toggle.h>

#include <string>
#include <vector>

namespace {

using facetest::Box;
using facetest::Compare;
using facetest::Floor;
using facetest::kFace;

LabelPart& Part(Widget w) { return reinterpret_cast<LabelWidget>(w)->label; }

class FaceWidgetTest : public kivtest::HolderTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    return {"*font: fixed", "*background: white", "*foreground: black", "*borderWidth: 0"};
  }
  Widget MakeLabel(WidgetClass wc, const char* text, const char* face = kFace) {
    return XtVaCreateManagedWidget("label", wc, holder_, XtNlabel, text, XtNfaceName, face,
                                   nullptr);
  }
  // The widget's text as the floor draws it, compared over `box`.
  facetest::Comparison CompareLabel(Widget w, const std::string& text, unsigned long background,
                                    const XRenderColor& rgb, unsigned long pixel, Box box) {
    Floor floor(dpy_, w->core.width, w->core.height, background);
    floor.Text(text, Part(w).label_x, Part(w).label_y + floor.Ascent(), rgb, pixel);
    auto image = Grab(w);
    return Compare(image.get(), floor.Image().get(), box, background, pixel);
  }
};

TEST_F(FaceWidgetTest, LabelMeasuresAndDrawsAsXft) {
  const std::string text = "Quick fox, jumps — ½ café";
  Widget label = MakeLabel(labelWidgetClass, text.c_str());
  RealizeAndWait();
  Floor floor(dpy_, 1, 1, white_);
  EXPECT_EQ(Part(label).label_width, floor.Width(text));
  EXPECT_EQ(Part(label).label_height, floor.LineHeight());
  EXPECT_STREQ(Part(label).face_name, kFace);

  auto result = CompareLabel(label, text, white_, facetest::RgbOf(dpy_, black_), black_,
                             {0, 0, label->core.width, label->core.height});
  EXPECT_EQ(result.differing, 0);
  EXPECT_GT(result.gray, 20) << "the floor shows antialiased text";
}

TEST_F(FaceWidgetTest, LabelLinesAndTwoByteText) {
  // Two lines, each starting at the label's x, one line height apart.
  Widget label = MakeLabel(labelWidgetClass, "one\ntwo lines");
  // "Ωα" as 2-byte characters, first byte high.
  const char two_byte[] = {0x03, static_cast<char>(0xA9), 0x03, static_cast<char>(0xB1), 0};
  Widget wide = XtVaCreateManagedWidget("wide", labelWidgetClass, holder_, XtNlabel, two_byte,
                                        XtNencoding, 1, XtNfaceName, kFace, XtNy, 100, nullptr);
  RealizeAndWait();
  Floor floor(dpy_, label->core.width, label->core.height, white_);
  EXPECT_EQ(Part(label).label_height, 2 * floor.LineHeight());
  EXPECT_EQ(Part(label).label_width, floor.Width("two lines"));
  floor.Text("one", Part(label).label_x, Part(label).label_y + floor.Ascent(), black_);
  floor.Text("two lines", Part(label).label_x,
             Part(label).label_y + floor.LineHeight() + floor.Ascent(), black_);
  auto image = Grab(label);
  EXPECT_EQ(Compare(image.get(), floor.Image().get(), {0, 0, 999, 999}, white_, black_).differing,
            0);

  EXPECT_EQ(Part(wide).label_width, floor.Width("Ωα"));
  EXPECT_EQ(
      CompareLabel(wide, "Ωα", white_, facetest::RgbOf(dpy_, black_), black_, {0, 0, 999, 999})
          .differing,
      0);
}

// Command: the highlight ring stays a rectangle of the core drawing; the
// text inside it is the floor's in each state, the insensitive one in the
// gray halfway between foreground and background.
TEST_F(FaceWidgetTest, CommandHighlightedSetAndInsensitive) {
  const std::string text = "Press me";
  Widget button = MakeLabel(commandWidgetClass, text.c_str());
  RealizeAndWait();
  auto* cw = reinterpret_cast<CommandWidget>(button);
  const int inset = cw->threeD.shadow_width + cw->command.highlight_thickness;
  const Box inside{inset, inset, button->core.width - 2 * inset, button->core.height - 2 * inset};
  const XRenderColor black = facetest::RgbOf(dpy_, black_), white = facetest::RgbOf(dpy_, white_);

  XtCallActionProc(button, "highlight", nullptr, nullptr, 0);
  EXPECT_EQ(CompareLabel(button, text, white_, black, black_, inside).differing, 0);
  EXPECT_EQ(PixelAt(button, cw->threeD.shadow_width, button->core.height / 2), black_)
      << "the ring is drawn";

  XtCallActionProc(button, "set", nullptr, nullptr, 0);
  auto set = CompareLabel(button, text, black_, white, white_, inside);
  EXPECT_EQ(set.differing, 0) << "a pressed button shows its text in the background colour";

  XtCallActionProc(button, "reset", nullptr, nullptr, 0);
  XtSetSensitive(button, False);
  const XRenderColor gray{0x7FFF, 0x7FFF, 0x7FFF, 0xFFFF};
  auto insensitive = CompareLabel(button, text, white_, gray, 0x7F7F7F, inside);
  EXPECT_EQ(insensitive.differing, 0) << "insensitive text is gray, not stippled";
}

// Toggle, MenuButton and Repeater are Labels too: the face reaches them.
TEST_F(FaceWidgetTest, EveryLabelSubclassTakesTheFace) {
  for (WidgetClass wc : {toggleWidgetClass, menuButtonWidgetClass, repeaterWidgetClass}) {
    Widget w = MakeLabel(wc, "Ab");
    EXPECT_NE(Part(w).face, nullptr) << wc->core_class.class_name;
    XtDestroyWidget(w);
  }
}

// The active entry is filled and its text drawn in the background colour
// when it has no shadow; with a shadow it keeps its colours in a frame.
TEST_F(FaceWidgetTest, SmeBSBHighlightedAndNot) {
  for (int shadow : {0, 2}) {
    Widget menu = XtVaCreatePopupShell("menu", simpleMenuWidgetClass, top_, nullptr);
    Widget plain = XtVaCreateManagedWidget("Plain entry", smeBSBObjectClass, menu, XtNfaceName,
                                           kFace, XtNshadowWidth, shadow, nullptr);
    Widget lit = XtVaCreateManagedWidget("Lit entry", smeBSBObjectClass, menu, XtNfaceName, kFace,
                                         XtNshadowWidth, shadow, nullptr);
    XtPopup(menu, XtGrabNone);
    RealizeAndWait(menu);
    // The second entry becomes the active one, as under the pointer.
    XEvent motion{};
    motion.type = MotionNotify;
    motion.xmotion.window = XtWindow(menu);
    motion.xmotion.x = 5;
    motion.xmotion.y = lit->core.y + lit->core.height / 2;
    XtCallActionProc(menu, "highlight", &motion, nullptr, 0);
    ASSERT_EQ(KivSimpleMenuGetActiveEntry(menu), lit);

    Floor floor(dpy_, menu->core.width, menu->core.height, white_);
    auto entry_text = [&](Widget entry, unsigned long background, unsigned long pixel) {
      if (background != white_)
        floor.Fill(0, entry->core.y, entry->core.width, entry->core.height, background);
      const int baseline =
          entry->core.y + (entry->core.height - floor.LineHeight()) / 2 + floor.Ascent();
      floor.Text(XtName(entry), reinterpret_cast<SmeBSBObject>(entry)->sme_bsb.left_margin + shadow,
                 baseline, pixel);
    };
    entry_text(plain, white_, black_);
    entry_text(lit, shadow ? white_ : black_, shadow ? black_ : white_);
    auto image = Grab(menu);
    for (Widget entry : {plain, lit}) {
      // Inside the frame, which SmeThreeD draws as before.
      Box box{shadow, entry->core.y + shadow, entry->core.width - 2 * shadow,
              entry->core.height - 2 * shadow};
      EXPECT_EQ(Compare(image.get(), floor.Image().get(), box, white_, black_).differing, 0)
          << XtName(entry) << " with shadow " << shadow;
    }
    XtDestroyWidget(menu);
  }
}

TEST_F(FaceWidgetTest, LabelsOfOneFaceShareIt) {
  Widget first = MakeLabel(labelWidgetClass, "a");
  Widget second = MakeLabel(labelWidgetClass, "b");
  Widget sized = XtVaCreateManagedWidget("sized", labelWidgetClass, holder_, XtNfaceName, kFace,
                                         XtNfaceSize, 30, nullptr);
  EXPECT_EQ(Part(first).face, Part(second).face);
  EXPECT_NE(Part(sized).face, Part(first).face);
  Floor big(dpy_, 1, 1, white_, "DejaVu Sans-30");
  EXPECT_EQ(Part(sized).label_height, big.LineHeight()) << "faceSize replaces the pattern's size";

  // The face outlives the first of its widgets, and a new name takes a new one.
  XtDestroyWidget(first);
  EXPECT_EQ(Part(second).label_width, Floor(dpy_, 1, 1, white_).Width("b"));
  XtVaSetValues(second, XtNfaceName, "DejaVu Sans Mono-14", nullptr);
  EXPECT_EQ(Part(second).label_width, Floor(dpy_, 1, 1, white_, "DejaVu Sans Mono-14").Width("b"));
  XtVaSetValues(second, XtNfaceName, nullptr, nullptr);
  EXPECT_EQ(Part(second).face, nullptr);
  EXPECT_EQ(Part(second).label_width, 6) << "back in the core font";
}

TEST_F(FaceWidgetTest, BadPatternsWarnOnceAndKeepTheCoreFont) {
  struct Case {
    const char* pattern;
    const char* warning;
    bool opens;
  };
  const Case cases[] = {
      {"", "Cannot use the face name \"\": it names nothing; the core font stays in use.", false},
      {":size=big",
       "Cannot use the face name \":size=big\": it is not a fontconfig pattern; the core font "
       "stays in use.",
       false},
      {"No Such Family-12",
       "No font matches the face name \"No Such Family-12\"; using \"DejaVu Sans\" instead.", true},
  };
  for (const Case& c : cases) {
    ClearMessages();
    Widget first = MakeLabel(labelWidgetClass, "abc", c.pattern);
    Widget second = MakeLabel(labelWidgetClass, "abc", c.pattern);
    EXPECT_EQ(Part(first).face != nullptr, c.opens) << c.pattern;
    if (!c.opens) {
      EXPECT_EQ(Part(second).label_width, 18) << "measured in the core font";
    }
    ASSERT_EQ(Warnings().size(), 1u) << c.pattern;
    EXPECT_EQ(Warnings()[0].text, c.warning);
  }
  ClearMessages();
  MakeLabel(labelWidgetClass, "abc", "Monospace-12");
  EXPECT_TRUE(Warnings().empty()) << "a generic family matches";
}

class FaceDpiTest : public FaceWidgetTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    auto resources = FaceWidgetTest::FallbackResources();
    resources.push_back("Xft.dpi: 144");
    return resources;
  }
};

TEST_F(FaceDpiTest, PointSizesFollowXftDpi) {
  // 20 points at 144 dpi are 40 pixels; the floor gets the same resolution
  // in its pattern.
  Widget label = MakeLabel(labelWidgetClass, "Ag", "DejaVu Sans-20");
  Floor floor(dpy_, 1, 1, white_, "DejaVu Sans:pixelsize=40");
  EXPECT_EQ(Part(label).label_height, floor.LineHeight());
  EXPECT_EQ(Part(label).label_width, floor.Width("Ag"));
}

}  // namespace
