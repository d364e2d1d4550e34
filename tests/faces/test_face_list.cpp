// SPDX-License-Identifier: MIT
// Antialiased text in List: the grid is measured in the face, and every
// cell shows what Xft's own calls draw for its item at the same place, with
// the same clip: plain, highlighted, insensitive, scrolled by whole rows and
// by a few pixels, and after a partial exposure (antialiased edges drawn
// twice over themselves would come out darker).
#include "FaceFloor.h"
#include "KivTest.h"

#include <kiv/ListP.h>

#include <string>
#include <vector>

namespace {

using facetest::Box;
using facetest::Compare;
using facetest::Floor;
using facetest::kFace;

ListPart& Part(Widget w) { return reinterpret_cast<ListWidget>(w)->list; }

class FaceListTest : public kivtest::InUtf8Locale<kivtest::HolderTest> {
 protected:
  std::vector<std::string> FallbackResources() override {
    return {"*font: fixed", "*background: white", "*foreground: black", "*borderWidth: 0"};
  }
  std::pair<Dimension, Dimension> HolderSize() const override { return {400, 300}; }

  Widget MakeList(std::vector<Arg> args) {
    for (const std::string& item : items_) pointers_.push_back(const_cast<char*>(item.c_str()));
    pointers_.push_back(nullptr);
    args.push_back({const_cast<char*>(XtNlist), reinterpret_cast<XtArgVal>(pointers_.data())});
    args.push_back({const_cast<char*>(XtNfaceName), reinterpret_cast<XtArgVal>(kFace)});
    return XtCreateManagedWidget("list", listWidgetClass, holder_, args.data(),
                                 static_cast<Cardinal>(args.size()));
  }

  // The view: the window right of the vertical bar and above the
  // horizontal one.
  static int ViewX(Widget w) {
    const ListPart& lp = Part(w);
    return lp.vertical_shown ? lp.vertical_bar->core.width + lp.vertical_bar->core.border_width : 0;
  }
  static int ViewBottom(Widget w) {
    const ListPart& lp = Part(w);
    return w->core.height - (lp.horizontal_shown ? lp.horizontal_bar->core.height +
                                                       lp.horizontal_bar->core.border_width
                                                 : 0);
  }
  // The window as the floor draws it: each item in view at its cell, clipped
  // to its column and the margins, the highlighted one over a cell filled
  // with the foreground; text in `pixel` (of colour `rgb`).
  std::unique_ptr<XImage, int (*)(XImage*)> FloorOf(Widget w, const XRenderColor& rgb,
                                                    unsigned long pixel) {
    const ListPart& lp = Part(w);
    Floor floor(dpy_, w->core.width, w->core.height, white_);
    const int view_x = ViewX(w);
    const int view_bottom = ViewBottom(w);
    const int iw = lp.internal_width, ih = lp.internal_height;
    const int right = w->core.width - iw, bottom = view_bottom - ih;
    for (int item = 0; item < lp.nitems; ++item) {
      const int column = lp.vertical_cols ? item / lp.nrows : item % lp.ncols;
      const int row = lp.vertical_cols ? item % lp.nrows : item / lp.ncols;
      const int x = view_x + iw + column * lp.col_width - lp.left;
      const int y = ih + (row - lp.top_row) * lp.row_height;
      if (y + lp.row_height <= 0 || y >= view_bottom) continue;
      const bool lit = item == lp.highlight;
      if (lit) {
        const int fill_x = std::max(x, view_x);
        floor.Fill(fill_x, y, std::min(x + lp.col_width, right) - fill_x,
                   std::min(lp.row_height, bottom - y), black_);
      }
      const int text_x = x + lp.column_space / 2;
      const int clip_x = std::max(text_x, view_x);
      const int clip_width = std::min(text_x + lp.longest, right) - clip_x;
      if (clip_width <= 0) continue;
      floor.Clip(clip_x, ih, clip_width, bottom - ih);
      const int baseline = y + floor.Ascent() + lp.row_space / 2;
      if (lit)
        floor.Text(items_[item], text_x, baseline, white_);
      else
        floor.Text(items_[item], text_x, baseline, rgb, pixel);
      floor.Unclip();
    }
    return floor.Image();
  }
  // The pixels of the List's view that differ from the floor's.
  int Differing(Widget w, const XRenderColor& rgb, unsigned long pixel) {
    const int view_x = ViewX(w), view_height = ViewBottom(w);
    auto image = Grab(w);
    auto floor = FloorOf(w, rgb, pixel);
    auto result = Compare(image.get(), floor.get(),
                          {view_x, 0, w->core.width - view_x, view_height}, white_, pixel);
    EXPECT_GT(result.gray, 20) << "the floor shows antialiased text";
    return result.differing;
  }
  XRenderColor Black() { return facetest::RgbOf(dpy_, black_); }

  std::vector<std::string> items_;
  std::vector<String> pointers_;
};

TEST_F(FaceListTest, MeasuresDrawsAndHighlightsAsXft) {
  items_ = {"Quick fox", "jumps — ½", "café", "Ωmega", "fjord", "ÿ"};
  Widget list = MakeList({});
  RealizeAndWait();
  const ListPart& lp = Part(list);
  Floor floor(dpy_, 1, 1, white_);
  int longest = 0;
  for (const std::string& item : items_) longest = std::max(longest, floor.Width(item));
  EXPECT_EQ(lp.longest, longest);
  EXPECT_EQ(lp.row_height, floor.LineHeight() + lp.row_space);
  EXPECT_EQ(list->core.width, 2 * (longest + lp.column_space) + 2 * lp.internal_width);
  EXPECT_EQ(list->core.height, 3 * lp.row_height + 2 * lp.internal_height);
  EXPECT_STREQ(lp.face_name, kFace);

  EXPECT_EQ(Differing(list, Black(), black_), 0);
  KivListHighlight(list, 3);
  EXPECT_EQ(Differing(list, Black(), black_), 0) << "highlighted";
  KivListHighlight(list, 0);
  EXPECT_EQ(Differing(list, Black(), black_), 0) << "the highlight moved";

  // Insensitive: the highlight goes, the text is the gray halfway between
  // foreground and background, not stippled.
  XtSetSensitive(list, False);
  ProcessPending();
  EXPECT_EQ(Differing(list, {0x7FFF, 0x7FFF, 0x7FFF, 0xFFFF}, 0x7F7F7F), 0);

  // "faceSize" replaces the pattern's size; without a face the core font
  // measures again.
  XtVaSetValues(list, XtNfaceSize, 30, nullptr);
  EXPECT_EQ(lp.row_height, Floor(dpy_, 1, 1, white_, "DejaVu Sans-30").LineHeight() + lp.row_space);
  XtVaSetValues(list, XtNfaceName, nullptr, nullptr);
  EXPECT_EQ(Part(list).face, nullptr);
  EXPECT_EQ(Part(list).row_height,
            lp.font->max_bounds.ascent + lp.font->max_bounds.descent + lp.row_space);
}

// Scrolled by whole rows (the view is copied and one row painted), by a
// few pixels sideways (cells cut by the strip that is painted), and exposed
// across the middle of its items.
TEST_F(FaceListTest, ScrollingAndPartialExposuresDrawAsXft) {
  for (int i = 0; i < 60; ++i) items_.push_back("Row " + std::to_string(i) + " of the fjords");
  Widget list = MakeList({{const_cast<char*>(XtNwidth), 150},
                          {const_cast<char*>(XtNheight), 200},
                          {const_cast<char*>(XtNdefaultColumns), 1},
                          {const_cast<char*>(XtNforceColumns), True},
                          {const_cast<char*>(XtNscrollVertical), KivScrollAlways},
                          {const_cast<char*>(XtNscrollHorizontal), KivScrollAlways}});
  RealizeAndWait();
  const ListPart& lp = Part(list);
  ASSERT_TRUE(lp.vertical_shown && lp.horizontal_shown);
  KivListHighlight(list, 2);
  EXPECT_EQ(Differing(list, Black(), black_), 0);

  XtCallCallbacks(lp.vertical_bar, XtNscrollProc, reinterpret_cast<XtPointer>(lp.row_height));
  ProcessPending();
  ASSERT_EQ(lp.top_row, 1);
  EXPECT_EQ(Differing(list, Black(), black_), 0) << "a row down";

  XtCallCallbacks(lp.horizontal_bar, XtNscrollProc, reinterpret_cast<XtPointer>(7));
  ProcessPending();
  ASSERT_EQ(lp.left, 7);
  EXPECT_EQ(Differing(list, Black(), black_), 0) << "7 pixels sideways";

  // The server clears the exposed area only; the rest of each item there
  // keeps its pixels.
  const int middle = lp.internal_height + 3 * lp.row_height + lp.row_height / 2;
  XClearArea(dpy_, XtWindow(list), 40, middle - 20, 30, 40, True);
  ProcessPending();
  EXPECT_EQ(Differing(list, Black(), black_), 0) << "exposed across its items";
}

}  // namespace
