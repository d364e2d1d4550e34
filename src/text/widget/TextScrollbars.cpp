// SPDX-License-Identifier: MIT
// The Text widget's scrollbars and scrolling: the two optional scrollbar
// children and their modes, scrolling by lines (copying the pixels that stay
// valid) and sideways, the scrollbars' callbacks, bringing the insertion
// point into view, and asking for more room in the resize modes.
#include <kiv/ScrollbarP.h>
#include <kiv/TextP.h>
#include <kiv/TextSink.h>

#include <algorithm>
#include <cstdlib>

#include "text/widget/TextInternal.h"

namespace kiv::text {
namespace {

// The cast is not checked, so w has to be a Text widget, not one of its scrollbars.
TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

// The lowest window row that text may use, above a horizontal scrollbar.
int UsableBottom(Widget w) {
  const TextPart& ctx = Ctx(w);
  // A widget 200 high with a bottom margin of 2 and a bar 14 high with a border of 1 gives 200 - 2
  // - 16 = 182.
  int bottom = w->core.height - ctx.margin.bottom;
  if (Widget bar = ctx.horizontal_bar) bottom -= bar->core.height + 2 * bar->core.border_width;
  return bottom;
}

// ---------------------------------------------------------------------------
// The bars

void UnrealizeScrollbars(Widget w, XtPointer, XtPointer) {
  TextPart& ctx = Ctx(w);
  if (ctx.horizontal_bar) XtUnrealizeWidget(ctx.horizontal_bar);
  if (ctx.vertical_bar) XtUnrealizeWidget(ctx.vertical_bar);
}

// The bar is shifted left and up by its border, which puts those two border sides outside the
// widget's window; BarWidth counts a single border for that reason. Sizes are kept at 1 or more
// because X rejects a window of zero width or height.
void PlaceVBar(Widget w) {
  Widget bar = Ctx(w).vertical_bar;
  if (!bar) return;
  Dimension border = bar->core.border_width;
  XtConfigureWidget(bar, static_cast<Position>(-border), static_cast<Position>(-border),
                    std::max<Dimension>(bar->core.width, 1), std::max<Dimension>(w->core.height, 1),
                    border);
}

// Needs the current vertical bar, since it starts where that one ends, so it is called again
// whenever the vertical bar comes or goes. In a 300x200 widget with bars 14 thick and borders of
// 1, x0 is 15, the width 285, and the window goes to x 14, y 185; its lower border falls outside.
void PlaceHBar(Widget w) {
  Widget bar = Ctx(w).horizontal_bar;
  if (!bar) return;
  Dimension border = bar->core.border_width;
  int x0 = BarWidth(Ctx(w).vertical_bar);
  int width = std::max(w->core.width - x0, 1);
  XtConfigureWidget(bar, static_cast<Position>(x0 - border),
                    static_cast<Position>(w->core.height - (bar->core.height + border)),
                    static_cast<Dimension>(width), std::max<Dimension>(bar->core.height, 1),
                    border);
}

// Before the widget is realized this does nothing; ShowScrollbars maps such bars later.
void ShowBar(Widget w, Widget bar) {
  if (!XtIsRealized(w)) return;
  XtRealizeWidget(bar);
  XtMapWidget(bar);
}

// A new scrollbar child calling back into the widget.  With the first bar
// the widget starts unrealizing its bars with itself.
Widget NewBar(Widget w, const char* name, ArgList args, Cardinal count, XtCallbackProc scroll,
              XtCallbackProc jump) {
  const TextPart& ctx = Ctx(w);
  // Tested before the caller stores the new bar in the widget, so both fields are still null for
  // the first bar and the callback is added once. DropBar makes the same test after clearing its
  // field.
  if (!ctx.vertical_bar && !ctx.horizontal_bar)
    XtAddCallback(w, XtNunrealizeCallback, UnrealizeScrollbars, nullptr);
  Widget bar = XtCreateWidget(name, scrollbarWidgetClass, w, args, count);
  // The text widget travels as client data, because the first argument Xt gives these callbacks is
  // the scrollbar.
  XtAddCallback(bar, XtNscrollProc, scroll, w);
  XtAddCallback(bar, XtNjumpProc, jump, w);
  return bar;
}

// Destroys one of the bars; with the last one the unrealize callback goes.
void DropBar(Widget w, Widget* bar) {
  // The field is cleared first, so the test below sees just the remaining bar and nothing reaches
  // the dying widget through ctx, even when Xt puts off the destruction until the current event
  // has been dispatched.
  Widget gone = *bar;
  *bar = nullptr;
  const TextPart& ctx = Ctx(w);
  if (!ctx.vertical_bar && !ctx.horizontal_bar)
    XtRemoveCallback(w, XtNunrealizeCallback, UnrealizeScrollbars, nullptr);
  XtDestroyWidget(gone);
}

// The vertical half of setting the scrollbars.
void SetVerticalBar(Widget w) {
  TextPart& ctx = Ctx(w);
  const KivTextLineTable& lt = ctx.line_table;
  if (ctx.scroll_vert == KivScrollNever) return;
  const bool had_bar = ctx.vertical_bar != nullptr;
  if (ctx.text_length > 0 && lt.lines > 0) {
    const float length = static_cast<float>(ctx.text_length);
    // The thumb is measured in text positions, not lines. With 1000 positions, a top of 200 and
    // 450 as the start of the entry after the last line, first is 0.2, last 0.45 and the thumb
    // 0.25 long. The table therefore has to hold one entry beyond lt.lines.
    float first = static_cast<float>(lt.top) / length;
    float last = lt.info[lt.lines].position < ctx.text_length
                     ? static_cast<float>(lt.info[lt.lines].position) / length
                     : 1.0f;
    if (ctx.scroll_vert == KivScrollWhenNeeded) {
      int bottom = UsableBottom(w);
      int line = LineOf(w, PositionAtPoint(w, w->core.width, bottom));
      // A bar is needed when the line at the bottom corner is cut off, its successor starting
      // below the usable area, or when the table does not span the whole text. The check on line
      // keeps line + 1 within the extra last entry.
      bool needed = (line < lt.lines && lt.info[line + 1].y > bottom) || last - first < 1.0f;
      if (needed)
        CreateVBar(w);
      else
        DestroyVBar(w);
    }
    if (ctx.vertical_bar) KivScrollbarSetThumb(ctx.vertical_bar, first, last - first);
    if (had_bar != (ctx.vertical_bar != nullptr)) {
      // Every position is marked, since the whole text shifts. A bar that has just gone means the
      // text fits, so the table then starts from position 0 instead of the old top.
      _KivTextNeedsUpdating(w, 0, ctx.text_length);
      // The text moved sideways by the bar's width: wrapped lines break anew.
      BuildLineTable(w, ctx.vertical_bar ? lt.top : 0, ctx.vertical_bar != nullptr);
    }
  } else if (ctx.vertical_bar) {
    // With no text or no lines there is no fraction to compute, and the division above would be by
    // zero: the bar either goes or shows a full thumb.
    if (ctx.scroll_vert == KivScrollWhenNeeded)
      DestroyVBar(w);
    else
      KivScrollbarSetThumb(ctx.vertical_bar, 0.0f, 1.0f);
  }
}

// Starts at 1 so that callers can divide by the result. It measures the lines in the table, not
// the whole text, so the horizontal thumb's scale can change as the text scrolls vertically.
int WidestLine(Widget w) {
  const TextPart& ctx = Ctx(w);
  int widest = 1;
  for (int line = 0; line < ctx.line_table.lines && IsValidLine(ctx, line); ++line)
    widest = std::max<int>(widest, ctx.line_table.info[line].text_width);
  return widest;
}

// ---------------------------------------------------------------------------
// Scrolling

void ScrollLines(Widget w, int n) {
  // Expects a nonzero n within plus or minus lt.lines, which VScroll ensures. Both directions
  // rebuild the table for the new top, copy the rows that stay visible, clear the uncovered strip
  // and mark just its text for drawing.
  TextPart& ctx = Ctx(w);
  KivTextLineTable& lt = ctx.line_table;
  const int height = w->core.height;
  const int top_margin = ctx.margin.top;
  if (n > 0) {
    // The entry of line n has to be read before the table is rebuilt, which replaces it: its
    // position becomes the new top and its y tells where the surviving pixels begin.
    const bool valid = IsValidLine(ctx, n);
    KivTextPosition new_top =
        valid ? std::min(lt.info[n].position, ctx.text_length) : ctx.text_length;
    int y = valid ? lt.info[n].y : height;
    BuildLineTable(w, new_top, false);
    if (new_top >= ctx.text_length) {
      RepaintEverything(w);
    } else {
      CopyArea(w, 0, y, w->core.width, height - y, 0, top_margin,
               XPoint{0, static_cast<short>(-y)});
      const int uncovered = top_margin + height - y;
      ClearArea(w, 0, uncovered, w->core.width, y - top_margin);
      int from = lt.lines - n - (n < lt.lines ? 1 : 0);
      // Lines of other heights (property fonts): from the first one that
      // reaches into the uncovered strip.
      if (DrawsProperties(w))
        for (int line = 0; line < from; ++line)
          if (IsValidLine(ctx, line + 1) && lt.info[line + 1].y > uncovered) from = line;
      _KivTextNeedsUpdating(w, lt.info[std::max(from, 0)].position, ctx.text_length);
      SetScrollBars(w);
    }
  } else {
    const int m = -n;
    const KivTextPosition old_top = lt.top;
    // The extra step is the one that finds the start of the top line itself, so going back 3 lines
    // takes a count of 4.
    KivTextPosition new_top = Scan(w, old_top, KivScanEOL, KivScanLeft, m + 1, False);
    BuildLineTable(w, new_top, false);
    const bool valid = IsValidLine(ctx, m);
    int y = valid ? lt.info[m].y : height;
    KivTextPosition moved_top = valid ? lt.info[m].position : ctx.text_length;
    // The first lt.lines - m lines of the new table tell how much of the old picture still fits
    // below the inserted ones; with 10 lines and m = 3 that is the height of 7.
    int copy_height = IsValidLine(ctx, lt.lines - m)
                          ? lt.info[lt.lines - m].y - top_margin
                          : std::max(0, height - top_margin - ctx.margin.bottom);
    // The old pixels can be reused only if the old top now begins exactly line m. Near the start
    // of the text fewer than m lines may lie above, and then everything is repainted, or nothing
    // is done if the top did not move.
    if (moved_top == old_top) {
      CopyArea(w, 0, top_margin, w->core.width, copy_height, 0, y,
               XPoint{0, static_cast<short>(y)});
      ClearArea(w, 0, top_margin, w->core.width, y - top_margin);
      _KivTextNeedsUpdating(w, new_top, old_top);
      SetScrollBars(w);
    } else if (new_top != old_top) {
      RepaintEverything(w);
    }
  }
}

// A positive d moves the text left by lowering margin.left, while requested_margin.left stays as
// the unscrolled position and is the upper limit. With a requested margin of 17, a current one of
// -23 and d = -60, the margin stops at 17 and d becomes -40.
void HScroll(Widget w, int d) {
  TextPart& ctx = Ctx(w);
  int new_left = ctx.margin.left - d;
  if (new_left > ctx.requested_margin.left) {
    new_left = ctx.requested_margin.left;
    d = ctx.margin.left - new_left;
  }
  if (d != 0) {
    ctx.margin.left = static_cast<Position>(new_left);
    const int width = w->core.width, height = w->core.height;
    const int top = ctx.margin.top, right = ctx.margin.right;
    // Clearing alone would leave the strip blank, so the same rectangle is also marked for
    // redrawing.
    auto strip = [&](int x, int y, int strip_width, int strip_height) {
      ClearArea(w, x, y, strip_width, strip_height);
      RectangleStale(w, x, y, strip_width, strip_height);
    };
    if (d > 0) {
      // With a width of 300, a right margin of 2 and d = 40, the 258 columns from x 40 move to x 0
      // and the 42 columns from x 258 are redrawn.
      CopyArea(w, d, top, width - d - right, height, 0, top, XPoint{static_cast<short>(-d), 0});
      strip(width - d - right, top, d + right, height - top);
    } else {
      const int x0 = BarWidth(ctx.vertical_bar);
      CopyArea(w, x0, top, width + d, height - top, x0 - d, top, XPoint{static_cast<short>(-d), 0});
      // Text pushed to the right may have been copied into the right margin, so that strip is
      // renewed as well as the one uncovered at the left.
      strip(width - right, top, right, height - top);
      strip(x0, top, -d, height - top);
    }
  }
  // Runs even when nothing moved, so that the thumb is set again from the real margin.
  SetScrollBars(w);
}

// ---------------------------------------------------------------------------
// The scrollbars' callbacks

void VScrollCallback(Widget, XtPointer client, XtPointer call) {
  auto w = static_cast<Widget>(client);
  const TextPart& ctx = Ctx(w);
  _KivTextPrepareToUpdate(w);
  // The scrollbar passes the distance in pixels as the pointer value itself, whereas the jump
  // callbacks get a pointer to a float.
  const long distance = reinterpret_cast<long>(call);
  const long inner = std::max(1, w->core.height - ctx.margin.top - ctx.margin.bottom);
  // Pixels become lines in proportion to the inner height, rounded toward zero: 30 pixels with 14
  // lines in 196 rows give 420 / 196 = 2. Taking inner as at least 1 avoids a division by zero in
  // a tiny widget.
  VScroll(w, static_cast<int>(distance * ctx.line_table.lines / inner));
  _KivTextExecuteUpdate(w);
}

// The number of valid entries, among the first `lines`, that start before pos.
int LinesBefore(Widget w, KivTextPosition pos) {
  const TextPart& ctx = Ctx(w);
  int n = 0;
  for (int line = 0; line < ctx.line_table.lines && IsValidLine(ctx, line); ++line)
    if (ctx.line_table.info[line].position < pos) ++n;
  return n;
}

// When the text ends before the table does, the end of the text stands in for the last line, so a
// target anywhere from the top to the end counts as being in view.
KivTextPosition LastValidLineStart(Widget w) {
  const TextPart& ctx = Ctx(w);
  int last = ctx.line_table.lines - 1;
  return IsValidLine(ctx, last) ? ctx.line_table.info[last].position : ctx.text_length;
}

void VJumpCallback(Widget, XtPointer client, XtPointer call) {
  auto w = static_cast<Widget>(client);
  TextPart& ctx = Ctx(w);
  _KivTextPrepareToUpdate(w);
  float fraction = std::clamp(*static_cast<float*>(call), 0.0f, 1.0f);
  auto pos = static_cast<KivTextPosition>(fraction * static_cast<float>(ctx.text_length));
  // The fraction can land in mid-line, so the target is moved back to the start of its line.
  KivTextPosition target = Scan(w, Clamp(w, pos), KivScanEOL, KivScanLeft, 1, False);
  const KivTextPosition old_top = ctx.line_table.top;
  if (target >= old_top && target <= LastValidLineStart(w)) {
    VScroll(w, LinesBefore(w, target));
  } else {
    // The table is built at the target first, just to learn whether the old top would still be in
    // view. If so, the lines between are counted and the table is put back to the old top, because
    // ScrollLines copies pixels on the assumption that the table matches the screen.
    BuildLineTable(w, target, false);
    if (old_top >= ctx.line_table.top && old_top <= LastValidLineStart(w)) {
      int n = LinesBefore(w, old_top);
      BuildLineTable(w, old_top, false);
      VScroll(w, -n);
    } else {
      RepaintEverything(w);
    }
  }
  _KivTextExecuteUpdate(w);
}

void HScrollCallback(Widget, XtPointer client, XtPointer call) {
  auto w = static_cast<Widget>(client);
  _KivTextPrepareToUpdate(w);
  HScroll(w, static_cast<int>(reinterpret_cast<long>(call)));
  _KivTextExecuteUpdate(w);
}

void HJumpCallback(Widget, XtPointer client, XtPointer call) {
  auto w = static_cast<Widget>(client);
  TextPart& ctx = Ctx(w);
  _KivTextPrepareToUpdate(w);
  float fraction = std::clamp(*static_cast<float*>(call), 0.0f, 1.0f);
  // With a requested margin of 17, a widest line of 800 and a fraction of 0.25, the new margin is
  // 17 - 200 = -183. SetScrollBars turns that margin back into the same thumb position.
  int new_left = ctx.requested_margin.left - static_cast<int>(fraction * WidestLine(w));
  int move = ctx.margin.left - new_left;
  // A move of the full width or more leaves no pixels to copy, so the margin is set directly and
  // everything repainted.
  if (std::abs(move) < w->core.width) {
    HScroll(w, move);
  } else {
    ctx.margin.left = static_cast<Position>(new_left);
    if (XtIsRealized(w)) RepaintEverything(w);
  }
  _KivTextExecuteUpdate(w);
}

// A wheel notch over a bar scrolls as one over the text: "wheelLines" lines
// (the vertical bar's step in pixels rounded up, so that its scroll comes
// to as many lines), as many line heights sideways.
void SetWheelSteps(Widget w) {
  const TextPart& ctx = Ctx(w);
  const long lines = std::max(ctx.wheel_lines, 1);
  auto set = [](Widget bar, long step) {
    const auto pixels = static_cast<Dimension>(std::clamp<long>(step, 1, 65535));
    // The step is compared first because SetScrollBars comes through here after each scroll, and
    // an unchanged value need not go through XtVaSetValues.
    if (reinterpret_cast<ScrollbarWidget>(bar)->scrollbar.wheel_step != pixels)
      XtVaSetValues(bar, XtNwheelStep, pixels, nullptr);
  };
  if (ctx.vertical_bar && ctx.line_table.lines > 0) {
    // Rounding up matters because VScrollCallback rounds down. For 3 lines with 14 in 200 rows the
    // step is 43, and 43 * 14 / 200 gives 3 again; a step of 42 would give 2.
    const long inner = std::max(1, w->core.height - ctx.margin.top - ctx.margin.bottom);
    set(ctx.vertical_bar, (lines * inner + ctx.line_table.lines - 1) / ctx.line_table.lines);
  }
  if (ctx.horizontal_bar && ctx.sink)
    set(ctx.horizontal_bar, lines * KivTextSinkMaxHeight(ctx.sink, 1));
}

}  // namespace

// A missing bar counts as 0, so callers can use the result without testing for one.
int BarWidth(Widget bar) { return bar ? bar->core.width + bar->core.border_width : 0; }

void CreateVBar(Widget w) {
  TextPart& ctx = Ctx(w);
  if (ctx.vertical_bar) return;
  Widget bar = NewBar(w, "vScrollbar", nullptr, 0, VScrollCallback, VJumpCallback);
  ctx.vertical_bar = bar;
  // The bar's width is added to the requested margin, so the text begins to its right; DestroyVBar
  // takes the same width off. The current margin is then reset, which drops any sideways scroll.
  ctx.requested_margin.left = static_cast<Position>(ctx.requested_margin.left + BarWidth(bar));
  ctx.margin.left = ctx.requested_margin.left;
  PlaceVBar(w);
  // The horizontal bar has to make room, and can do so only now that ctx.vertical_bar is set.
  PlaceHBar(w);
  ShowBar(w, bar);
}

void DestroyVBar(Widget w) {
  TextPart& ctx = Ctx(w);
  if (!ctx.vertical_bar) return;
  // Both margins are corrected before DropBar clears the field, after which BarWidth would return
  // 0. Subtracting from each one separately keeps a sideways scroll as it was.
  ctx.requested_margin.left =
      static_cast<Position>(ctx.requested_margin.left - BarWidth(ctx.vertical_bar));
  ctx.margin.left = static_cast<Position>(ctx.margin.left - BarWidth(ctx.vertical_bar));
  DropBar(w, &ctx.vertical_bar);
  PlaceHBar(w);
}

void CreateHBar(Widget w) {
  TextPart& ctx = Ctx(w);
  if (ctx.horizontal_bar) return;
  Arg args[1];
  XtSetArg(args[0], XtNorientation, XtorientHorizontal);
  Widget bar = NewBar(w, "hScrollbar", args, 1, HScrollCallback, HJumpCallback);
  ctx.horizontal_bar = bar;
  // No margin changes here; UsableBottom takes the bar's height into account instead.
  PlaceHBar(w);
  ShowBar(w, bar);
}

void DestroyHBar(Widget w) {
  TextPart& ctx = Ctx(w);
  if (ctx.horizontal_bar) DropBar(w, &ctx.horizontal_bar);
}

void ShowScrollbars(Widget w) {
  const TextPart& ctx = Ctx(w);
  if (ctx.horizontal_bar) ShowBar(w, ctx.horizontal_bar);
  if (ctx.vertical_bar) ShowBar(w, ctx.vertical_bar);
}

void PlaceScrollbars(Widget w) {
  PlaceVBar(w);
  PlaceHBar(w);
}

void SetScrollBars(Widget w) {
  TextPart& ctx = Ctx(w);
  const bool had_vertical = ctx.vertical_bar != nullptr;
  const bool had_horizontal = ctx.horizontal_bar != nullptr;
  // The vertical bar is settled first, because its width reduces the room the horizontal one is
  // judged by.
  SetVerticalBar(w);
  if (ctx.scroll_horiz != KivScrollNever) {
    const int widest = WidestLine(w);
    // With a width of 300, a vertical bar taking 15 and a widest line of 570, half the line is
    // shown and a bar is needed. A value of 1 or more means that each line in the table fits.
    float shown =
        static_cast<float>(w->core.width - BarWidth(ctx.vertical_bar)) / static_cast<float>(widest);
    if (ctx.scroll_horiz == KivScrollWhenNeeded) {
      if (shown < 1.0f)
        CreateHBar(w);
      else
        DestroyHBar(w);
    }
    // A horizontal bar that came or went changes the usable height, so the lines are laid out
    // again and the need for a vertical bar is judged a second time.
    if (had_horizontal != (ctx.horizontal_bar != nullptr)) {
      BuildLineTable(w, ctx.line_table.top, true);
      SetVerticalBar(w);
    }
    if (ctx.horizontal_bar)
      KivScrollbarSetThumb(ctx.horizontal_bar,
                           static_cast<float>(ctx.requested_margin.left - ctx.margin.left) / widest,
                           shown);
  }
  // Without a horizontal bar the user could not scroll back, so a shifted margin returns to the
  // requested one.
  if ((!ctx.horizontal_bar && ctx.margin.left != ctx.requested_margin.left) ||
      had_vertical != (ctx.vertical_bar != nullptr)) {
    ctx.margin.left = ctx.requested_margin.left;
    _KivTextNeedsUpdating(w, 0, ctx.text_length);
    FlushUpdate(w);
  }
  SetWheelSteps(w);
}

// Scrolls n lines (up for n > 0); the input method hears of the new view.
void VScroll(Widget w, int n) {
  KivTextLineTable& lt = Ctx(w).line_table;
  // Scrolling by more than the table's length is cut to that length, which keeps the index n in
  // ScrollLines within the table.
  n = std::clamp(n, -lt.lines, lt.lines);
  if (n == 0) return;
  ScrollLines(w, n);
  TellInputMethod(w, lt.top + lt.lines);
}

void ShowPosition(Widget w) {
  TextPart& ctx = Ctx(w);
  KivTextLineTable& lt = ctx.line_table;
  if (!XtIsRealized(w) || lt.lines <= 0) return;
  const KivTextPosition last_visible = PositionAtPoint(w, w->core.width, UsableBottom(w));
  const int visible = LineOf(w, last_visible) + 1;
  const KivTextPosition insert = ctx.insertion_point;
  // Already in view: the position lies between the top and the one at the window's lower right
  // corner.
  if (insert >= lt.top && insert < last_visible) return;
  // Past the window's last corner but on a line it shows (the end of a long
  // line): there is nothing to scroll to.
  if (insert >= lt.top && LineOf(w, insert) < visible) {
    SetScrollBars(w);
    return;
  }
  if (insert < lt.top) {
    KivTextPosition wanted = Scan(w, insert, KivScanEOL, KivScanLeft, 1, False);
    KivTextPosition pos = lt.top;
    int k = 0;
    // Counts the lines from the top up to the wanted one. The count is given up once it exceeds
    // the number of visible lines, and if pos still lies beyond the wanted line the view is
    // rebuilt there instead of scrolled.
    while (pos > wanted) {
      pos = Scan(w, pos, KivScanEOL, KivScanLeft, 1, True);
      if (k > visible) break;
      ++k;
    }
    if (pos <= wanted) {
      // Looks one position further right: if even that is not past the wanted line start, the walk
      // went a step too far and one line is taken off the count.
      pos = Scan(w, pos, KivScanPositions, KivScanRight, 1, True);
      if (pos <= wanted) --k;
      VScroll(w, -k);
    } else {
      BuildLineTable(w, wanted, false);
      RepaintEverything(w);
    }
  } else {
    // The first step finds the start of the insertion point's own line and the others go up from
    // there, so with 10 visible lines the new top lies 9 lines above and the insertion point lands
    // on the last row.
    KivTextPosition wanted = Scan(w, insert, KivScanEOL, KivScanLeft, visible, False);
    // A new top that is still on the screen is reached by scrolling by its row number, which lets
    // the pixels be reused.
    if (wanted < last_visible) {
      VScroll(w, LineOf(w, wanted));
    } else {
      BuildLineTable(w, wanted, false);
      RepaintEverything(w);
    }
  }
  SetScrollBars(w);
}

void CheckResize(Widget w) {
  TextPart& ctx = Ctx(w);
  const KivTextLineTable& lt = ctx.line_table;
  auto request = [&](XtGeometryMask mask, int size) {
    XtWidgetGeometry wanted{}, reply{};
    wanted.request_mode = mask;
    // Both sizes get the value, but the mask tells the parent which one is meant.
    wanted.width = wanted.height = static_cast<Dimension>(std::min(size, 65535));
    XtGeometryResult result = XtMakeGeometryRequest(w, &wanted, &reply);
    // The parent offered a compromise in reply; asking again with exactly that is how Xt clients
    // accept it.
    if (result == XtGeometryAlmost) {
      wanted = reply;
      return XtMakeGeometryRequest(w, &wanted, &reply) == XtGeometryYes;
    }
    return result == XtGeometryYes || result == XtGeometryNo || result == XtGeometryDone;
  };
  if (ctx.resize == KivResizeWidth || ctx.resize == KivResizeBoth) {
    // The width wanted is the rightmost end of the lines in the table plus the right margin. A
    // left margin of 17, a text width of 400 and a right margin of 2 make 419, and a request goes
    // out only if that exceeds the present width.
    int wanted = 0;
    for (int line = 0; line < lt.lines && IsValidLine(ctx, line); ++line)
      wanted = std::max(wanted, ctx.margin.left + lt.info[line].text_width);
    wanted += ctx.margin.right;
    if (wanted > w->core.width) request(CWWidth, wanted);
  }
  if ((ctx.resize == KivResizeHeight || ctx.resize == KivResizeBoth) && ctx.sink) {
    int line, x, y;
    int needed = (PointOf(w, ctx.text_length, &line, &x, &y) ? line : lt.lines) + 1;
    if (needed != lt.lines) {
      int wanted = ctx.margin.top + ctx.margin.bottom + KivTextSinkMaxHeight(ctx.sink, needed);
      if (wanted >= w->core.height && request(CWHeight, wanted)) BuildLineTable(w, lt.top, true);
    }
  }
}

}  // namespace kiv::text

extern "C" {

void _KivTextShowPosition(Widget w) { kiv::text::ShowPosition(w); }

void _KivTextClearAndCenterDisplay(Widget w) {
  const TextPart& ctx = kiv::text::Ctx(w);
  kiv::text::VScroll(w, kiv::text::LineOf(w, ctx.insertion_point) - ctx.line_table.lines / 2);
  kiv::text::RepaintEverything(w);
}

void _KivTextVScroll(Widget w, int lines) { kiv::text::VScroll(w, lines); }

void _KivTextSetScrollBars(Widget w) { kiv::text::SetScrollBars(w); }

void _KivTextCheckResize(Widget w) { kiv::text::CheckResize(w); }

}  // extern "C"
