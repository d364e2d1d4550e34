// SPDX-License-Identifier: MIT
// Simple: the insensitive border, cursors in the pointer colours,
// change_sensitive resolution and the fixed "international" flag.
#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <X11/Composite.h>
#include <X11/cursorfont.h>
#include <kiv/SimpleP.h>

#include <vector>

namespace {

// Each test calls MakeSimple first, realizes the tree and then reads pixels or resources back;
// BorderPixels and the sensitivity test on the parent rely on the holder that MakeSimple stores.
class SimpleTest : public kivtest::XTest {
 protected:
  // A plain Composite holds the widget so that its border is visible (a shell
  // hides its child's border outside its window).  Geometry is fixed at
  // creation: the holder has no geometry manager.
  Widget MakeSimple(std::vector<Arg> args = {}) {
    // The child's outer box is 48 by 38, its 40 by 30 interior plus a border of 4 on each side.
    // Placed at 10,10 it ends at 58,48, well inside the 80 by 60 holder, so no border pixel is
    // clipped.
    holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 80, XtNheight,
                                      60, nullptr);
    // Appends to the by-value copy of the caller's arguments. The cast is needed because Arg
    // declares its name as a writable string.
    auto add = [&](const char* name, XtArgVal value) {
      args.push_back(Arg{const_cast<char*>(name), value});
    };
    add(XtNx, 10);
    add(XtNy, 10);
    add(XtNwidth, 40);
    add(XtNheight, 30);
    add(XtNborderWidth, 4);
    add(XtNborderColor, static_cast<XtArgVal>(NamedPixel("black")));
    add(XtNbackground, static_cast<XtArgVal>(NamedPixel("white")));
    return XtCreateManagedWidget("simple", simpleWidgetClass, holder_, args.data(),
                                 static_cast<Cardinal>(args.size()));
  }
  // Two neighbouring pixels of the left border, read through the holder.
  std::pair<unsigned long, unsigned long> BorderPixels() {
    // The left border covers x 10 to 13, so x 11 lies within it, and rows 20 and 21 are far from
    // the corners. The two pixels lie one above the other, where a stipple alternates and a solid
    // border does not.
    return {PixelAt(holder_, 11, 20), PixelAt(holder_, 11, 21)};
  }
  // Null until MakeSimple has run.
  Widget holder_ = nullptr;
  Cursor CursorOf(Widget w) {
    Cursor c = None;
    XtVaGetValues(w, XtNcursor, &c, nullptr);
    return c;
  }
};

TEST_F(SimpleTest, CreatedInsensitiveShowsTheStippleUntilSensitive) {
  Widget w = MakeSimple({{const_cast<char*>(XtNsensitive), False}});
  RealizeAndWait();
  unsigned long black = NamedPixel("black"), white = NamedPixel("white");
  auto [a, b] = BorderPixels();
  EXPECT_NE(a, b) << "a stippled border alternates its two colours";
  // Either order is accepted, because the test does not fix where the pattern starts.
  EXPECT_TRUE((a == black && b == white) || (a == white && b == black));
  EXPECT_NE(reinterpret_cast<SimpleWidget>(w)->simple.insensitive_border, None);

  XtSetSensitive(w, True);
  auto [c, d] = BorderPixels();
  EXPECT_EQ(c, black);
  EXPECT_EQ(d, black);
}

TEST_F(SimpleTest, SensitiveAgainRestoresABorderPixmap) {
  // A border pixmap must have the depth of the window it is used on, so the default depth is
  // taken. The server tiles the 2 by 2 square, which turns the whole border red.
  Pixmap own =
      XCreatePixmap(dpy_, DefaultRootWindow(dpy_), 2, 2, DefaultDepth(dpy_, DefaultScreen(dpy_)));
  GC gc = XCreateGC(dpy_, own, 0, nullptr);
  XSetForeground(dpy_, gc, NamedPixel("red"));
  XFillRectangle(dpy_, own, gc, 0, 0, 2, 2);
  XFreeGC(dpy_, gc);
  Widget w = MakeSimple({{const_cast<char*>(XtNborderPixmap), static_cast<XtArgVal>(own)},
                         {const_cast<char*>(XtNsensitive), False}});
  RealizeAndWait();
  EXPECT_EQ(w->core.border_pixmap, own) << "the widget keeps its own border while insensitive";
  auto [a, b] = BorderPixels();
  EXPECT_NE(a, b);
  // MakeSimple also sets a black border colour, so red here shows that the border came back from
  // the pixmap and not from the colour.
  XtSetSensitive(w, True);
  auto [c, d] = BorderPixels();
  EXPECT_EQ(c, NamedPixel("red"));
  EXPECT_EQ(d, NamedPixel("red"));
}

TEST_F(SimpleTest, InsensitiveParentStipplesTheChild) {
  MakeSimple();
  RealizeAndWait();
  EXPECT_EQ(BorderPixels().first, NamedPixel("black"));
  // Only the parent is changed. The child's own sensitive flag stays True, and its border has to
  // follow the state it gets from its ancestor.
  XtSetSensitive(holder_, False);
  auto [a, b] = BorderPixels();
  EXPECT_NE(a, b);
  XtSetSensitive(holder_, True);
  EXPECT_EQ(BorderPixels().second, NamedPixel("black"));
}

TEST_F(SimpleTest, CursorNameBecomesTheWindowCursor) {
  Widget w =
      MakeSimple({{const_cast<char*>(XtNcursorName), reinterpret_cast<XtArgVal>("crosshair")}});
  EXPECT_EQ(CursorOf(w), None) << "converted at realize";
  RealizeAndWait();
  Cursor crosshair = CursorOf(w);
  EXPECT_NE(crosshair, None);

  // Another pointer to the same name converts again, into the cached cursor.
  XtVaSetValues(w, XtNcursorName, "crosshair" /* a different pointer */, nullptr);
  Cursor again = CursorOf(w);
  EXPECT_EQ(again, crosshair) << "the conversion is cached per display and colours";
  // A named array gives one address that can be passed twice, which the step with the watch cursor
  // below needs; being static, it also outlives the widget that was handed the pointer.
  static char hand[] = "hand2";
  XtVaSetValues(w, XtNcursorName, hand, nullptr);
  Cursor hand_cursor = CursorOf(w);
  EXPECT_NE(hand_cursor, crosshair);
  // The same string pointer again converts nothing: a cursor set directly
  // in between stays.
  Cursor watch = XCreateFontCursor(dpy_, XC_watch);
  XtVaSetValues(w, XtNcursor, watch, nullptr);
  XtVaSetValues(w, XtNcursorName, hand, nullptr);
  EXPECT_EQ(CursorOf(w), watch);

  // A new pointer colour converts the name again, into a new cursor.
  XtVaSetValues(w, XtNpointerColor, NamedPixel("red"), nullptr);
  EXPECT_NE(CursorOf(w), hand_cursor);
  EXPECT_NE(CursorOf(w), watch);
  // Waits until the server has handled the requests, so that an error caused by one of the cursors
  // arrives before the test ends.
  XSync(dpy_, False);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(SimpleTest, ExplicitCursorIsDefinedOnTheWindow) {
  Cursor watch = XCreateFontCursor(dpy_, XC_watch);
  Widget w = MakeSimple({{const_cast<char*>(XtNcursor), static_cast<XtArgVal>(watch)}});
  RealizeAndWait();
  EXPECT_EQ(CursorOf(w), watch);
  Cursor pirate = XCreateFontCursor(dpy_, XC_pirate);
  // The first cursor was given at creation and took effect through realization; this one goes
  // through set-values on a widget that already has its window.
  XtVaSetValues(w, XtNcursor, pirate, nullptr);
  EXPECT_EQ(CursorOf(w), pirate);
}

// A name the converter does not know costs a warning and leaves the cursor at None. The next test
// covers the harsher case, a converter that itself reports failure.
TEST_F(SimpleTest, UnknownCursorNameIsWarnedAboutAndKeepsTheCursor) {
  Widget w =
      MakeSimple({{const_cast<char*>(XtNcursorName), reinterpret_cast<XtArgVal>("nocursor")}});
  RealizeAndWait();
  EXPECT_EQ(CursorOf(w), None);
  EXPECT_TRUE(HasWarning({"conversionError", "string", "XtToolkitError",
                          "Cannot convert string \"nocursor\" to type Cursor"}));
}

// Stands in for the colour cursor converter. Returning False is how a new-style converter reports
// failure.
Boolean RefuseConversion(Display*, XrmValue*, Cardinal*, XrmValue*, XrmValue*, XtPointer*) {
  return False;
}

TEST_F(SimpleTest, FailedCursorConversionIsFatal) {
  auto realize_with_failing_converter = [this] {
    // The class is initialized before the replacement goes in, so a converter registered during
    // that initialization cannot override RefuseConversion: the latest registration for a type
    // pair wins.
    XtInitializeWidgetClass(simpleWidgetClass);
    XtAppSetTypeConverter(app_, XtRString, XtRColorCursor, RefuseConversion, nullptr, 0,
                          XtCacheNone, nullptr);
    MakeSimple({{const_cast<char*>(XtNcursorName), reinterpret_cast<XtArgVal>("crosshair")}});
    XtRealizeWidget(top_);
  };
  // The lambda runs in a child process, because the error ends the program; the test's own process
  // and display stay as they were. The pattern is a regular expression matched against stderr,
  // hence the escaped full stop.
  EXPECT_EXIT(realize_with_failing_converter(), ::testing::ExitedWithCode(1),
              "convertFailed/ConvertCursor/KivError: Simple: ConvertCursor failed\\.");
}

TEST_F(SimpleTest, InternationalIsFixedAtCreation) {
  Widget w = MakeSimple({{const_cast<char*>(XtNinternational), True}});
  XtVaSetValues(w, XtNinternational, False, nullptr);
  // Starts as the opposite of the expected value, so the check passes only if the resource was
  // really read as True.
  Boolean international = False;
  XtVaGetValues(w, XtNinternational, &international, nullptr);
  EXPECT_TRUE(international);
}

// Subclasses that leave change_sensitive empty or inherit it.
Boolean CountingChangeSensitive(Widget);
// No test resets this. The expected total of 2 counts from the start of the process.
int g_change_calls = 0;

// Zero-initialized first, so class fields not filled in here are null. The instance size is that
// of Simple itself, which means these subclasses add no instance fields.
SimpleClassRec MakeSubclass(const char* name, KivChangeSensitiveProc proc) {
  SimpleClassRec rec{};
  rec.core_class = kivtest::InheritingCorePart(simpleWidgetClass, name, sizeof(SimpleRec));
  rec.simple_class.change_sensitive = proc;
  return rec;
}

// Class records need static lifetime: Xt keeps pointers to them and writes into them when it
// initializes the class, which happens once per process.
SimpleClassRec nullClassRec = MakeSubclass("Empty", nullptr);
SimpleClassRec inheritingClassRec = MakeSubclass("Heir", XtInheritChangeSensitive);
SimpleClassRec grandchildClassRec = MakeSubclass("Grandchild", XtInheritChangeSensitive);
SimpleClassRec countingClassRec = MakeSubclass("Counting", CountingChangeSensitive);

Boolean CountingChangeSensitive(Widget) {
  ++g_change_calls;
  return False;
}

TEST_F(SimpleTest, EmptyChangeSensitiveIsWarnedAboutAndFilledIn) {
  XtInitializeWidgetClass(reinterpret_cast<WidgetClass>(&nullClassRec));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0],
            (kivtest::Message{
                "undefinedMethod", "changeSensitive", "KivWarning",
                "Empty Widget: The Simple Widget class method 'change_sensitive' is undefined.\n"
                "A function must be defined or inherited."}));
  // The class stays usable after the warning, because the empty slot now holds Simple's own
  // method.
  EXPECT_EQ(nullClassRec.simple_class.change_sensitive,
            simpleClassRec.simple_class.change_sensitive);
}

TEST_F(SimpleTest, InheritanceMarkerTakesTheSuperclassMethod) {
  XtInitializeWidgetClass(reinterpret_cast<WidgetClass>(&inheritingClassRec));
  EXPECT_EQ(inheritingClassRec.simple_class.change_sensitive,
            simpleClassRec.simple_class.change_sensitive);

  // Superclass methods are resolved during class initialization, so the parent has to be swapped
  // beforehand. MakeSubclass had set it to Simple, from which the marker would have taken Simple's
  // method.
  grandchildClassRec.core_class.superclass = reinterpret_cast<WidgetClass>(&countingClassRec);
  XtInitializeWidgetClass(reinterpret_cast<WidgetClass>(&grandchildClassRec));
  EXPECT_EQ(grandchildClassRec.simple_class.change_sensitive, CountingChangeSensitive);

  // Sensitivity changes, own or an ancestor's, reach the subclass's method.
  Widget w = XtVaCreateManagedWidget("g", reinterpret_cast<WidgetClass>(&grandchildClassRec), top_,
                                     XtNwidth, 10, XtNheight, 10, nullptr);
  XtSetSensitive(w, False);     // 1
  XtSetSensitive(top_, False);  // already insensitive: no change
  XtSetSensitive(w, True);      // still insensitive through its parent
  XtSetSensitive(top_, True);   // 2
  // Only changes of the combined state count. Written as own/ancestor it goes from true/true to
  // false/true (first call), false/false, true/false and back to true/true (second call).
  EXPECT_EQ(g_change_calls, 2);
  EXPECT_TRUE(Warnings().empty());
}

}  // namespace

namespace {

// The "cursor" resource given as a string goes through the String-to-Cursor
// converter that the widget set registers.
class SimpleResourceFile : public kivtest::XTest {
 protected:
  // The entry matches by widget name, so the widget in the test below must be called "fromFile".
  std::vector<std::string> FallbackResources() override { return {"*fromFile.cursor: watch"}; }
};

TEST_F(SimpleResourceFile, CursorNamedInAResourceFile) {
  Widget w = XtVaCreateManagedWidget("fromFile", simpleWidgetClass, top_, XtNwidth, 20, XtNheight,
                                     20, nullptr);
  Cursor c = None;
  XtVaGetValues(w, XtNcursor, &c, nullptr);
  // The widget is never realized: a "cursor" resource is converted at creation, unlike
  // "cursorName", which waits for realization.
  EXPECT_NE(c, None);
  EXPECT_TRUE(Warnings().empty());
}

}  // namespace
