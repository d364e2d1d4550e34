// SPDX-License-Identifier: MIT
// List: the grid the resources ask for, clicks driven with XTEST (callback
// data, highlighted pixels, out-of-range clicks), the public functions,
// insensitive drawing, cut buffer 0, size negotiation, and large lists in a
// Viewport.
#include "../containers/ContainerFixtures.h"

#include <kiv/Grip.h>
#include <kiv/ListP.h>
#include <kiv/Paned.h>
#include <kiv/Registry.h>
#include <kiv/Tree.h>
#include <kiv/ScrollbarP.h>
#include <kiv/Viewport.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Strings kept alive for a List: the array ends with a null.
struct Items {
  std::vector<std::string> text;
  std::vector<String> pointers;

  Items(int count, const std::string& stem = "item") {
    for (int i = 0; i < count; ++i) text.push_back(stem + std::to_string(i));
    Finish();
  }
  explicit Items(std::vector<std::string> strings) : text(std::move(strings)) { Finish(); }
  void Finish() {
    for (std::string& s : text) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  String* list() { return pointers.data(); }
};

struct Call {
  std::string string;
  int index;
};

class ListTest : public kivtest::XTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    return {"*allowShellResize: true", "*List.font: fixed", "*background: white",
            "*foreground: black"};
  }

  Widget MakeList(Items& items, std::vector<Arg> args = {}, Widget parent = nullptr) {
    return MakeList(items.list(), std::move(args), parent);
  }
  Widget MakeList(String* items, std::vector<Arg> args, Widget parent = nullptr) {
    args.push_back({const_cast<char*>(XtNlist), reinterpret_cast<XtArgVal>(items)});
    args.push_back({const_cast<char*>(XtNborderWidth), 0});
    Widget list = XtCreateManagedWidget("list", listWidgetClass, parent ? parent : top_,
                                        args.data(), static_cast<Cardinal>(args.size()));
    XtAddCallback(
        list, XtNcallback,
        [](Widget, XtPointer self, XtPointer data) {
          auto* info = static_cast<KivListItemInfo*>(data);
          static_cast<ListTest*>(self)->calls_.push_back({info->string, info->list_index});
        },
        this);
    return list;
  }

  static ListPart& Part(Widget w) { return reinterpret_cast<ListWidget>(w)->list; }
  // Width of a character of the (fixed-width) font, and one row's height.
  static int CharWidth(Widget w) { return Part(w).font->max_bounds.width; }
  static int RowHeight(Widget w) {
    return Part(w).font->max_bounds.ascent + Part(w).font->max_bounds.descent + 2;
  }

  // The top-left corner of an item's cell in a horizontal (row-major) list.
  static std::pair<int, int> Cell(Widget w, int item) {
    const ListPart& lp = Part(w);
    if (lp.vertical_cols)
      return {(item / lp.nrows) * lp.col_width + 2, (item % lp.nrows) * lp.row_height + 2};
    return {(item % lp.ncols) * lp.col_width + 2, (item / lp.ncols) * lp.row_height + 2};
  }
  void ClickItem(Widget w, int item) {
    auto [x, y] = Cell(w, item);
    Click(w, x + 1, y + 1);
    ProcessPending();
  }
  int Highlighted(Widget w) {
    KivListItemInfo* info = KivListShowCurrent(w);
    const int index = info->list_index;
    XtFree(reinterpret_cast<char*>(info));
    return index;
  }
  // The cell's top-left pixel is never part of a glyph: foreground means a
  // highlighted cell.
  bool DrawnHighlighted(Widget w, int item) {
    auto [x, y] = Cell(w, item);
    return PixelAt(w, x, y) == NamedPixel("black");
  }
  int CountPixels(Widget w, int x, int y, int width, int height, unsigned long pixel) {
    ProcessPending();
    XImage* image = XGetImage(dpy_, XtWindow(w), x, y, width, height, AllPlanes, ZPixmap);
    int count = 0;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) count += XGetPixel(image, i, j) == pixel;
    XDestroyImage(image);
    return count;
  }

  std::vector<Call> calls_;
};

Arg IntArg(const char* name, XtArgVal value) { return {const_cast<char*>(name), value}; }

TEST_F(ListTest, GridFollowsTheResources) {
  struct Case {
    const char* what;
    std::vector<Arg> args;
    int columns, rows;
    int width_cells;  // expected width in columns of cells, 0: as given
  };
  const int cell = 5 * 6 + 6;  // "itemN" in a 6-pixel font, plus column spacing
  const Case cases[] = {
      {"nothing fixed: default columns", {}, 2, 5, 2},
      {"defaultColumns 3", {IntArg(XtNdefaultColumns, 3)}, 3, 4, 3},
      {"fixed width of three cells", {IntArg(XtNwidth, 3 * cell + 4)}, 3, 4, 0},
      {"forceColumns beats the width",
       {IntArg(XtNwidth, 3 * cell + 4), IntArg(XtNforceColumns, True)},
       2,
       5,
       0},
      {"fixed height of two rows", {IntArg(XtNheight, 2 * 15 + 4)}, 5, 2, 5},
      {"longest given", {IntArg(XtNlongest, 100)}, 2, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Items items(10);
    Widget list = MakeList(items, c.args);
    ASSERT_EQ(CharWidth(list), 6);
    ASSERT_EQ(RowHeight(list), 15);
    EXPECT_EQ(Part(list).ncols, c.columns);
    EXPECT_EQ(Part(list).nrows, c.rows);
    if (c.width_cells) EXPECT_EQ(list->core.width, c.width_cells * cell + 4);
    EXPECT_EQ(Part(list).nitems, 10);
    XtDestroyWidget(list);
  }
  // The preferred size of the default list, and longest as given.
  Items items(10);
  Widget list = MakeList(items);
  EXPECT_EQ(list->core.width, 2 * (30 + 6) + 4);
  EXPECT_EQ(list->core.height, 5 * 15 + 4);
  XtDestroyWidget(list);
  list = MakeList(items, {IntArg(XtNlongest, 100)});
  EXPECT_EQ(list->core.width, 2 * (100 + 6) + 4);
}

TEST_F(ListTest, ClickHighlightsAndReleaseNotifies) {
  Items items(10);
  Widget list = MakeList(items);
  RealizeAndWait();

  ClickItem(list, 3);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].string, "item3");
  EXPECT_EQ(calls_[0].index, 3);
  EXPECT_EQ(Highlighted(list), 3);  // it stays highlighted
  EXPECT_TRUE(DrawnHighlighted(list, 3));
  // The text is drawn in the background colour over the filled cell.
  auto [x, y] = Cell(list, 3);
  EXPECT_GT(CountPixels(list, x, y, 36, 15, NamedPixel("white")), 0);

  // Another item: the old one is repainted plain.
  ClickItem(list, 8);
  EXPECT_EQ(calls_.back().index, 8);
  EXPECT_FALSE(DrawnHighlighted(list, 3));
  EXPECT_TRUE(DrawnHighlighted(list, 8));
  EXPECT_GT(CountPixels(list, x, y, 36, 15, NamedPixel("black")), 0);  // plain text

  // Pressed on one item, released over another: no callback, no highlight.
  calls_.clear();
  auto [x1, y1] = Cell(list, 1);
  auto [x6, y6] = Cell(list, 6);
  MovePointer(list, x1 + 1, y1 + 1);
  PressButton(1);
  ProcessPending();
  EXPECT_TRUE(DrawnHighlighted(list, 1));
  MovePointer(list, x6 + 1, y6 + 1);
  ReleaseButton(1);
  ProcessPending();
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
  EXPECT_FALSE(DrawnHighlighted(list, 1));
}

TEST_F(ListTest, ClicksOutsideTheItemsUnhighlight) {
  Items items(10);
  // Three columns of four rows, and room to the right of the third column.
  Widget list = MakeList(items, {IntArg(XtNwidth, 3 * 36 + 4 + 20), IntArg(XtNheight, 100)});
  RealizeAndWait();
  ASSERT_EQ(Part(list).ncols, 3);
  struct Case {
    const char* what;
    int x, y;
  };
  const Case cases[] = {
      {"right of the last item, in the last row", 2 * 36 + 5, 3 * 15 + 5},
      {"right of the last column", 3 * 36 + 10, 5},
      {"below the last row", 5, 4 * 15 + 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KivListHighlight(list, 0);
    ASSERT_TRUE(DrawnHighlighted(list, 0));
    calls_.clear();
    Click(list, c.x, c.y);
    ProcessPending();
    EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
    EXPECT_FALSE(DrawnHighlighted(list, 0));
    EXPECT_TRUE(calls_.empty());
  }
}

TEST_F(ListTest, VerticalListFillsColumnsFirst) {
  Items items(10);
  Widget list = MakeList(items, {IntArg(XtNverticalList, True)});
  RealizeAndWait();
  // Item 1 is below item 0; item 5 heads the second column.
  Click(list, 3, 2 + 15 + 3);
  ProcessPending();
  EXPECT_EQ(calls_.back().index, 1);
  Click(list, 2 + 36 + 3, 3);
  ProcessPending();
  EXPECT_EQ(calls_.back().index, 5);
  EXPECT_TRUE(DrawnHighlighted(list, 5));
}

TEST_F(ListTest, HighlightFunctions) {
  Items items(4);
  Widget list = MakeList(items);
  RealizeAndWait();
  KivListItemInfo* info = KivListShowCurrent(list);
  EXPECT_STREQ(info->string, "");
  EXPECT_EQ(info->list_index, KIV_LIST_NONE);
  XtFree(reinterpret_cast<char*>(info));

  KivListHighlight(list, 2);
  info = KivListShowCurrent(list);
  EXPECT_STREQ(info->string, "item2");
  EXPECT_EQ(info->list_index, 2);
  XtFree(reinterpret_cast<char*>(info));
  EXPECT_TRUE(DrawnHighlighted(list, 2));

  // An index that is not an item changes nothing.
  for (int bad : {-5, 4, 1000}) {
    KivListHighlight(list, bad);
    EXPECT_EQ(Highlighted(list), 2) << bad;
  }
  KivListUnhighlight(list);
  EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
  EXPECT_FALSE(DrawnHighlighted(list, 2));
}

TEST_F(ListTest, InsensitiveListDrawsGrayAndIgnoresHighlights) {
  Items items(4, "MMMMM");
  Widget list = MakeList(items);
  RealizeAndWait();
  auto [x, y] = Cell(list, 0);
  const int sensitive = CountPixels(list, x, y, 36, 15, NamedPixel("black"));
  KivListHighlight(list, 1);
  XtSetSensitive(list, False);
  ProcessPending();
  EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
  EXPECT_FALSE(DrawnHighlighted(list, 1));
  const int insensitive = CountPixels(list, x, y, 36, 15, NamedPixel("black"));
  EXPECT_GT(insensitive, 0);
  EXPECT_LT(insensitive, sensitive);
  KivListHighlight(list, 0);
  EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
}

TEST_F(ListTest, PasteBufferTakesTheNotifiedItem) {
  Items items({"alpha", "beta"});
  Widget list = MakeList(items, {IntArg(XtNpasteBuffer, True)});
  RealizeAndWait();
  XStoreBytes(dpy_, "", 0);
  ClickItem(list, 1);
  int length = 0;
  char* bytes = XFetchBytes(dpy_, &length);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, length), "beta");
  XFree(bytes);
}

TEST_F(ListTest, NullAndEmptyLists) {
  // A null list, with or without a count: the widget's name is the one item.
  for (int count : {0, 5}) {
    Widget list =
        XtVaCreateManagedWidget("named", listWidgetClass, top_, XtNnumberStrings, count, nullptr);
    EXPECT_EQ(Part(list).nitems, 1);
    EXPECT_STREQ(Part(list).list[0], "named");
    EXPECT_EQ(Part(list).longest, 5 * 6);
    XtDestroyWidget(list);
  }
  // No items at all: one empty row; clicks find nothing.
  Items none(0);
  Widget list = MakeList(none);
  EXPECT_EQ(Part(list).nitems, 0);
  EXPECT_EQ(Part(list).longest, 0);
  EXPECT_EQ(list->core.width, 2 * 6 + 4);
  EXPECT_EQ(list->core.height, 15 + 4);
  RealizeAndWait();
  Click(list, 3, 3);
  ProcessPending();
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
}

TEST_F(ListTest, ChangeReplacesTheList) {
  Items first(10), second(3, "longer-name-");
  Widget list = MakeList(first, {IntArg(XtNwidth, 2 * 36 + 4)});
  RealizeAndWait();
  KivListHighlight(list, 7);

  // Without resize the width stays; longest is measured again.
  const Dimension width = list->core.width;
  KivListChange(list, second.list(), 0, 0, False);
  EXPECT_EQ(Part(list).nitems, 3);
  EXPECT_EQ(Part(list).longest, 13 * 6);
  EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
  EXPECT_EQ(list->core.width, width);
  EXPECT_EQ(Part(list).ncols, 1);
  ClickItem(list, 2);
  EXPECT_EQ(calls_.back().string, "longer-name-2");

  // With resize the List fits the new items; a count and longest given.
  KivListChange(list, second.list(), 2, 50, True);
  EXPECT_EQ(Part(list).nitems, 2);
  EXPECT_EQ(list->core.width, 2 * (50 + 6) + 4);
  EXPECT_EQ(list->core.height, 15 + 4);
  EXPECT_FALSE(DrawnHighlighted(list, 2));
}

TEST_F(ListTest, SetValuesLaysOutAgain) {
  Items items(10);
  Widget list = MakeList(items);
  RealizeAndWait();
  KivListHighlight(list, 9);
  XtVaSetValues(list, XtNdefaultColumns, 5, nullptr);
  EXPECT_EQ(Part(list).ncols, 5);
  EXPECT_EQ(list->core.width, 5 * 36 + 4);
  EXPECT_EQ(Highlighted(list), 9);  // the same list keeps its highlight
  // Fewer strings: a highlight past the end goes.
  XtVaSetValues(list, XtNnumberStrings, 4, nullptr);
  EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
  ClickItem(list, 3);
  EXPECT_EQ(calls_.back().index, 3);
  // forceColumns alone lays out again: two columns in the fixed width.
  XtVaSetValues(list, XtNforceColumns, True, XtNdefaultColumns, 2, nullptr);
  XtVaSetValues(list, XtNwidth, 5 * 36 + 4, nullptr);
  XtVaSetValues(list, XtNforceColumns, False, nullptr);
  EXPECT_EQ(Part(list).ncols, 5);
  XtVaSetValues(list, XtNforceColumns, True, nullptr);
  EXPECT_EQ(Part(list).ncols, 2);
  EXPECT_EQ(list->core.width, 5 * 36 + 4);
}

TEST_F(ListTest, QueryGeometryLeavesTheGrid) {
  Items items(10);
  Widget list = MakeList(items);
  XtWidgetGeometry intended{}, preferred{};
  EXPECT_EQ(XtQueryGeometry(list, &intended, &preferred), XtGeometryYes);
  intended.request_mode = CWWidth;
  intended.width = 36 + 4;
  EXPECT_EQ(XtQueryGeometry(list, &intended, &preferred), XtGeometryAlmost);
  EXPECT_EQ(preferred.width, 36 + 4);
  EXPECT_EQ(preferred.height, 10 * 15 + 4);
  EXPECT_EQ(Part(list).ncols, 2);
  EXPECT_EQ(Part(list).nrows, 5);
}

TEST_F(ListTest, ParentCompromiseIsMet) {
  Widget parent = containers::MakeScriptedParent(top_);
  Items ten(10), twelve(12);
  Widget list = MakeList(ten, {}, parent);
  XtRealizeWidget(top_);
  // Twelve items want 76 x 94; the parent offers a single column's width at
  // that height, so the List asks for the height of twelve rows at that width.
  containers::g_script.answers = {{XtGeometryAlmost, 36 + 4, 6 * 15 + 4}};
  KivListChange(list, twelve.list(), 0, 0, True);
  ASSERT_EQ(containers::g_script.requests.size(), 2u);
  EXPECT_EQ(containers::g_script.requests[0].height, 6 * 15 + 4);
  EXPECT_EQ(containers::g_script.requests[1].width, 36 + 4);
  EXPECT_EQ(containers::g_script.requests[1].height, 12 * 15 + 4);
  EXPECT_EQ(list->core.width, 36 + 4);
  EXPECT_EQ(list->core.height, 12 * 15 + 4);
  EXPECT_EQ(Part(list).ncols, 1);
}

TEST_F(ListTest, ItemsLongerThanTheWindow) {
  Items items({std::string(200000, 'x'), "short"});
  Widget list = MakeList(items, {IntArg(XtNwidth, 100), IntArg(XtNheight, 60)});
  RealizeAndWait();
  EXPECT_EQ(Part(list).longest, 200000 * 6);
  EXPECT_EQ(Part(list).ncols, 1);
  // The first row is text up to the right margin; the margin stays clear.
  EXPECT_GT(CountPixels(list, 3, 2, 95, 15, NamedPixel("black")), 0);
  EXPECT_EQ(CountPixels(list, 98, 0, 2, 60, NamedPixel("black")), 0);
  ClickItem(list, 1);
  EXPECT_EQ(calls_.back().string, "short");
}

TEST_F(ListTest, HundredThousandItemsInAViewport) {
  Widget viewport = XtVaCreateManagedWidget("viewport", viewportWidgetClass, top_, XtNwidth, 300,
                                            XtNheight, 200, XtNallowVert, True, nullptr);
  Items items(100000);
  Widget list =
      MakeList(items, {IntArg(XtNdefaultColumns, 1), IntArg(XtNforceColumns, True)}, viewport);
  RealizeAndWait();
  // Taller than X coordinates reach: the window stops at 32767.
  EXPECT_EQ(list->core.height, 32767);
  EXPECT_EQ(Part(list).nrows, 100000);
  ClickItem(list, 4);
  EXPECT_EQ(calls_.back().string, "item4");

  // Scrolled down, a click still finds its item.
  KivViewportSetCoordinates(viewport, 0, 15 * 1000);
  ProcessPending();
  Click(list, 5, 15 * 1003 + 5);
  ProcessPending();
  EXPECT_EQ(calls_.back().index, 1003);
  EXPECT_TRUE(DrawnHighlighted(list, 1003));
  // The cells scrolled into view were painted from their exposure.
  auto [x, y] = Cell(list, 1010);
  EXPECT_GT(CountPixels(list, x, y, 40, 15, NamedPixel("black")), 0);
}

TEST_F(ListTest, VerticalListClicksOnItsLastRow) {
  Items items(10);
  Widget list = MakeList(items, {IntArg(XtNverticalList, True)});
  RealizeAndWait();
  ASSERT_EQ(Part(list).nrows, 5);
  // The last row of each column holds an item; below it there is none.
  const struct {
    int x, y, index;
  } clicks[] = {{3, 2 + 4 * 15 + 3, 4}, {2 + 36 + 3, 2 + 4 * 15 + 3, 9}, {3, 2 + 2 * 15 + 3, 2}};
  for (auto c : clicks) {
    Click(list, c.x, c.y);
    ProcessPending();
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.back().index, c.index);
    EXPECT_EQ(calls_.back().string, "item" + std::to_string(c.index));
    EXPECT_TRUE(DrawnHighlighted(list, c.index));
  }
}

// A program reading the class record before any List exists finds the
// classic table as it always was; the wheel and key bindings come beside it.
TEST(ListTranslations, ClassicTableIsUnchanged) {
  if (listClassRec.core_class.class_inited) GTEST_SKIP() << "needs a process of its own";
  EXPECT_STREQ(listClassRec.core_class.tm_table, "<Btn1Down>:   Set()\n   <Btn1Up>:     Notify()");
}

// Fixed-width strings in one buffer: ten million items without ten million
// allocations.
struct ManyItems {
  std::vector<char> text;
  std::vector<String> pointers;
  explicit ManyItems(int count) : text(std::size_t(count) * 9), pointers(count + 1, nullptr) {
    for (int i = 0; i < count; ++i) {
      char* s = &text[std::size_t(i) * 9];
      std::snprintf(s, 9, "%08d", i);
      pointers[i] = s;
    }
  }
  String* list() { return pointers.data(); }
};

class ScrollingListTest : public ListTest {
 protected:
  // A List of 200 x 300 that scrolls itself; items "%08d" are 48 pixels.
  Widget MakeScrolling(String* list, int count, std::vector<Arg> args = {},
                       Widget parent = nullptr) {
    args.push_back(IntArg(XtNnumberStrings, count));
    args.push_back(IntArg(XtNlongest, 48));
    args.push_back(IntArg(XtNwidth, 200));
    args.push_back(IntArg(XtNheight, 300));
    args.push_back(IntArg(XtNdefaultColumns, 1));
    args.push_back(IntArg(XtNforceColumns, True));
    return MakeList(list, args, parent);
  }
  static Widget Bar(Widget w) { return Part(w).vertical_bar; }
  // Window coordinates of a point inside an item's cell, where it is in view.
  static std::pair<int, int> InView(Widget w, int item) {
    const ListPart& lp = Part(w);
    const int x0 = lp.vertical_shown ? Bar(w)->core.width + Bar(w)->core.border_width : 0;
    const int column = lp.vertical_cols ? item / lp.nrows : item % lp.ncols;
    const int row = lp.vertical_cols ? item % lp.nrows : item / lp.ncols;
    return {x0 + 2 + column * lp.col_width - lp.left + 3,
            2 + (row - lp.top_row) * lp.row_height + 3};
  }
  // The window as the server has it now, without handling any event.
  // (A List in a Viewport: the part the clip shows.)
  std::vector<unsigned long> Pixels(Widget w) {
    XSync(dpy_, False);
    int x = 0, y = 0, width = w->core.width, height = w->core.height;
    if (XtIsSubclass(XtParent(w), viewportWidgetClass)) {
      Widget clip = XtNameToWidget(XtParent(w), "clip");
      x = -w->core.x, y = -w->core.y, width = clip->core.width, height = clip->core.height;
    }
    XImage* image = XGetImage(dpy_, XtWindow(w), x, y, width, height, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }
  // What the window shows when painted from scratch.
  std::vector<unsigned long> Repainted(Widget w) {
    XClearArea(dpy_, XtWindow(w), 0, 0, 0, 0, True);
    ProcessPending();
    return Pixels(w);
  }
};

TEST_F(ScrollingListTest, TenMillionItems) {
  const int n = 10000000;
  ManyItems items(n);
  Widget list = MakeScrolling(items.list(), n, {IntArg(XtNscrollVertical, KivScrollAlways)});
  RealizeAndWait();
  EXPECT_EQ(list->core.height, 300);  // the size it was given
  EXPECT_EQ(Part(list).nrows, n);
  ASSERT_TRUE(Part(list).vertical_shown);
  ASSERT_TRUE(XtIsRealized(Bar(list)));
  auto [x0, y0] = InView(list, 0);
  EXPECT_GT(CountPixels(list, x0, y0, 40, 10, NamedPixel("black")), 0);

  // To the last item through the bar, as a drag to its end does.
  float end = 1.0f;
  XtCallCallbacks(Bar(list), XtNjumpProc, &end);
  const int rows = (300 - 4) / 15;
  EXPECT_EQ(Part(list).top_row, n - rows);
  KivListHighlight(list, n - 1);
  auto [x, y] = InView(list, n - 1);
  EXPECT_LT(y, 300);
  EXPECT_TRUE(PixelAt(list, x - 3, y - 3) == NamedPixel("black"));
  Click(list, x, y);
  ProcessPending();
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.back().index, n - 1);
  EXPECT_EQ(calls_.back().string, "09999999");
  // The thumb stands at the end of the trough.
  const ScrollbarPart& bar = reinterpret_cast<ScrollbarWidget>(Bar(list))->scrollbar;
  EXPECT_GT(bar.top, 0.99f);

  // A shorter list while scrolled past its end: its last rows are shown.
  ManyItems few(30);
  KivListChange(list, few.list(), 30, 48, False);
  ProcessPending();
  EXPECT_EQ(Part(list).top_row, 30 - rows);
  EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
  std::tie(x, y) = InView(list, 29);
  Click(list, x, y);
  ProcessPending();
  EXPECT_EQ(calls_.back().index, 29);
  EXPECT_EQ(Pixels(list), Repainted(list));
}

// Every kind of step copies what stays in view and paints what it uncovers
// before any event is handled: the window then equals a repaint from
// scratch.
TEST_F(ScrollingListTest, StepsPaintWithoutWaitingForExposures) {
  std::vector<std::string> names;
  for (int i = 0; i < 500; ++i)
    names.push_back("entry-" + std::to_string(i) + std::string(i % 7 * 5, 'w') + "-end");
  Items items(names);
  Widget list = MakeScrolling(items.list(), 500,
                              {IntArg(XtNscrollVertical, KivScrollWhenNeeded),
                               IntArg(XtNscrollHorizontal, KivScrollWhenNeeded)});
  KivListChange(list, items.list(), 500, 0, False);
  RealizeAndWait();
  ASSERT_TRUE(Part(list).vertical_shown);
  ASSERT_TRUE(Part(list).horizontal_shown);
  KivListHighlight(list, 5);
  Widget vbar = Part(list).vertical_bar, hbar = Part(list).horizontal_bar;
  struct Step {
    const char* what;
    Widget bar;
    int pixels;
  };
  const Step steps[] = {
      {"one row down", vbar, 15}, {"three rows down", vbar, 45},   {"two rows up", vbar, -30},
      {"a page down", vbar, 280}, {"more than a page", vbar, 900}, {"right", hbar, 37},
      {"left", hbar, -20},        {"far right", hbar, 5000},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int top = Part(list).top_row, left = Part(list).left;
    XtCallCallbacks(step.bar, XtNscrollProc, reinterpret_cast<XtPointer>(step.pixels));
    EXPECT_TRUE(Part(list).top_row != top || Part(list).left != left);
    const std::vector<unsigned long> stepped = Pixels(list);
    EXPECT_TRUE(stepped == Repainted(list));
  }
}

TEST_F(ScrollingListTest, BarsComeWhenNeeded) {
  Items few(5), many(100);
  Widget list = MakeScrolling(few.list(), 5, {IntArg(XtNscrollVertical, KivScrollWhenNeeded)});
  RealizeAndWait();
  EXPECT_FALSE(Part(list).vertical_shown);
  EXPECT_FALSE(XtIsRealized(Bar(list)) && PixelAt(list, 1, 150) != NamedPixel("white"));
  ClickItem(list, 3);  // no bar: the cells are where a List without one has them
  EXPECT_EQ(calls_.back().index, 3);

  KivListChange(list, many.list(), 100, 48, False);
  ProcessPending();
  EXPECT_TRUE(Part(list).vertical_shown);
  XWindowAttributes attributes;
  XGetWindowAttributes(dpy_, XtWindow(Bar(list)), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  auto [x, y] = InView(list, 3);
  Click(list, x, y);
  ProcessPending();
  EXPECT_EQ(calls_.back().index, 3);

  // Scrolling turned off again: the bar goes and the view starts at 0.
  XtVaSetValues(list, XtNscrollVertical, KivScrollNever, nullptr);
  ProcessPending();
  EXPECT_FALSE(Part(list).vertical_shown);
  EXPECT_EQ(Part(list).top_row, 0);
  XGetWindowAttributes(dpy_, XtWindow(Bar(list)), &attributes);
  EXPECT_EQ(attributes.map_state, IsUnmapped);

  // Back on, over fewer strings of the same list, then all of them.
  XtVaSetValues(list, XtNscrollVertical, KivScrollWhenNeeded, XtNnumberStrings, 5, nullptr);
  EXPECT_FALSE(Part(list).vertical_shown);
  XtVaSetValues(list, XtNnumberStrings, 100, nullptr);
  ProcessPending();
  EXPECT_TRUE(Part(list).vertical_shown);
  XGetWindowAttributes(dpy_, XtWindow(Bar(list)), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(ScrollingListTest, BarClicksScrollByTheRowsToThePointer) {
  Items items(200);
  Widget list = MakeScrolling(items.list(), 200, {IntArg(XtNscrollVertical, KivScrollAlways)});
  RealizeAndWait();
  Click(Bar(list), 5, 5 * 15 + 7);  // button 1: the row at the pointer comes to the top
  EXPECT_EQ(Part(list).top_row, 5);
  Click(Bar(list), 5, 2 * 15 + 7, 3);  // button 3: back by as many rows
  EXPECT_EQ(Part(list).top_row, 3);
}

TEST_F(ScrollingListTest, WheelScrolls) {
  std::vector<std::string> names(60, std::string(100, 'n'));
  Items items(names);
  Widget list = MakeScrolling(
      items.list(), 60,
      {IntArg(XtNscrollVertical, KivScrollAlways), IntArg(XtNscrollHorizontal, KivScrollAlways)});
  KivListChange(list, items.list(), 60, 0, False);
  RealizeAndWait();
  MovePointer(list, 100, 100);
  struct Turn {
    int button;
    unsigned modifiers;
    int top, left;  // expected after the turn
  };
  const Turn turns[] = {{5, 0, 3, 0},          {5, 0, 6, 0},  {4, 0, 3, 0},
                        {5, ShiftMask, 3, 45}, {7, 0, 3, 90}, {6, 0, 3, 45},
                        {4, ShiftMask, 3, 0},  {4, 0, 0, 0},  {4, 0, 0, 0}};
  for (const Turn& t : turns) {
    SCOPED_TRACE(testing::Message() << "button " << t.button << " modifiers " << t.modifiers);
    if (t.modifiers) PressKey(XK_Shift_L);
    PressButton(t.button);
    ReleaseButton(t.button);
    if (t.modifiers) ReleaseKey(XK_Shift_L);
    ProcessPending();
    EXPECT_EQ(Part(list).top_row, t.top);
    EXPECT_EQ(Part(list).left, t.left);
  }
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(Highlighted(list), KIV_LIST_NONE);
}

TEST_F(ScrollingListTest, KeysMoveTheHighlightAndTheViewFollows) {
  Items items(100);
  Widget list = MakeScrolling(items.list(), 100, {IntArg(XtNscrollVertical, KivScrollAlways)});
  RealizeAndWait();
  MovePointer(list, 100, 100);
  const int rows = (300 - 4) / 15;
  struct Press {
    KeySym key;
    int highlight, top;
  };
  const Press presses[] = {
      {XK_Down, 0, 0},  // nothing highlighted: the first item in view
      {XK_Down, 1, 0}, {XK_End, 99, 100 - rows}, {XK_Up, 98, 100 - rows},
      {XK_Home, 0, 0}, {XK_Next, rows, 1},       {XK_Prior, 0, 0},
      {XK_Left, 0, 0}, {XK_Right, 0, 0},  // one column: nowhere sideways
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(XKeysymToString(p.key));
    TypeKey(p.key);
    EXPECT_EQ(Highlighted(list), p.highlight);
    EXPECT_EQ(Part(list).top_row, p.top);
  }
  EXPECT_TRUE(calls_.empty());
  TypeKey(XK_End);
  TypeKey(XK_Return);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_.back().index, 99);
  EXPECT_EQ(calls_.back().string, "item99");
  TypeKey(XK_Up);
  TypeKey(XK_space);
  EXPECT_EQ(calls_.back().index, 98);
  auto [x, y] = InView(list, 98);
  EXPECT_TRUE(PixelAt(list, x - 3, y - 3) == NamedPixel("black"));
}

TEST_F(ListTest, KeysInAGridMoveByRowsAndColumns) {
  Items items(10);
  Widget list = MakeList(items, {IntArg(XtNdefaultColumns, 3)});
  RealizeAndWait();
  MovePointer(list, 5, 5);
  // 0 1 2 / 3 4 5 / 6 7 8 / 9
  const std::pair<KeySym, int> presses[] = {
      {XK_Right, 0}, {XK_Right, 1}, {XK_Right, 2}, {XK_Right, 2}, {XK_Down, 5}, {XK_Down, 8},
      {XK_Down, 9},  {XK_Left, 9},  {XK_Up, 6},    {XK_Left, 6},  {XK_End, 9},  {XK_Home, 0}};
  for (auto [key, highlight] : presses) {
    TypeKey(key);
    EXPECT_EQ(Highlighted(list), highlight) << XKeysymToString(key);
  }
  EXPECT_TRUE(DrawnHighlighted(list, 0));
}

// A List in a Viewport: the wheel and the keys move the Viewport, and what a
// move uncovers is painted with the move, before its exposures arrive.
TEST_F(ScrollingListTest, InAViewportTheViewportMovesAndPaintsAtOnce) {
  Arg size[] = {IntArg(XtNwidth, 200), IntArg(XtNheight, 150), IntArg(XtNallowVert, True)};
  Widget viewport = XtCreateManagedWidget("viewport", viewportWidgetClass, top_, size, 3);
  Items items(1000);
  Widget list = MakeList(items.list(),
                         {IntArg(XtNforceColumns, True), IntArg(XtNdefaultColumns, 1)}, viewport);
  RealizeAndWait();
  MovePointer(list, 20, 20);
  PressButton(5);
  ReleaseButton(5);
  EXPECT_EQ(list->core.y, -3 * 15);
  TypeKey(XK_End);
  EXPECT_EQ(Highlighted(list), 999);
  EXPECT_EQ(list->core.y, 150 - (2 + 1000 * 15));  // the last row at the bottom
  TypeKey(XK_Home);
  EXPECT_EQ(list->core.y, 0);

  for (int y : {15 * 4, 15 * 40, 15 * 38, 15 * 900}) {
    SCOPED_TRACE(y);
    KivViewportSetCoordinates(viewport, 0, static_cast<Position>(y));
    const std::vector<unsigned long> moved = Pixels(list);
    EXPECT_TRUE(moved == Repainted(list));
  }
  auto [x, y] = Cell(list, 905);
  EXPECT_GT(CountPixels(list, x, y, 40, 15, NamedPixel("black")), 0);
}

TEST_F(ScrollingListTest, TranslationsResourceReplacesTheNewBindingsToo) {
  Widget holder = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 420,
                                          XtNheight, 300, nullptr);
  Items items(100);
  Widget kept =
      MakeScrolling(items.list(), 100, {IntArg(XtNscrollVertical, KivScrollAlways)}, holder);
  XtOverrideTranslations(kept, XtParseTranslationTable("<Key>a: Unset()"));
  XtTranslations replaced = XtParseTranslationTable("<Btn1Down>: Set()");
  Widget other =
      MakeScrolling(items.list(), 100,
                    {IntArg(XtNscrollVertical, KivScrollAlways),
                     IntArg(XtNx, 210),
                     {const_cast<char*>(XtNtranslations), reinterpret_cast<XtArgVal>(replaced)}},
                    holder);
  RealizeAndWait();
  for (Widget w : {kept, other}) {
    MovePointer(w, 100, 100);
    PressButton(5);
    ReleaseButton(5);
  }
  EXPECT_EQ(Part(kept).top_row, 3);
  EXPECT_EQ(Part(other).top_row, 0);
}

// Font sets: an international List under a UTF-8 locale measures and draws
// characters, not bytes.
class ListFontSetTest : public kivtest::InUtf8Locale<ListTest> {
 protected:
  std::vector<std::string> FallbackResources() override {
    auto resources = ListTest::FallbackResources();
    resources.push_back("*fontSet: -misc-fixed-medium-r-normal--13-120-75-75-c-70-*-*");
    resources.push_back("*international: True");
    return resources;
  }
};

TEST_F(ListFontSetTest, MeasuresAndDrawsCharacters) {
  ASSERT_NE(std::strstr(std::setlocale(LC_CTYPE, nullptr), "UTF-8"), nullptr);
  std::string long_item;
  for (int i = 0; i < 100000; ++i) long_item += "\xc3\xb6";  // two bytes each
  Items items(
      {"Gr\xc3\xb6\xc3\x9f"
       "e",
       "ab", long_item});
  Widget list = MakeList(items, {IntArg(XtNwidth, 120), IntArg(XtNdefaultColumns, 1)});
  ASSERT_TRUE(reinterpret_cast<ListWidget>(list)->simple.international);
  EXPECT_EQ(Part(list).longest, 100000 * 7);
  const XRectangle& ink = XExtentsOfFontSet(Part(list).fontset)->max_ink_extent;
  EXPECT_EQ(Part(list).row_height, ink.height + 2);
  RealizeAndWait();
  // The long item fills its row up to the right margin.
  auto [x, y] = Cell(list, 2);
  EXPECT_GT(CountPixels(list, 100, y, 16, Part(list).row_height, NamedPixel("black")), 0);
  ClickItem(list, 0);
  EXPECT_EQ(calls_.back().string,
            "Gr\xc3\xb6\xc3\x9f"
            "e");
  EXPECT_TRUE(DrawnHighlighted(list, 0));
}

TEST(ListRegistry, ClassesHaveTheirRows) {
  EXPECT_EQ(vPanedWidgetClass, panedWidgetClass);
  const std::pair<const char*, WidgetClass*> rows[] = {{"grip", &gripWidgetClass},
                                                       {"list", &listWidgetClass},
                                                       {"paned", &panedWidgetClass},
                                                       {"tree", &treeWidgetClass}};
  for (auto [label, class_pointer] : rows) kivtest::ExpectRegistryRow(label, class_pointer);
}

}  // namespace
