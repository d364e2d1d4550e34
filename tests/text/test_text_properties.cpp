// SPDX-License-Identifier: MIT
// Property lists in the sinks: the spec syntax and its faults, and the
// entities of a source drawn and measured in their properties' fonts,
// colours and flags: pixels against the same runs drawn with Xlib, line
// heights by the tallest font of the line, clicks and the caret in the
// property fonts, the repaint of changed entities, the property callback
// painting with the edit, and entities moving in every view of a source.
#include "../faces/FaceFloor.h"
#include "../im/InternationalText.h"
#include "TextWidgetTest.h"

#include <X11/keysym.h>
#include <kiv/AsciiText.h>
#include <kiv/TextSinkP.h>
#include <kiv/TextSrcP.h>

#include <cstring>

namespace {

// X font names count the average width in tenths of a pixel, so this one is 13 pixels high with
// cells 6 pixels wide. The word test puts the run after a bold word at three plain cells, which
// holds only while bold cells are as wide as those of the fixture's font.
constexpr const char* kBold = "-misc-fixed-bold-r-semicondensed--13-120-75-75-c-60-iso8859-1";
// 20 pixels high with cells 10 pixels wide, so lines and caret positions that use it come out
// clearly different from those in the sink's font.
constexpr const char* kTall = "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso8859-1";

// Most tests take the same path: List() turns a spec into a property list, a widget is made whose
// sink draws with it, Mark() puts entities on the source, and the window's pixels are then
// compared with Expected(), which draws the same runs with plain Xlib, or searched for a colour.
class TextPropertiesTest : public kivtest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    red_ = NamedPixel("red");
    blue_ = NamedPixel("blue");
    yellow_ = NamedPixel("yellow");
  }

  // A list is kept under its name, and a second call with that name gives back the first list
  // whatever the spec says. A test that needs its own spec must therefore pick a name no other
  // test uses with a different one.
  KivTextPropertyList* List(const char* name, const char* spec) {
    Screen* screen = XtScreen(holder_);
    return KivTextSinkConvertPropertyList(const_cast<char*>(name), const_cast<char*>(spec), screen,
                                          DefaultColormapOfScreen(screen),
                                          DefaultDepthOfScreen(screen));
  }

  // Quarks are equal exactly when their strings are, so no string is compared here. The result
  // points into the list and is null when the name is absent.
  static const KivTextProperty* Find(const KivTextPropertyList* list, const char* name) {
    for (Cardinal i = 0; i < list->num_properties; ++i)
      if (list->properties[i].identifier == XrmStringToQuark(name)) return &list->properties[i];
    return nullptr;
  }

  // A Text widget over `text` whose sink draws `list`, realized.
  Widget Shown(const std::string& text, KivTextPropertyList* list, int width = 300,
               int height = 130) {
    // The caret is switched off because its ink would show up as a difference from the expected
    // image.
    Make(text, {A(XtNdisplayCaret, False)}, width, height);
    XtVaSetValues(text_, XtNtextProperties, list, nullptr);
    RealizeAndWait();
    return text_;
  }

  // The property is only a name to the source. It need not be in the sink's list, and a mark may
  // be made before the sink has a list at all; the tests do both.
  KivTextEntity* Mark(KivTextPosition at, Cardinal length, const char* property) {
    return KivTextSourceAddEntity(source_, 0, 0, nullptr, at, length, XrmStringToQuark(property));
  }

  // One run of the expected drawing: characters in a font and colours.
  struct Piece {
    int x;
    std::string chars;
    XFontStruct* font;
    unsigned long foreground, background;
    int baseline;
  };
  // The pieces drawn with XDrawImageString on a white window-sized pixmap.
  std::unique_ptr<XImage, int (*)(XImage*)> Expected(Widget w, const std::vector<Piece>& pieces) {
    // A new pixmap holds undefined pixels, so it is filled with white before the first piece is
    // drawn. It has the window's size and depth, so the two images can be compared pixel by pixel.
    Pixmap pixmap = XCreatePixmap(dpy_, XtWindow(w), w->core.width, w->core.height,
                                  DefaultDepthOfScreen(XtScreen(w)));
    GC gc = XCreateGC(dpy_, pixmap, 0, nullptr);
    XSetForeground(dpy_, gc, white_);
    XFillRectangle(dpy_, pixmap, gc, 0, 0, w->core.width, w->core.height);
    for (const Piece& p : pieces) {
      XSetFont(dpy_, gc, p.font->fid);
      XSetForeground(dpy_, gc, p.foreground);
      XSetBackground(dpy_, gc, p.background);
      // XDrawImageString first fills the box of the run, from the font's ascent to its descent,
      // with the background. Where pieces overlap, the later one wins.
      XDrawImageString(dpy_, pixmap, gc, p.x, p.baseline, p.chars.data(),
                       static_cast<int>(p.chars.size()));
    }
    // The image is a copy on the client's side, so the pixmap can be freed before the caller reads
    // a pixel.
    XImage* image =
        XGetImage(dpy_, pixmap, 0, 0, w->core.width, w->core.height, AllPlanes, ZPixmap);
    XFreeGC(dpy_, gc);
    XFreePixmap(dpy_, pixmap);
    // XDestroyImage is a macro and has no address to hand to unique_ptr, hence the lambda around
    // it.
    return {image, [](XImage* i) { return XDestroyImage(i); }};
  }

  // How many pixels of colour `pixel` lie in the box.
  int Count(Widget w, unsigned long pixel, int x, int y, int width, int height) {
    // One grab serves the whole count. The box must lie inside the window, as XGetPixel does not
    // check its coordinates.
    auto image = Grab(w);
    int n = 0;
    for (int row = y; row < y + height; ++row)
      for (int col = x; col < x + width; ++col)
        if (XGetPixel(image.get(), col, row) == pixel) ++n;
    return n;
  }

  // The fixture keeps the font and frees it in TearDown(), so callers must not. The check is an
  // EXPECT because gtest's ASSERT macros need a function that returns void.
  XFontStruct* LoadFont(const char* name) {
    XFontStruct* font = XLoadQueryFont(dpy_, name);
    EXPECT_NE(font, nullptr) << name;
    fonts_.push_back(font);
    return font;
  }
  void TearDown() override {
    // The fonts go first, through the display connection, before the base fixture takes down what
    // it set up.
    for (XFontStruct* font : fonts_) XFreeFont(dpy_, font);
    TextTest::TearDown();
  }

  std::vector<XFontStruct*> fonts_;
  unsigned long red_ = 0, blue_ = 0, yellow_ = 0;
};

TEST_F(TextPropertiesTest, SpecsBecomeProperties) {
  // Commas part the properties, "?" opens the attributes and "&" joins more of them or flags. The
  // space before "default" and the one before "tiny" are not part of the names, as the lookups
  // below show.
  KivTextPropertyList* list =
      List("C",
           " default ?foreground=blue, keyword?foreground=red&weight=bold&underline,"
           "comment?font=-misc-fixed-medium-o-*&background=yellow&overstrike=False,"
           "big?family=fixed&pixelsize=20, tiny&subscript=on");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->identifier, XrmStringToQuark("C"));
  ASSERT_EQ(list->num_properties, 5u);
  const KivTextProperty* def = Find(list, "default");
  ASSERT_NE(def, nullptr);
  // The mask tells which members the property sets. "default" names only a foreground, so that one
  // bit is all there is.
  EXPECT_EQ(def->mask, static_cast<unsigned long>(KivTextPropertyForeground));
  EXPECT_EQ(def->foreground, blue_);

  const KivTextProperty* keyword = Find(list, "keyword");
  ASSERT_NE(keyword, nullptr);
  // The font bit is set although the spec has no "font": a weight alone is enough to ask for
  // another font.
  EXPECT_EQ(keyword->mask,
            static_cast<unsigned long>(KivTextPropertyForeground | KivTextPropertyFont |
                                       KivTextPropertyUnderline));
  EXPECT_EQ(keyword->flags, static_cast<unsigned long>(KivTextPropertyUnderline));
  EXPECT_EQ(keyword->foreground, red_);
  EXPECT_EQ(keyword->weight, XrmStringToQuark("bold"));
  EXPECT_EQ(keyword->font, NULLQUARK);
  // Without a "font" the pattern is built from the single fields, with "*" for those not given.
  // The weight is the third of the fourteen.
  EXPECT_STREQ(XrmQuarkToString(keyword->xlfd), "-*-*-bold-*-*-*-*-*-*-*-*-*-*-*");

  const KivTextProperty* comment = Find(list, "comment");
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->background, yellow_);
  // A flag set off is still set: it overrides "default"'s.
  EXPECT_TRUE(comment->mask & KivTextPropertyOverstrike);
  EXPECT_FALSE(comment->flags & KivTextPropertyOverstrike);
  // A "font" is taken as it was written; the short pattern is not filled up to fourteen fields.
  EXPECT_STREQ(XrmQuarkToString(comment->xlfd), "-misc-fixed-medium-o-*");

  // The family is the second field and the pixel size the seventh, with stars in between and
  // after.
  EXPECT_STREQ(XrmQuarkToString(Find(list, "big")->xlfd), "-*-fixed-*-*-*-*-20-*-*-*-*-*-*-*");
  // A flag may follow the name directly, without "?", and "on" counts as true.
  EXPECT_EQ(Find(list, "tiny")->flags, static_cast<unsigned long>(KivTextPropertySubscript));

  // The same name gives the list made before, whatever the spec.
  EXPECT_EQ(List("C", "other"), list);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(TextPropertiesTest, BrokenPropertiesAreSkippedWithAWarning) {
  struct Case {
    const char* item;
    const char* fault;
  };
  // Each item has one fault, quoted next to it as the warning words it. The dash in "new-york"
  // matters because dashes part the fields of a font name: the family would spill into the
  // weight's place.
  const Case cases[] = {
      {"a?colour=red", "names the unknown attribute \"colour\""},
      {"?foreground=red", "is not of the form name?attribute=value&flag"},
      {"b?foreground", "gives no value to \"foreground\""},
      {"c?underline=maybe", "gives the flag \"underline\" the value \"maybe\" (True or False)"},
      {"d?family=new-york",
       "gives the field \"family\" the value \"new-york\", which holds a dash"},
      {"e?weight=bold?slant=i", "is not of the form name?attribute=value&flag"},
      {"f&blink", "names the unknown flag \"blink\""},
      {"g?foreground=", "is not of the form name?attribute=value&flag"},
      {"h?&underline", "is not of the form name?attribute=value&flag"},
  };
  int n = 0;
  for (const Case& c : cases) {
    ClearMessages();
    // Every case needs a fresh name, or List() would hand back the list made for the first one and
    // the new spec would not be read.
    const std::string name = "broken" + std::to_string(n++);
    // The fault stands between two good properties, with an empty item after it. Two properties
    // must remain, so the parser goes on after a fault, and the empty item yields neither a
    // property nor a warning.
    const std::string spec = std::string("good?foreground=red,") + c.item + ",,other&underline";
    KivTextPropertyList* list = List(name.c_str(), spec.c_str());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->num_properties, 2u) << c.item;
    EXPECT_NE(Find(list, "good"), nullptr);
    EXPECT_NE(Find(list, "other"), nullptr);
    // The whole vector is compared, so a second warning for the same item would fail the test as
    // well.
    EXPECT_EQ(Warnings(), (std::vector<kivtest::Message>{
                              {"badTextProperty", "KivTextSinkConvertPropertyList", "KivWarning",
                               "In the text property list \"" + name + "\", \"" + c.item + "\" " +
                                   c.fault + "; the property is skipped."}}));
  }
  // A colour that cannot be had: the property stays, without it.
  ClearMessages();
  KivTextPropertyList* list = List("colours", "x?foreground=no such colour&underline");
  ASSERT_EQ(list->num_properties, 1u);
  // Only the underline bit is left: a colour that failed must not be marked as set, since the
  // pixel beside it would mean nothing.
  EXPECT_EQ(list->properties[0].mask, static_cast<unsigned long>(KivTextPropertyUnderline));
  EXPECT_TRUE(
      HasWarning("In the text property list \"colours\", the colour \"no such colour\" "
                 "of \"x\" cannot be allocated; the property goes without it."));
  // No name, no list.
  EXPECT_EQ(List("", "a"), nullptr);
}

TEST_F(TextPropertiesTest, AWordIsDrawnInItsPropertysColourAndFont) {
  KivTextPropertyList* list =
      List("draw", "keyword?foreground=red&weight=bold,default?foreground=blue");
  Shown("int x = 10;\nplain\n", list);
  ASSERT_NE(Mark(0, 3, "keyword"), nullptr);
  // These are the characters "10". They are expected in the same blue run as the text around them,
  // so an entity with an unknown property looks like unmarked text.
  ASSERT_NE(Mark(8, 2, "nothing"), nullptr);  // a property the list does not have
  ProcessPending();
  XFontStruct* bold = LoadFont(kBold);
  const int top = Ctx(text_).margin.top, left = Ctx(text_).margin.left;
  const int baseline = top + font_->ascent, width = CharWidth();
  // Unmarked text takes the blue of "default", on the second line too, while "keyword" puts its
  // own red in place of it.
  auto expected = Expected(text_, {{left, "int", bold, red_, white_, baseline},
                                   {left + 3 * width, " x = 10;", font_, blue_, white_, baseline},
                                   {left, "plain", font_, blue_, white_, baseline + LineHeight()}});
  auto shown = Grab(text_);
  EXPECT_EQ(FirstDifference(shown.get(), expected.get(), top, 2 * LineHeight()), "");
  // Bold is not the plain font: the drawing told them apart.
  EXPECT_NE(FirstDifference(Expected(text_, {{left, "int", font_, red_, white_, baseline}}).get(),
                            expected.get(), top, LineHeight(), 0),
            "");
}

TEST_F(TextPropertiesTest, LinesTakeTheTallestFontAndClicksAndTheCaretFollowIt) {
  KivTextPropertyList* list = List("tall", std::string("big?font=").append(kTall).c_str());
  Make("aa\nbig one\ncc\n", {A(XtNdisplayCaret, False)}, 300, 130);
  // "aa" and its newline fill positions 0 to 2, so the word "big" is 3 to 5. It is marked before
  // the sink has a list, and setting the list must take the existing mark into account.
  ASSERT_NE(Mark(3, 3, "big"), nullptr);
  XtVaSetValues(text_, XtNtextProperties, list, nullptr);
  RealizeAndWait();
  XFontStruct* tall = LoadFont(kTall);
  // A reference and not a copy: the checks after the clicks and after the clearing read the table
  // as it stands then.
  const KivTextLineTable& lt = Ctx(text_).line_table;
  const int top = Ctx(text_).margin.top, left = Ctx(text_).margin.left;
  const int tall_height = tall->ascent + tall->descent;
  // Only the line with the marked word grows. The second line still starts one plain line down,
  // the third starts a tall line below that, and the height after it is plain again.
  EXPECT_EQ(lt.info[1].y, top + LineHeight());
  EXPECT_EQ(lt.info[2].y, top + LineHeight() + tall_height);
  EXPECT_EQ(lt.info[3].y, top + 2 * LineHeight() + tall_height);
  // The word and the rest of its line on the tall line's baseline.
  const int baseline = top + LineHeight() + tall->ascent;
  auto expected = Expected(
      text_, {{left, "aa", font_, black_, white_, top + font_->ascent},
              {left, "big", tall, black_, white_, baseline},
              {left + 3 * tall->max_bounds.width, " one", font_, black_, white_, baseline}});
  auto shown = Grab(text_);
  // (The plain run on the tall line is drawn on the line's background,
  // which the expected image has white already.)
  EXPECT_EQ(FirstDifference(shown.get(), expected.get(), top, LineHeight() + tall_height), "");

  // The caret after the word, and a click on its last letter.
  Position x, y;
  // Position 6 lies just after the "g", so its x is the sum of three tall cells and no plain one.
  ASSERT_TRUE(_KivTextPosToXY(text_, 6, &x, &y));
  EXPECT_EQ(x, left + 3 * tall->max_bounds.width);
  EXPECT_EQ(y, lt.info[1].y);
  XSetInputFocus(dpy_, XtWindow(text_), RevertToParent, CurrentTime);
  // Two pixels into the cell of the "g", which is position 5, so the insertion point goes before
  // it. The click is near the bottom of the line, the next one near its top; both must find the
  // same line.
  Click(text_, left + 2 * tall->max_bounds.width + 2, lt.info[1].y + tall_height - 2);
  EXPECT_TRUE(WaitFor([&] { return KivTextGetInsertionPoint(text_) == 5; }));
  // Past the three tall cells and one plain cell for the space, then one pixel into the "o", which
  // is position 7. Measuring the whole line in one font would give another position.
  Click(text_, left + 3 * tall->max_bounds.width + CharWidth() + 1, lt.info[1].y + 2);
  EXPECT_TRUE(WaitFor([&] { return KivTextGetInsertionPoint(text_) == 7; }));

  // Unmarked, the word and its line are the sink's font's again.
  KivTextSourceClearEntities(source_, 0, 20);
  ASSERT_TRUE(_KivTextPosToXY(text_, 6, &x, &y));
  EXPECT_EQ(x, left + 3 * CharWidth());
  EXPECT_EQ(lt.info[2].y, top + 2 * LineHeight());
}

TEST_F(TextPropertiesTest, AFontThatDoesNotLoadFallsBackWithOneWarning) {
  KivTextPropertyList* list =
      List("missing", "keyword?font=-nosuch-font-*-*-*-*-*-*-*-*-*-*-*-*&foreground=red");
  Shown("int x;\n", list);
  ASSERT_NE(Mark(0, 3, "keyword"), nullptr);
  // A second sink with the same list: no second warning.
  Widget other = XtVaCreateWidget("sink2", asciiSinkObjectClass, text_, XtNfont, font_,
                                  XtNtextProperties, list, nullptr);
  XtDestroyWidget(other);
  ProcessPending();
  EXPECT_EQ(Warnings(), (std::vector<kivtest::Message>{
                            {"badPropertyFont", "textProperties", "KivWarning",
                             "Cannot load the font \"-nosuch-font-*-*-*-*-*-*-*-*-*-*-*-*\" of the "
                             "text property \"keyword\"; the sink's font is used instead."}}));
  const int top = Ctx(text_).margin.top, left = Ctx(text_).margin.left;
  const int baseline = top + font_->ascent;
  // Only the font falls back. The red of the same property still applies, and the text after the
  // word stays black.
  auto expected =
      Expected(text_, {{left, "int", font_, red_, white_, baseline},
                       {left + 3 * CharWidth(), " x;", font_, black_, white_, baseline}});
  EXPECT_EQ(FirstDifference(Grab(text_).get(), expected.get(), top, LineHeight()), "");
}

TEST_F(TextPropertiesTest, FlagsDrawLinesAndMoveTheBaseline) {
  KivTextPropertyList* list =
      List("flags", "under&underline,strike&overstrike,up&superscript,down&subscript");
  Shown("under strike up down up down\n", list);
  const char* words[] = {"under", "strike", "up", "down"};
  // The walk marks the first four words, at 0, 6, 13 and 16; the 1 added steps over the space. The
  // second "up down", at 21 and 24, stays unmarked for comparison. With a single line of fixed
  // cells a position is also a column.
  KivTextPosition at = 0;
  for (const char* word : words) {
    ASSERT_NE(Mark(at, static_cast<Cardinal>(std::strlen(word)), word), nullptr);
    at += static_cast<KivTextPosition>(std::strlen(word)) + 1;
  }
  ProcessPending();
  const int top = Ctx(text_).margin.top, left = Ctx(text_).margin.left, w = CharWidth();
  // Rows of the line in which a word has a whole row of ink.
  auto full_rows = [&](int column, int chars) {
    auto image = Grab(text_);
    std::vector<int> rows;
    for (int y = 0; y < text_->core.height; ++y) {
      bool full = true;
      for (int x = left + column * w; x < left + (column + chars) * w && full; ++x)
        full = XGetPixel(image.get(), x, y) == black_;
      // Letters leave gaps between them, so a row that is black over the full width of the word
      // can only come from a line drawn through or under it.
      if (full) rows.push_back(y);
    }
    return rows;
  };
  // The topmost row with ink in a word's box.
  auto ink_top = [&](int column, int chars) {
    auto image = Grab(text_);
    for (int y = 0; y < text_->core.height; ++y)
      for (int x = left + column * w; x < left + (column + chars) * w; ++x)
        if (XGetPixel(image.get(), x, y) == black_) return y;
    return -1;
  };
  const std::vector<int> underline = full_rows(0, 5), strike = full_rows(6, 6);
  // Exactly one full row each: the lines are one pixel thick.
  ASSERT_EQ(underline.size(), 1u);
  ASSERT_EQ(strike.size(), 1u);
  EXPECT_TRUE(full_rows(21, 7).empty());  // "up down", unmarked
  // The line is taller by the shifts, and its baseline lower.
  const int height = Ctx(text_).line_table.info[1].y - top;
  EXPECT_GT(height, LineHeight());
  // Rows count downwards, so the underline's greater number means that it lies below the strike.
  EXPECT_GT(underline[0], strike[0]);
  // The same word is compared with its unmarked twin, so the shape of the letters does not matter:
  // the raised "up" starts higher, and the lowered "down" below starts lower.
  EXPECT_LT(ink_top(13, 2), ink_top(21, 2));
  EXPECT_GT(ink_top(16, 4), ink_top(24, 4));
}

TEST_F(TextPropertiesTest, ChangedEntitiesArePaintedAtOnce) {
  KivTextPropertyList* list = List("now", "keyword?foreground=red,other?foreground=blue");
  Shown("while (1) {}\n", list);
  const int top = Ctx(text_).margin.top, left = Ctx(text_).margin.left;
  const int box_width = 5 * CharWidth();
  EXPECT_EQ(Count(text_, red_, left, top, box_width, LineHeight()), 0);
  ASSERT_NE(Mark(0, 5, "keyword"), nullptr);
  // XSync only has the server carry out what was already sent; no events are handled here. The red
  // must therefore have been drawn during the call that added the entity.
  XSync(dpy_, False);
  EXPECT_GT(Count(text_, red_, left, top, box_width, LineHeight()), 10);
  // Marked anew with another property in the same place.
  KivTextSourceClearEntities(source_, 0, 5);
  ASSERT_NE(Mark(0, 5, "other"), nullptr);
  XSync(dpy_, False);
  EXPECT_GT(Count(text_, blue_, left, top, box_width, LineHeight()), 10);
  KivTextSourceClearEntities(source_, 0, 5);
  ASSERT_NE(Mark(0, 5, "keyword"), nullptr);
  // Marked and cleared with no sync in between: what counts is the last state. The list has no
  // "default", so the word goes back to the sink's black.
  KivTextSourceClearEntities(source_, 0, 5);
  XSync(dpy_, False);
  EXPECT_EQ(Count(text_, red_, left, top, box_width, LineHeight()), 0);
  EXPECT_GT(Count(text_, black_, left, top, box_width, LineHeight()), 10);
}

TEST_F(TextPropertiesTest, SettingTheListOnTheSinkLaysOutAndRepaints) {
  Make("aa\nbb\n", {}, 300, 130);
  RealizeAndWait();
  ASSERT_NE(Mark(0, 2, "big"), nullptr);
  // The list is set on the sink object and not on the widget, so the sink has to get the Text
  // widget around it to lay out its lines and repaint.
  XtVaSetValues(sink_, XtNtextProperties,
                List("onsink", std::string("big?foreground=red&font=").append(kTall).c_str()),
                nullptr);
  XSync(dpy_, False);
  XFontStruct* tall = LoadFont(kTall);
  EXPECT_EQ(Ctx(text_).line_table.info[1].y, Ctx(text_).margin.top + tall->ascent + tall->descent);
  EXPECT_GT(Count(text_, red_, 0, 0, 40, 20), 10);
  XtVaSetValues(sink_, XtNtextProperties, nullptr, nullptr);
  XSync(dpy_, False);
  // Without a list the entity is still in the source, but it no longer has an effect on the height
  // or the colour.
  EXPECT_EQ(Ctx(text_).line_table.info[1].y, Ctx(text_).margin.top + LineHeight());
  EXPECT_EQ(Count(text_, red_, 0, 0, 40, 20), 0);
}

class AsciiTextPropertiesTest : public TextPropertiesTest {
 protected:
  // The resource gives only the name of the list. A test must make the list under that name before
  // it creates a widget called "view", because the name is converted while the widget is created.
  std::vector<std::string> FallbackResources() override {
    return {"*view*textProperties: viewsList"};
  }
};

// Three AsciiText widgets on one source, their sinks given the list by name
// in the resources; typing in the first moves the marked word in all three.
TEST_F(AsciiTextPropertiesTest, EntitiesMoveWithEditsInEveryView) {
  List("viewsList", "word?foreground=red");
  XtVaSetValues(holder_, XtNwidth, 600, XtNheight, 100, nullptr);
  Widget views[3];
  for (int i = 0; i < 3; ++i)
    views[i] = XtVaCreateManagedWidget(
        "view", asciiTextWidgetClass, holder_, XtNx, i * 200, XtNstring, "see word\n", XtNeditType,
        KivEditModeEdit, XtNfont, font_, XtNwidth, 200, XtNheight, 100, XtNborderWidth, 0,
        XtNbackground, white_, XtNforeground, black_, XtNdisplayCaret, False, nullptr);
  Widget source = KivTextGetSource(views[0]);
  // Each widget was created with a source of its own. From here on all three show the first one's,
  // so one entity and one edit concern every view.
  KivTextSetSource(views[1], source, 0);
  KivTextSetSource(views[2], source, 0);
  ASSERT_NE(KivTextSourceAddEntity(source, 0, 0, nullptr, 4, 4, XrmStringToQuark("word")), nullptr);
  RealizeAndWait();
  XSetInputFocus(dpy_, XtWindow(views[0]), RevertToParent, CurrentTime);
  ProcessPending();
  const int left = Ctx(views[0]).margin.left, top = Ctx(views[0]).margin.top, w = CharWidth();
  // The columns are scanned from left to right, each over the height of the first line, so the
  // result is the x of the leftmost red pixel, or -1 if there is none.
  auto red_starts_at = [&](Widget view) {
    auto image = Grab(view);
    for (int x = 0; x < 200; ++x)
      for (int y = top; y < top + LineHeight(); ++y)
        if (XGetPixel(image.get(), x, y) == red_) return x;
    return -1;
  };
  const int before = red_starts_at(views[0]);
  // "word" begins at column 4, but a letter need not touch the edge of its cell. So the first
  // position is only bounded here, and the later check asks for a shift of exactly three cells
  // from it.
  EXPECT_GE(before, left + 4 * w);
  EXPECT_LT(before, left + 5 * w);
  TypeKey(XK_a);
  TypeKey(XK_b);
  TypeKey(XK_c);
  for (Widget view : views)
    EXPECT_TRUE(WaitFor([&] { return red_starts_at(view) == before + 3 * w; }));
  KivTextAnchor* anchor;
  KivTextEntity* entity;
  ASSERT_TRUE(KivTextSourceAnchorAndEntity(source, 8, &anchor, &entity));
  // An entity's place is its anchor's position plus its own offset. The three characters typed in
  // front move the word from 4 to 7, and position 8 lies inside it.
  EXPECT_EQ(anchor->position + entity->offset, 7);
}

// The property callback marks what was typed; it runs inside the typing
// widget's update batch, and the mark is painted with the key.
TEST_F(AsciiTextPropertiesTest, ThePropertyCallbackPaintsWithTheEdit) {
  List("viewsList", "word?foreground=red");
  Widget view = XtVaCreateManagedWidget("view", asciiTextWidgetClass, holder_, XtNstring, "x\n",
                                        XtNeditType, KivEditModeEdit, XtNfont, font_, XtNwidth, 200,
                                        XtNheight, 60, XtNbackground, white_, XtNforeground, black_,
                                        XtNdisplayCaret, False, nullptr);
  Widget source = KivTextGetSource(view);
  // A lambda passed as an Xt callback cannot capture, so it reaches the test's data through
  // statics. They outlive a run of the test and are set again each time.
  static Widget typed_in;
  static bool in_batch;
  typed_in = view;
  in_batch = false;
  XtAddCallback(
      source, XtNpropertyCallback,
      [](Widget src, XtPointer, XtPointer data) {
        auto* info = static_cast<KivTextPropertyInfo*>(data);
        // A start of zero or more is read as an open batch; the member belongs to the widget's
        // private part, hence the cast.
        in_batch = reinterpret_cast<TextWidget>(typed_in)->text.batch_start_insertion >= 0;
        // The line is marked anew: all of it one word.
        const KivTextPosition line_end =
            KivTextSourceScan(src, info->left, KivScanEOL, KivScanRight, 1, False);
        // The old marks go first, or each key would add another entity over those already there.
        KivTextSourceClearEntities(src, 0, line_end);
        // The mark starts at 0, so the end of the line is also its length. That holds because the
        // test types in the first line only.
        KivTextSourceAddEntity(src, 0, 0, nullptr, 0, static_cast<Cardinal>(line_end),
                               XrmStringToQuark("word"));
        // Asks for the marked range to be redrawn, characters that were not typed included: the
        // "x" has to turn red along with the "b".
        _KivTextNeedsUpdating(typed_in, 0, line_end);
      },
      nullptr);
  RealizeAndWait();
  XSetInputFocus(dpy_, XtWindow(view), RevertToParent, CurrentTime);
  ProcessPending();
  const int top = Ctx(view).margin.top;
  EXPECT_EQ(Count(view, red_, 0, top, 100, LineHeight()), 0);
  TypeKey(XK_b);
  EXPECT_TRUE(WaitFor([&] { return Count(view, red_, 0, top, 100, LineHeight()) > 10; }));
  EXPECT_TRUE(in_batch);
}

// The same conversion as the fixture's List(), for the tests below whose fixtures do not derive
// from TextPropertiesTest. The screen is taken from the widget given.
KivTextPropertyList* ListOn(Widget w, const char* name, const char* spec) {
  Screen* screen = XtScreen(w);
  return KivTextSinkConvertPropertyList(const_cast<char*>(name), const_cast<char*>(spec), screen,
                                        DefaultColormapOfScreen(screen),
                                        DefaultDepthOfScreen(screen));
}

using WidePropertiesTest = kivtest::InternationalTextTest;

// A MultiSink makes a font set of the property's pattern: a marked Greek
// word and a marked ASCII one in bold, in red.
TEST_F(WidePropertiesTest, AMultiSinkDrawsPropertiesInFontSets) {
  Widget holder = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 300,
                                          XtNheight, 60, nullptr);
  MakeText(holder, "\xce\x93\xce\xb5\xce\xb9\xce\xb1 int x\n", 300, 60);  // Γεια int x
  XtVaSetValues(text_, XtNdisplayCaret, False, XtNtextProperties,
                ListOn(text_, "wide", "keyword?foreground=red&weight=bold"), nullptr);
  const XrmQuark keyword = XrmStringToQuark("keyword");
  // Positions count characters, not bytes: the Greek word takes eight bytes of UTF-8 but only
  // positions 0 to 3. The space is 4 and "int" is 5 to 7.
  ASSERT_NE(KivTextSourceAddEntity(source_, 0, 0, nullptr, 0, 4, keyword), nullptr);
  ASSERT_NE(KivTextSourceAddEntity(source_, 0, 0, nullptr, 5, 3, keyword), nullptr);
  RealizeAndWait();

  // The charset fields are left open, so that the set can gather the fonts which the Greek and the
  // ASCII letters need.
  XFontSet bold = FontSet("-misc-fixed-bold-r-normal--13-120-75-75-c-70-*-*");
  ASSERT_NE(bold, nullptr);
  const unsigned long red = NamedPixel("red");
  Pixmap pixmap =
      XCreatePixmap(dpy_, XtWindow(text_), 300, 60, DefaultDepthOfScreen(XtScreen(text_)));
  GC gc = XCreateGC(dpy_, pixmap, 0, nullptr);
  XSetForeground(dpy_, gc, white_);
  XFillRectangle(dpy_, pixmap, gc, 0, 0, 300, 60);
  const KivTextMargin& margin = reinterpret_cast<TextWidget>(text_)->text.margin;
  const int baseline = margin.top + Ascent();
  int x = margin.left;
  // Each call draws at x and moves it on by the advance of the run, so the calls must come in text
  // order. Afterwards x is the right end of the text, which bounds the comparison below.
  auto draw = [&](XFontSet set, unsigned long ink, const wchar_t* chars) {
    XSetForeground(dpy_, gc, ink);
    XSetBackground(dpy_, gc, white_);
    const int n = static_cast<int>(std::wcslen(chars));
    XwcDrawImageString(dpy_, pixmap, set, gc, x, baseline, chars, n);
    x += XwcTextEscapement(set, chars, n);
  };
  draw(bold, red, L"\u0393\u03b5\u03b9\u03b1");
  draw(font_set_, black_, L" ");
  draw(bold, red, L"int");
  draw(font_set_, black_, L" x");
  XImage* expected = XGetImage(dpy_, pixmap, 0, 0, 300, 60, AllPlanes, ZPixmap);
  auto shown = Grab(text_);
  int differing = 0, reds = 0;
  for (int py = margin.top; py < margin.top + LineHeight(); ++py)
    for (int px = 0; px < x; ++px) {
      differing += XGetPixel(shown.get(), px, py) != XGetPixel(expected, px, py);
      reds += XGetPixel(expected, px, py) == red;
    }
  EXPECT_EQ(differing, 0);
  // Makes sure that the expected image has red ink at all; two images without any would agree just
  // as well.
  EXPECT_GT(reds, 40);
  // The image and the server's resources made here are freed by hand. The plain font set is the
  // fixture's and is left alone.
  XDestroyImage(expected);
  XFreeGC(dpy_, gc);
  XFreePixmap(dpy_, pixmap);
  XFreeFontSet(dpy_, bold);
}

class FacePropertiesTest : public kivtest::InUtf8Locale<kivtest::HolderTest> {
 protected:
  // Plain black on white without a border: the reference image starts out white and is compared in
  // these two colours.
  std::vector<std::string> FallbackResources() override {
    return {"*font: fixed", "*background: white", "*foreground: black", "*borderWidth: 0"};
  }
};

// With a face the property's weight is the face's: "int" in the bold face,
// red, the rest in the face itself, as Xft draws them.
TEST_F(FacePropertiesTest, AFaceTakesThePropertysWeight) {
  Widget text = XtVaCreateManagedWidget("text", asciiTextWidgetClass, holder_, XtNstring, "int x\n",
                                        XtNfaceName, facetest::kFace, XtNdisplayCaret, False,
                                        XtNwidth, 280, XtNheight, 60, nullptr);
  XtVaSetValues(text, XtNtextProperties,
                ListOn(text, "faces", "keyword?foreground=red&weight=bold"), nullptr);
  ASSERT_NE(KivTextSourceAddEntity(KivTextGetSource(text), 0, 0, nullptr, 0, 3,
                                   XrmStringToQuark("keyword")),
            nullptr);
  RealizeAndWait();
  const KivTextMargin& margin = reinterpret_cast<TextWidget>(text)->text.margin;
  facetest::Floor floor(dpy_, 280, 60, white_);
  // Fontconfig patterns take properties after a colon, so this opens the bold style of the same
  // face.
  XftFont* bold =
      XftFontOpenName(dpy_, DefaultScreen(dpy_), (std::string(facetest::kFace) + ":bold").c_str());
  ASSERT_NE(bold, nullptr);
  // The line's baseline lies below the larger of the two ascents. With ascents of 11 and 12, say,
  // both runs would sit 12 pixels below the margin.
  const int baseline = margin.top + std::max(floor.Ascent(), bold->ascent);
  XGlyphInfo extents;
  XftTextExtentsUtf8(dpy_, bold, reinterpret_cast<const FcChar8*>("int"), 3, &extents);
  floor.Text("int", margin.left, baseline, red_, bold);
  // xOff is how far the pen moves, unlike the width of the ink, so the plain run starts where Xft
  // would go on after the bold one.
  floor.Text(" x", margin.left + extents.xOff, baseline, black_);
  const int right = margin.left + extents.xOff + floor.Width(" x");
  const int height = std::max(floor.LineHeight(), bold->ascent + bold->descent);
  // The box starts at the window's left edge and goes two pixels past the end of the text, so
  // stray ink on either side of it would count as a difference.
  auto compared = facetest::Compare(Grab(text).get(), floor.Image().get(),
                                    {0, margin.top, right + 2, height}, white_, black_);
  EXPECT_EQ(compared.differing, 0);
  EXPECT_GT(compared.gray, 20);
  XftFontClose(dpy_, bold);
}

}  // namespace
