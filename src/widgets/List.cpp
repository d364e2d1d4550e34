// SPDX-License-Identifier: MIT
// List: the application's strings in a grid of equal cells.  Two indices
// describe the selection: the item that should be highlighted and the item
// drawn highlighted; painting one item reconciles them, so a highlight
// change repaints two cells whatever the length of the list.
//
// A List that scrolls itself ("scrollVertical", "scrollHorizontal") lays its
// grid out for any number of rows (columns) and shows it through a view: the
// window less its scrollbars.  Everything that draws works in window
// coordinates through the view's origin, the first row shown and the pixels
// scrolled out at the left; a List that does not scroll has a view of the
// whole window that never moves.
#include <kiv/ListP.h>

#include <kiv/Scrollbar.h>
#include <kiv/ViewportP.h>

#include <X11/Xmu/CharSet.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/EventPoint.h"
#include "base/Faces.h"
#include "base/Graphics.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "init/Translations.h"
#include "scrolling/ScrollMode.h"
#include "scrolling/UncoveredPainter.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(ListRec, list.field)

XtResource resources[] = {
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel), OFFSET(foreground),
                 XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNcursor, XtCCursor, XtRCursor, sizeof(Cursor),
                 XtOffsetOf(ListRec, simple.cursor), XtRString, "left_ptr"),
    KIV_RESOURCE(XtNfont, XtCFont, XtRFontStruct, sizeof(XFontStruct*), OFFSET(font), XtRString,
                 XtDefaultFont),
    KIV_RESOURCE(XtNfontSet, XtCFontSet, XtRFontSet, sizeof(XFontSet), OFFSET(fontset), XtRString,
                 XtDefaultFontSet),
    KIV_RESOURCE(XtNlist, XtCList, XtRPointer, sizeof(String*), OFFSET(list), XtRImmediate,
                 nullptr),
    KIV_RESOURCE(XtNdefaultColumns, XtCColumns, XtRInt, sizeof(int), OFFSET(default_cols),
                 XtRImmediate, 2),
    KIV_RESOURCE(XtNlongest, XtCLongest, XtRInt, sizeof(int), OFFSET(longest), XtRImmediate, 0),
    KIV_RESOURCE(XtNnumberStrings, XtCNumberStrings, XtRInt, sizeof(int), OFFSET(nitems),
                 XtRImmediate, 0),
    KIV_RESOURCE(XtNpasteBuffer, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(paste),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNforceColumns, XtCColumns, XtRBoolean, sizeof(Boolean), OFFSET(force_cols),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNverticalList, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(vertical_cols),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNinternalWidth, XtCWidth, XtRDimension, sizeof(Dimension),
                 OFFSET(internal_width), XtRImmediate, 2),
    KIV_RESOURCE(XtNinternalHeight, XtCHeight, XtRDimension, sizeof(Dimension),
                 OFFSET(internal_height), XtRImmediate, 2),
    KIV_RESOURCE(XtNcolumnSpacing, XtCSpacing, XtRDimension, sizeof(Dimension),
                 OFFSET(column_space), XtRImmediate, 6),
    KIV_RESOURCE(XtNrowSpacing, XtCSpacing, XtRDimension, sizeof(Dimension), OFFSET(row_space),
                 XtRImmediate, 2),
    KIV_RESOURCE(XtNcallback, XtCCallback, XtRCallback, sizeof(XtPointer), OFFSET(callback),
                 XtRCallback, nullptr),
    KIV_RESOURCE(XtNscrollVertical, XtCScroll, XtRScrollMode, sizeof(KivTextScrollMode),
                 OFFSET(scroll_vert), XtRImmediate, KivScrollNever),
    KIV_RESOURCE(XtNscrollHorizontal, XtCScroll, XtRScrollMode, sizeof(KivTextScrollMode),
                 OFFSET(scroll_horiz), XtRImmediate, KivScrollNever),
    KIV_RESOURCE(XtNunrealizeCallback, XtCCallback, XtRCallback, sizeof(XtCallbackList),
                 OFFSET(unrealize_callbacks), XtRCallback, nullptr),
    KIV_FACE_RESOURCES(OFFSET(face_name), OFFSET(face_size)),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Actions and translations

void Set(Widget, XEvent*, String*, Cardinal*);
void Unset(Widget, XEvent*, String*, Cardinal*);
void Notify(Widget, XEvent*, String*, Cardinal*);
void Wheel(Widget, XEvent*, String*, Cardinal*);
void Move(Widget, XEvent*, String*, Cardinal*);
void Activate(Widget, XEvent*, String*, Cardinal*);

XtActionsRec actions[] = {
    {const_cast<char*>("Notify"), Notify}, {const_cast<char*>("Set"), Set},
    {const_cast<char*>("Unset"), Unset},   {const_cast<char*>("Wheel"), Wheel},
    {const_cast<char*>("Move"), Move},     {const_cast<char*>("Activate"), Activate},
};

// The press highlights and the release reports, so a user can still back out by moving off the
// item before letting the button go.
const char defaultTranslations[] = "<Btn1Down>:   Set()\n   <Btn1Up>:     Notify()";

// The wheel and the keyboard, bound after the classic table (which keeps
// button 1).  Xt has no names for buttons 6 and 7, so one binding for any
// other press lets "Wheel" read the button from the event.
const char wheelAndKeyTranslations[] =
    "<BtnDown>:      Wheel()\n"
    "<Key>Up:        Move(Up)\n"
    "<Key>Down:      Move(Down)\n"
    "<Key>Left:      Move(Left)\n"
    "<Key>Right:     Move(Right)\n"
    "<Key>Prior:     Move(PageUp)\n"
    "<Key>Next:      Move(PageDown)\n"
    "<Key>Home:      Move(Home)\n"
    "<Key>End:       Move(End)\n"
    "<Key>Return:    Activate()\n"
    "<Key>KP_Enter:  Activate()\n"
    "<Key>space:     Activate()";

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
void Destroy(Widget);
void Resize(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);

}  // namespace

extern "C" {

ListClassRec listClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&simpleClassRec),
            .class_name = const_cast<char*>("List"),
            .widget_size = sizeof(ListRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = Realize,
            .actions = actions,
            .num_actions = XtNumber(actions),
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = XtExposeNoCompress,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = Destroy,
            .resize = Resize,
            .expose = Redisplay,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = const_cast<char*>(defaultTranslations),
            .query_geometry = QueryGeometry,
            .display_accelerator = nullptr,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .list_class = {.extension = nullptr},
};

WidgetClass listWidgetClass = reinterpret_cast<WidgetClass>(&listClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Methods

ListWidget AsList(Widget w) { return reinterpret_cast<ListWidget>(w); }
ListPart& PartOf(Widget w) { return AsList(w)->list; }
bool IsInternational(Widget w) { return AsList(w)->simple.international; }

// Sizes are worked out wide; a window cannot be larger than X coordinates
// reach (drawing positions are signed 16-bit), so sizes stop at 32767.
Dimension ToWindowSize(std::int64_t v) {
  // The lower bound is 1 because X refuses windows of zero width or height. A computed 0 becomes 1
  // and 40000 becomes 32767.
  return static_cast<Dimension>(std::clamp<std::int64_t>(v, 1, 32767));
}

// Cells are never narrower or lower than a pixel, so that a list with no
// spacing and no text still has a grid.
int CellWidth(const ListPart& lp) { return std::max(lp.col_width, 1); }
int CellHeight(const ListPart& lp) { return std::max(lp.row_height, 1); }

// A set bit means that the application chose the value, so the List must not compute it; a clear
// bit leaves the value free.
bool Locked(const ListPart& lp, int bit) { return (lp.freedoms & bit) != 0; }
void Lock(ListPart& lp, int bit, bool lock) {
  lp.freedoms = lock ? lp.freedoms | bit : lp.freedoms & ~bit;
}

bool ScrollsVertically(const ListPart& lp) { return lp.scroll_vert != KivScrollNever; }
bool ScrollsHorizontally(const ListPart& lp) { return lp.scroll_horiz != KivScrollNever; }
bool ScrollsItself(const ListPart& lp) { return ScrollsVertically(lp) || ScrollsHorizontally(lp); }

// What a bar takes from the view: the vertical bar's width and border, the
// horizontal bar's height and border.
int RoomOf(Widget bar, bool horizontal) {
  if (bar == nullptr) return 0;
  return (horizontal ? bar->core.height : bar->core.width) + bar->core.border_width;
}

// The part of the window the grid is seen through, margins included.
struct View {
  int x, y, width, height;
};

View ViewOf(Widget w) {
  const ListPart& lp = PartOf(w);
  View v{0, 0, w->core.width, w->core.height};
  if (lp.vertical_shown) v.x = RoomOf(lp.vertical_bar, false);
  if (lp.horizontal_shown) v.height -= RoomOf(lp.horizontal_bar, true);
  v.width = std::max(v.width - v.x, 0);
  v.height = std::max(v.height, 0);
  return v;
}

// Rows wholly in view (at least one).
int RowsInView(Widget w) {
  const ListPart& lp = PartOf(w);
  return std::max((ViewOf(w).height - 2 * lp.internal_height) / CellHeight(lp), 1);
}

// The width of an item; `chars` is room for its characters in a face.
int TextWidth(Widget w, const char* text, std::u32string& chars) {
  const ListPart& lp = PartOf(w);
  if (lp.face) {
    kiv::DecodeLocale(text, chars);
    return kiv::TextAdvance(lp.face, chars);
  }
  const int length = static_cast<int>(std::strlen(text));
  if (IsInternational(w)) return XmbTextEscapement(lp.fontset, text, length);
  return XTextWidth(lp.font, text, length);
}

int FontAscent(Widget w) {
  const ListPart& lp = PartOf(w);
  if (lp.face) return kiv::FaceAscent(lp.face);
  if (IsInternational(w)) return std::abs(XExtentsOfFontSet(lp.fontset)->max_ink_extent.y);
  return lp.font->max_bounds.ascent;
}

void ComputeRowHeight(Widget w) {
  ListPart& lp = PartOf(w);
  if (lp.face)
    lp.row_height = kiv::FaceHeight(lp.face) + lp.row_space;
  else if (IsInternational(w))
    lp.row_height = XExtentsOfFontSet(lp.fontset)->max_ink_extent.height + lp.row_space;
  else
    lp.row_height = lp.font->max_bounds.ascent + lp.font->max_bounds.descent + lp.row_space;
}

// The item count, the longest item and the column width.
void PrepareItems(Widget w) {
  ListPart& lp = PartOf(w);
  if (!lp.list) {
    lp.list = &w->core.name;
    lp.nitems = 1;
  }
  if (lp.nitems <= 0) {
    lp.nitems = 0;
    while (lp.list[lp.nitems]) ++lp.nitems;
  }
  if (!Locked(lp, KIV_LIST_LONGEST_LOCK)) {
    lp.longest = 0;
    std::u32string chars;
    for (int i = 0; i < lp.nitems; ++i)
      lp.longest = std::max(lp.longest, TextWidth(w, lp.list[i], chars));
  }
  lp.col_width =
      static_cast<int>(std::min<std::int64_t>(std::int64_t{lp.longest} + lp.column_space, 32767));
  // An index kept from the old list must still name an item.
  if (lp.highlight >= lp.nitems) lp.highlight = KIV_LIST_NONE;
  if (lp.is_highlighted >= lp.nitems) lp.is_highlighted = KIV_LIST_NONE;
}

// ---------------------------------------------------------------------------
// Layout

// The grid for a width and height (of the view), each given or free, and
// its natural size, margins included.
struct Grid {
  int columns, rows;
  std::int64_t width, height;
};

Grid GridFor(const ListPart& lp, bool width_free, bool height_free, int width, int height) {
  const std::int64_t n = lp.nitems;
  const int iw = lp.internal_width, ih = lp.internal_height;
  Grid g{};
  if (lp.force_cols || (width_free && height_free)) {
    g.columns = lp.default_cols > 0 ? lp.default_cols : 1;
    g.rows = static_cast<int>((n - 1) / g.columns + 1);
  } else if (!width_free) {
    g.columns = std::max((width - 2 * iw) / CellWidth(lp), 1);
    g.rows = static_cast<int>((n - 1) / g.columns + 1);
  } else {
    g.rows = std::max((height - 2 * ih) / CellHeight(lp), 1);
    g.columns = static_cast<int>((n - 1) / g.rows + 1);
  }
  g.width = std::int64_t{g.columns} * CellWidth(lp) + 2 * iw;
  g.height = std::int64_t{g.rows} * CellHeight(lp) + 2 * ih;
  return g;
}

// The outcome of a layout: the grid, the bars that take room, and whether a
// free width or height was computed.
struct Plan {
  Grid grid;
  bool vertical_bar, horizontal_bar;
  bool computed;
};

// Chooses the rows and columns for a width and height, computing those that
// are free.  A List that scrolls in a direction lays its grid out as if that
// direction were free, and takes room for the bar that it shows.
Plan PlanLayout(Widget w, bool width_free, bool height_free, Dimension& width, Dimension& height) {
  const ListPart& lp = PartOf(w);
  Plan plan{};
  plan.computed = width_free || height_free;
  if (!ScrollsItself(lp)) {
    plan.grid = GridFor(lp, width_free, height_free, width, height);
    if (width_free) width = ToWindowSize(plan.grid.width);
    if (height_free) height = ToWindowSize(plan.grid.height);
    return plan;
  }
  const bool vertical = ScrollsVertically(lp), horizontal = ScrollsHorizontally(lp);
  const int vertical_room = RoomOf(lp.vertical_bar, false);
  const int horizontal_room = RoomOf(lp.horizontal_bar, true);
  plan.vertical_bar = lp.scroll_vert == KivScrollAlways;
  plan.horizontal_bar = lp.scroll_horiz == KivScrollAlways;
  // Each bar is added once, so this settles within three rounds.
  for (int round = 0; round < 3; ++round) {
    const int vroom = plan.vertical_bar ? vertical_room : 0;
    const int hroom = plan.horizontal_bar ? horizontal_room : 0;
    plan.grid = GridFor(lp, width_free || horizontal, height_free || vertical, width - vroom,
                        height - hroom);
    if (width_free) width = ToWindowSize(plan.grid.width + vroom);
    if (height_free) height = ToWindowSize(plan.grid.height + hroom);
    const bool needs_vertical =
        vertical && (lp.scroll_vert == KivScrollAlways || plan.grid.height > int{height} - hroom);
    const bool needs_horizontal =
        horizontal && (lp.scroll_horiz == KivScrollAlways || plan.grid.width > int{width} - vroom);
    if (needs_vertical == plan.vertical_bar && needs_horizontal == plan.horizontal_bar) break;
    plan.vertical_bar = plan.vertical_bar || needs_vertical;
    plan.horizontal_bar = plan.horizontal_bar || needs_horizontal;
  }
  return plan;
}

void ClampScroll(Widget w);

bool Layout(Widget w, bool width_free, bool height_free, Dimension& width, Dimension& height) {
  ListPart& lp = PartOf(w);
  const Plan plan = PlanLayout(w, width_free, height_free, width, height);
  lp.ncols = plan.grid.columns;
  lp.nrows = plan.grid.rows;
  lp.canvas_width = static_cast<int>(std::min<std::int64_t>(plan.grid.width, INT_MAX));
  lp.vertical_shown = plan.vertical_bar;
  lp.horizontal_shown = plan.horizontal_bar;
  ClampScroll(w);
  return plan.computed;
}

// The references may be the widget's own core fields, as in Initialize and SetValues, or local
// copies when the parent has yet to be asked, as in KivListChange.
bool LayoutWithFreedoms(Widget w, Dimension& width, Dimension& height) {
  const ListPart& lp = PartOf(w);
  return Layout(w, !Locked(lp, KIV_LIST_WIDTH_LOCK), !Locked(lp, KIV_LIST_HEIGHT_LOCK), width,
                height);
}

void UnknownGeometryReturn(Widget w) {
  kiv::Warning(w, {"unknownGeometryReturn", "list", kiv::kWarningClass},
               "List Widget: Unknown geometry return.");
}

// Asks the parent for width x height, meeting a compromise once.
void ChangeSize(Widget w, Dimension width, Dimension height) {
  // Expects Layout to have set the grid for the requested size already; the grid is worked out
  // again here only when the parent answers with a compromise.
  XtWidgetGeometry request{}, reply{};
  request.request_mode = CWWidth | CWHeight;
  request.width = width;
  request.height = height;
  switch (XtMakeGeometryRequest(w, &request, &reply)) {
    case XtGeometryYes:
    case XtGeometryNo: return;
    case XtGeometryAlmost: break;
    default: UnknownGeometryReturn(w); return;
  }
  Dimension new_width = reply.width, new_height = reply.height;
  // When the parent alters one side, the other is freed to make up for it. If 100 x 200 was asked
  // for and 100 x 80 is offered, the height is kept at 80, and the width is computed anew from the
  // columns needed by the rows that fit.
  Layout(w, reply.height != height, reply.width != width, new_width, new_height);
  request.width = new_width;
  request.height = new_height;
  switch (XtMakeGeometryRequest(w, &request, &reply)) {
    case XtGeometryYes:
    case XtGeometryNo: return;
    case XtGeometryAlmost:
      new_width = reply.width;
      new_height = reply.height;
      // The second compromise is taken as offered: with both sides fixed Layout fits the grid to
      // it and leaves the size alone. The last answer is not looked at, so the negotiation ends
      // after three requests at most.
      Layout(w, false, false, new_width, new_height);
      request.width = new_width;
      request.height = new_height;
      XtMakeGeometryRequest(w, &request, nullptr);
      return;
    default: UnknownGeometryReturn(w);
  }
}

// ---------------------------------------------------------------------------
// Cells

struct Cell {
  std::int64_t column, row;
};

Cell CellOf(const ListPart& lp, int item) {
  if (lp.vertical_cols) return {item / lp.nrows, item % lp.nrows};
  return {item % lp.ncols, item / lp.ncols};
}

// The top-left corner of a cell in window coordinates.
std::int64_t CellX(Widget w, const View& v, std::int64_t column) {
  const ListPart& lp = PartOf(w);
  return v.x + lp.internal_width + column * CellWidth(lp) - lp.left;
}
std::int64_t CellY(Widget w, const View& v, std::int64_t row) {
  const ListPart& lp = PartOf(w);
  return v.y + lp.internal_height + (row - lp.top_row) * CellHeight(lp);
}

// The item under (x, y); out_of_range is set when there is none.
int ItemAt(Widget w, int x, int y, bool& out_of_range) {
  const ListPart& lp = PartOf(w);
  const View v = ViewOf(w);
  const std::int64_t cx = std::max<std::int64_t>(
      0, (std::int64_t{x} - v.x + lp.left - lp.internal_width) / CellWidth(lp));
  const std::int64_t cy =
      std::max(0, (y - v.y - lp.internal_height) / CellHeight(lp)) + std::int64_t{lp.top_row};
  std::int64_t item;
  out_of_range = x < v.x || y < v.y;
  if (lp.vertical_cols) {
    std::int64_t within = cy;
    if (within > lp.nrows - 1) {
      within = lp.nrows - 1;
      out_of_range = true;
    }
    item = cx * lp.nrows + within;
  } else {
    std::int64_t within = cx;
    if (within > lp.ncols - 1) {
      within = lp.ncols - 1;
      out_of_range = true;
    }
    item = cy * lp.ncols + within;
  }
  if (item >= lp.nitems) out_of_range = true;
  return static_cast<int>(std::min<std::int64_t>(item, INT32_MAX));
}

// ---------------------------------------------------------------------------
// Painting

// The bytes of `text` a window `room` pixels wide can show: no request for
// an item far longer than its cell carries more than that.
int VisibleBytes(Widget w, const char* text, int room) {
  // The room is the width of the clip, so the bytes left out would not have been visible anyway.
  const int length = static_cast<int>(std::strlen(text));
  if (IsInternational(w)) {
    // Whole characters only; each is at least one pixel wide.
    int bytes = 0;
    // Puts mblen back into its initial shift state, so that an earlier string in a stateful
    // encoding cannot affect how this one is read.
    std::mblen(nullptr, 0);
    for (int chars = 0; bytes < length && chars <= room; ++chars) {
      // An invalid sequence yields -1 and is stepped over as one byte, so the loop advances on bad
      // text too.
      const int step = std::mblen(text + bytes, static_cast<size_t>(length - bytes));
      bytes += step > 0 ? step : 1;
    }
    return bytes;
  }
  const int narrowest = std::max<int>(PartOf(w).font->min_bounds.width, 1);
  // The division assumes the narrowest glyph throughout, and the extra byte covers a glyph cut by
  // the edge. A room of 100 with a narrowest glyph of 6 allows 100 / 6 + 1 = 17 bytes.
  return std::min(length, room / narrowest + 1);
}

// The characters of `text` that a face may show ink of in `room` pixels:
// decoding stops at the first character that begins a line's height beyond
// them (as far as a glyph may reach back).
void VisibleChars(kiv::Face* face, std::string_view text, int room, std::u32string& chars) {
  chars.clear();
  const kiv::LocaleDecoder decoder;
  const int reach = kiv::FaceHeight(face);
  int advance = 0;
  for (size_t at = 0; at < text.size() && advance - reach < room;) {
    int length = 1;
    const char32_t c = decoder.Next(text.substr(at), &length);
    chars.push_back(c);
    advance += kiv::CharAdvance(face, c);
    at += static_cast<size_t>(length);
  }
}

// An item's text antialiased in the List's face, in the colour `gc` draws
// with (the gray between foreground and background for the insensitive GC),
// through `painter` (one of the window's, for the items of one paint).
// Antialiased edges blend with what is below them, so the text changes
// only `area` (what was cleared or filled for it) besides the clip.
void DrawFaceItemText(Widget w, kiv::FacePainter& painter, GC gc, int x, int y, const char* text,
                      XRectangle clip, const XRectangle* area) {
  const ListPart& lp = PartOf(w);
  if (area) {
    const int x0 = std::max(clip.x, area->x), y0 = std::max(clip.y, area->y);
    const int x1 = std::min(clip.x + clip.width, area->x + area->width);
    const int y1 = std::min(clip.y + clip.height, area->y + area->height);
    if (x1 <= x0 || y1 <= y0) return;
    clip = {static_cast<short>(x0), static_cast<short>(y0), static_cast<unsigned short>(x1 - x0),
            static_cast<unsigned short>(y1 - y0)};
  }
  const XftColor color = gc == lp.graygc ? kiv::FaceGray(w, lp.foreground, w->core.background_pixel)
                         : gc == lp.revgc ? kiv::FaceColor(w, w->core.background_pixel)
                                          : kiv::FaceColor(w, lp.foreground);
  std::u32string chars;
  const int right = clip.x + clip.width;
  VisibleChars(lp.face, text, right - x, chars);
  painter.Clip(clip);
  painter.Draw(lp.face, color, x, y, chars, right);
}

// What one paint draws with: the area cleared for it, when there is one, and
// in a face the painter its items share.
struct Paint {
  const XRectangle* area = nullptr;
  kiv::FacePainter* painter = nullptr;
};

// Draws one item's text with its baseline at (x, y), clipped to `clip` (the
// item's column, the view and the margins), and in a face to the paint's
// area too.  The one place that draws an item's string.
void DrawItemText(Widget w, GC gc, int x, int y, const char* text, const XRectangle& clip,
                  const Paint& paint) {
  const ListPart& lp = PartOf(w);
  if (lp.face) {
    if (paint.painter) return DrawFaceItemText(w, *paint.painter, gc, x, y, text, clip, paint.area);
    kiv::FacePainter painter(w, XtWindow(w));
    return DrawFaceItemText(w, painter, gc, x, y, text, clip, paint.area);
  }
  Display* dpy = XtDisplay(w);
  const Window window = XtWindow(w);
  const int bytes = VisibleBytes(w, text, clip.x + clip.width - x);
  // A text whose ink lies inside the clip is drawn as it is, without the two
  // requests of setting and removing the clip.
  bool inside = false;
  if (!IsInternational(w)) {
    int direction, ascent, descent;
    XCharStruct ink;
    XTextExtents(lp.font, text, bytes, &direction, &ascent, &descent, &ink);
    inside = x + ink.lbearing >= clip.x && x + ink.rbearing <= clip.x + clip.width &&
             y - ink.ascent >= clip.y && y + ink.descent <= clip.y + clip.height;
  }
  if (!inside) {
    XRectangle rectangle = clip;
    XSetClipRectangles(dpy, gc, 0, 0, &rectangle, 1, YXBanded);
  }
  if (IsInternational(w))
    XmbDrawString(dpy, window, lp.fontset, gc, x, y, text, bytes);
  else
    XDrawString(dpy, window, gc, x, y, text, bytes);
  if (!inside) XSetClipMask(dpy, gc, None);
}

// Paints an item's cell, on its own or as part of `paint`.
void PaintItem(Widget w, int item, const Paint& paint = {}) {
  if (!XtIsRealized(w) || item < 0 || item >= PartOf(w).nitems) return;
  ListPart& lp = PartOf(w);
  const int iw = lp.internal_width, ih = lp.internal_height;
  const int cell_width = CellWidth(lp), cell_height = CellHeight(lp);
  const View v = ViewOf(w);
  const Cell cell = CellOf(lp, item);
  const std::int64_t x = CellX(w, v, cell.column), y = CellY(w, v, cell.row);
  // Cells out of view are not drawn (nor, in a List that does not scroll,
  // those beyond the reach of X coordinates).
  if (x >= v.x + v.width || x + cell_width <= v.x || y >= v.y + v.height || y + cell_height <= v.y)
    return;

  const GC text_normal = XtIsSensitive(w) ? lp.normgc : lp.graygc;
  GC text_gc = text_normal, fill_gc = nullptr;
  if (item == lp.is_highlighted) {
    if (item == lp.highlight) {
      text_gc = lp.revgc;
      fill_gc = lp.normgc;
    } else {
      fill_gc = lp.revgc;
      lp.is_highlighted = KIV_LIST_NONE;
    }
  } else if (item == lp.highlight) {
    text_gc = lp.revgc;
    fill_gc = lp.normgc;
    lp.is_highlighted = item;
  }

  // Cell and text stop at the view's right and bottom margins.
  const int right = v.x + v.width - iw, bottom = v.y + v.height - ih;
  if (fill_gc) {
    const std::int64_t fill_x = std::max<std::int64_t>(x, v.x);
    const std::int64_t fill_width = std::min<std::int64_t>(x + cell_width, right) - fill_x;
    const std::int64_t fill_height = std::min<std::int64_t>(cell_height, bottom - y);
    if (fill_width > 0 && fill_height > 0)
      XFillRectangle(XtDisplay(w), XtWindow(w), fill_gc, static_cast<int>(fill_x),
                     static_cast<int>(y), static_cast<unsigned>(fill_width),
                     static_cast<unsigned>(fill_height));
  }

  const int text_x = static_cast<int>(x) + lp.column_space / 2;
  const int clip_x = std::max(text_x, v.x);
  const int clip_width =
      static_cast<int>(std::min<std::int64_t>(std::int64_t{text_x} + lp.longest, right) - clip_x);
  const int clip_height = v.height - 2 * ih;
  if (clip_width <= 0 || clip_height <= 0) return;
  const int text_y = static_cast<int>(y) + FontAscent(w) + lp.row_space / 2;
  const XRectangle clip = {static_cast<short>(clip_x), static_cast<short>(v.y + ih),
                           static_cast<unsigned short>(clip_width),
                           static_cast<unsigned short>(clip_height)};
  // A filled cell is all drawn anew.
  DrawItemText(w, text_gc, text_x, text_y, lp.list[item], clip,
               fill_gc ? Paint{nullptr, paint.painter} : paint);
}

// Paints the items whose cells meet the rectangle (window coordinates).
void PaintArea(Widget w, int x, int y, int width, int height) {
  const ListPart& lp = PartOf(w);
  if (lp.nitems <= 0 || width <= 0 || height <= 0) return;
  const View v = ViewOf(w);
  const int cell_width = CellWidth(lp), cell_height = CellHeight(lp);
  auto column_of = [&](int at) {
    return std::max<std::int64_t>(
        0, (std::int64_t{at} - v.x + lp.left - lp.internal_width) / cell_width);
  };
  auto row_of = [&](int at) {
    return std::max(0, (at - v.y - lp.internal_height) / cell_height) + std::int64_t{lp.top_row};
  };
  // The cells of the rectangle's first and last pixels in view.
  const std::int64_t column_from = column_of(std::max(x, v.x));
  const std::int64_t column_to =
      std::min<std::int64_t>(column_of(std::min(x + width, v.x + v.width) - 1), lp.ncols - 1);
  const std::int64_t row_from = row_of(std::max(y, v.y));
  const std::int64_t row_to =
      std::min<std::int64_t>(row_of(std::min(y + height, v.y + v.height) - 1), lp.nrows - 1);
  // The rectangle's part in view, perhaps empty (window sizes stay within
  // 16 bits).
  const int x0 = std::max(x, v.x), y0 = std::max(y, v.y);
  const int x1 = std::min(x + width, v.x + v.width), y1 = std::min(y + height, v.y + v.height);
  const XRectangle area{static_cast<short>(x0), static_cast<short>(y0),
                        static_cast<unsigned short>(std::max(x1 - x0, 0)),
                        static_cast<unsigned short>(std::max(y1 - y0, 0))};
  std::optional<kiv::FacePainter> painter;
  if (lp.face) painter.emplace(w, XtWindow(w));
  const Paint paint{&area, painter ? &*painter : nullptr};
  for (std::int64_t row = row_from; row <= row_to; ++row) {
    for (std::int64_t column = column_from; column <= column_to; ++column) {
      const std::int64_t item =
          lp.vertical_cols ? column * lp.nrows + row : row * lp.ncols + column;
      if (item >= lp.nitems) break;  // the later cells of the row (column) are past the end
      PaintItem(w, static_cast<int>(item), paint);
    }
  }
}

// Clears the rectangle (no exposures) and paints what lies in it.
void RepaintArea(Widget w, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  XClearArea(XtDisplay(w), XtWindow(w), x, y, static_cast<unsigned>(width),
             static_cast<unsigned>(height), False);
  PaintArea(w, x, y, width, height);
}

void RepaintView(Widget w) {
  const View v = ViewOf(w);
  RepaintArea(w, v.x, v.y, v.width, v.height);
}

// Repaints everything.  A List that scrolls itself paints its view at once;
// any other clears its window with exposures, so that the items are painted
// where the window can be seen (a List in a Viewport paints its visible
// part only).
void RedrawAll(Widget w) {
  if (!XtIsRealized(w)) return;
  if (ScrollsItself(PartOf(w)))
    RepaintView(w);
  else
    XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
}

// An exposure the server made before the last area copy names a place whose
// contents the copy has moved since: the whole view is repainted, once for
// each copy.
bool RepaintIfStale(Widget w, unsigned long serial) {
  ListPart& lp = PartOf(w);
  if (serial >= lp.copy_request) return false;
  if (lp.repainted_after != lp.copy_request) {
    RepaintView(w);
    lp.repainted_after = lp.copy_request;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Scrolling itself

void UpdateThumbs(Widget w) {
  const ListPart& lp = PartOf(w);
  if (lp.vertical_bar && lp.vertical_shown) {
    const float rows = static_cast<float>(std::max(lp.nrows, 1));
    KivScrollbarSetThumb(lp.vertical_bar, static_cast<float>(lp.top_row) / rows,
                         std::min(1.0f, static_cast<float>(RowsInView(w)) / rows));
  }
  if (lp.horizontal_bar && lp.horizontal_shown) {
    const float width = static_cast<float>(std::max(lp.canvas_width, 1));
    KivScrollbarSetThumb(lp.horizontal_bar, static_cast<float>(lp.left) / width,
                         std::min(1.0f, static_cast<float>(ViewOf(w).width) / width));
  }
}

int LastTopRow(Widget w) {
  const ListPart& lp = PartOf(w);
  return ScrollsVertically(lp) ? std::max(lp.nrows - RowsInView(w), 0) : 0;
}
int LastLeft(Widget w) {
  const ListPart& lp = PartOf(w);
  return ScrollsHorizontally(lp) ? std::max(lp.canvas_width - ViewOf(w).width, 0) : 0;
}

void ClampScroll(Widget w) {
  ListPart& lp = PartOf(w);
  lp.top_row = std::clamp(lp.top_row, 0, LastTopRow(w));
  lp.left = std::clamp(lp.left, 0, LastLeft(w));
}

// Copies the rectangle by (dx, dy) within the window.  While the window is
// not known to be wholly visible the copy reports what it could not copy
// (GraphicsExpose), which is then painted.
void CopyArea(Widget w, int x, int y, int width, int height, int dx, int dy) {
  ListPart& lp = PartOf(w);
  Display* dpy = XtDisplay(w);
  lp.copy_request = NextRequest(dpy);
  XCopyArea(dpy, XtWindow(w), XtWindow(w), lp.unobscured ? lp.normgc : lp.copygc, x, y,
            static_cast<unsigned>(width), static_cast<unsigned>(height), x + dx, y + dy);
}

// Shows the grid from row `top` and `left` pixels in (both kept in range).
// What stays in view is copied and only what a step uncovers is painted,
// all in one batch of requests: nothing waits for the server.
void ScrollView(Widget w, std::int64_t top, std::int64_t left) {
  ListPart& lp = PartOf(w);
  top = std::clamp<std::int64_t>(top, 0, LastTopRow(w));
  left = std::clamp<std::int64_t>(left, 0, LastLeft(w));
  const std::int64_t rows = top - lp.top_row;
  const int dx = static_cast<int>(left - lp.left);
  if (rows == 0 && dx == 0) return;
  lp.top_row = static_cast<int>(top);
  lp.left = static_cast<int>(left);
  UpdateThumbs(w);
  if (!XtIsRealized(w)) return;

  // Rows are drawn between the top and bottom margins, and up to the right
  // margin; the left margin scrolls with the grid.
  const View v = ViewOf(w);
  const int rh = CellHeight(lp);
  const int x0 = v.x, x1 = v.x + v.width - lp.internal_width;
  const int y0 = v.y + lp.internal_height, y1 = v.y + v.height - lp.internal_height;
  const int whole_rows = (y1 - y0) / rh;
  if (x1 <= x0 || y1 <= y0) return;
  if (dx == 0 && std::abs(rows) < whole_rows) {
    const int shift = static_cast<int>(rows) * rh;  // pixels the rows go up
    const int moved = whole_rows * rh - std::abs(shift);
    if (shift > 0) {
      CopyArea(w, x0, y0 + shift, x1 - x0, moved, 0, -shift);
      RepaintArea(w, x0, y0 + moved, x1 - x0, y1 - y0 - moved);
    } else {
      CopyArea(w, x0, y0, x1 - x0, moved, 0, -shift);
      RepaintArea(w, x0, y0, x1 - x0, -shift);
      RepaintArea(w, x0, y0 + whole_rows * rh, x1 - x0, y1 - y0 - whole_rows * rh);
    }
  } else if (rows == 0 && std::abs(dx) < x1 - x0) {
    const int moved = x1 - x0 - std::abs(dx);
    if (dx > 0) {
      CopyArea(w, x0 + dx, y0, moved, y1 - y0, -dx, 0);
      RepaintArea(w, x0 + moved, y0, dx, y1 - y0);
    } else {
      CopyArea(w, x0, y0, moved, y1 - y0, -dx, 0);
      RepaintArea(w, x0, y0, -dx, y1 - y0);
    }
  } else {
    RepaintView(w);
  }
}

void ScrollRows(Widget w, std::int64_t rows) {
  const ListPart& lp = PartOf(w);
  ScrollView(w, lp.top_row + rows, lp.left);
}

// "scrollProc" of the vertical bar: the row at the pointer comes to the top
// (or, backward, goes down to it); at least one row.
void VerticalScrolled(Widget, XtPointer client, XtPointer call) {
  Widget w = static_cast<Widget>(client);
  const int pixels = static_cast<int>(reinterpret_cast<std::intptr_t>(call));
  int rows = pixels / CellHeight(PartOf(w));
  if (rows == 0 && pixels != 0) rows = pixels > 0 ? 1 : -1;
  ScrollRows(w, rows);
}

void VerticalJumped(Widget, XtPointer client, XtPointer call) {
  Widget w = static_cast<Widget>(client);
  const ListPart& lp = PartOf(w);
  const double top = *static_cast<float*>(call);
  ScrollView(w, static_cast<std::int64_t>(top * lp.nrows), lp.left);
}

void HorizontalScrolled(Widget, XtPointer client, XtPointer call) {
  Widget w = static_cast<Widget>(client);
  const ListPart& lp = PartOf(w);
  ScrollView(w, lp.top_row, std::int64_t{lp.left} + reinterpret_cast<std::intptr_t>(call));
}

void HorizontalJumped(Widget, XtPointer client, XtPointer call) {
  Widget w = static_cast<Widget>(client);
  const ListPart& lp = PartOf(w);
  const double left = *static_cast<float*>(call);
  ScrollView(w, lp.top_row, static_cast<std::int64_t>(left * lp.canvas_width));
}

// Places the bars along the left and bottom edges (as the Text widget
// does), mapping those that take room and unmapping the others.
void PlaceBars(Widget w) {
  const ListPart& lp = PartOf(w);
  auto place = [&](Widget bar, bool shown, bool horizontal) {
    if (bar == nullptr) return;
    const Dimension border = bar->core.border_width;
    const int left_room = lp.vertical_shown ? RoomOf(lp.vertical_bar, false) : 0;
    if (horizontal)
      XtConfigureWidget(bar, static_cast<Position>(left_room - border),
                        static_cast<Position>(w->core.height - (bar->core.height + border)),
                        static_cast<Dimension>(std::max(w->core.width - left_room, 1)),
                        std::max<Dimension>(bar->core.height, 1), border);
    else
      XtConfigureWidget(bar, static_cast<Position>(-border), static_cast<Position>(-border),
                        std::max<Dimension>(bar->core.width, 1),
                        std::max<Dimension>(w->core.height, 1), border);
    if (!XtIsRealized(w)) return;
    XtRealizeWidget(bar);
    if (shown)
      XtMapWidget(bar);
    else
      XtUnmapWidget(bar);
  };
  place(lp.vertical_bar, lp.vertical_shown, false);
  place(lp.horizontal_bar, lp.horizontal_shown, true);
  UpdateThumbs(w);
}

void UnrealizeBars(Widget w, XtPointer, XtPointer) {
  const ListPart& lp = PartOf(w);
  if (lp.vertical_bar) XtUnrealizeWidget(lp.vertical_bar);
  if (lp.horizontal_bar) XtUnrealizeWidget(lp.horizontal_bar);
}

void VisibilityChanged(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (event->type == VisibilityNotify)
    PartOf(w).unobscured = event->xvisibility.state == VisibilityUnobscured;
}

// What an area copy could not copy (the source was covered or outside the
// screen) is painted; the NoExpose that says all was copied needs nothing.
void CopyReported(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (event->type != GraphicsExpose) return;
  const XGraphicsExposeEvent& e = event->xgraphicsexpose;
  if (RepaintIfStale(w, e.serial)) return;
  RepaintArea(w, e.x, e.y, e.width, e.height);
}

// Makes the bars a scroll mode asks for, with what they need: the copy GC,
// and the events that tell whether copies must be reported.
void MakeBars(Widget w) {
  ListPart& lp = PartOf(w);
  if (!ScrollsItself(lp)) return;
  if (!lp.vertical_bar && !lp.horizontal_bar) {
    XGCValues values;
    values.graphics_exposures = True;
    lp.copygc = XtGetGC(w, GCGraphicsExposures, &values);
    XtAddEventHandler(w, VisibilityChangeMask, False, VisibilityChanged, nullptr);
    XtAddEventHandler(w, NoEventMask, True, CopyReported, nullptr);
    XtAddCallback(w, XtNunrealizeCallback, UnrealizeBars, nullptr);
  }
  if (ScrollsVertically(lp) && !lp.vertical_bar) {
    lp.vertical_bar = XtCreateWidget("vScrollbar", scrollbarWidgetClass, w, nullptr, 0);
    XtAddCallback(lp.vertical_bar, XtNscrollProc, VerticalScrolled, w);
    XtAddCallback(lp.vertical_bar, XtNjumpProc, VerticalJumped, w);
  }
  if (ScrollsHorizontally(lp) && !lp.horizontal_bar) {
    Arg args[1];
    XtSetArg(args[0], XtNorientation, XtorientHorizontal);
    lp.horizontal_bar = XtCreateWidget("hScrollbar", scrollbarWidgetClass, w, args, 1);
    XtAddCallback(lp.horizontal_bar, XtNscrollProc, HorizontalScrolled, w);
    XtAddCallback(lp.horizontal_bar, XtNjumpProc, HorizontalJumped, w);
  }
}

// ---------------------------------------------------------------------------
// A List in a Viewport

Widget ViewportOf(Widget w) {
  Widget parent = XtParent(w);
  return parent && XtIsSubclass(parent, viewportWidgetClass) ? parent : nullptr;
}

// The Viewport moved the List: the part the move uncovered is painted now,
// and the Expose events the move brings for it are passed over.  The
// uncovered part is split as the server bands it: a strip across the whole
// visible width, then one beside the part that stayed.
void PaintUncovered(Widget w, unsigned long move_request, const XRectangle& before,
                    const XRectangle& after) {
  ListPart& lp = PartOf(w);
  const int bx0 = before.x, bx1 = before.x + before.width;
  const int by0 = before.y, by1 = before.y + before.height;
  const int ax0 = after.x, ax1 = after.x + after.width;
  const int ay0 = after.y, ay1 = after.y + after.height;
  XRectangle area[2] = {};
  // Rows of `after` outside `before`'s rows, across the whole width.
  const int kept_y0 = std::max(ay0, by0), kept_y1 = std::min(ay1, by1);
  if (kept_y1 <= kept_y0 || std::min(ax1, bx1) <= std::max(ax0, bx0)) {
    area[0] = after;  // nothing stayed in view
  } else {
    const int strip_y = kept_y0 > ay0 ? ay0 : kept_y1;
    const int strip_height = kept_y0 > ay0 ? kept_y0 - ay0 : ay1 - kept_y1;
    area[0] = {static_cast<short>(ax0), static_cast<short>(strip_y), after.width,
               static_cast<unsigned short>(strip_height)};
    const int kept_x0 = std::max(ax0, bx0), kept_x1 = std::min(ax1, bx1);
    const int side_x = kept_x0 > ax0 ? ax0 : kept_x1;
    const int side_width = kept_x0 > ax0 ? kept_x0 - ax0 : ax1 - kept_x1;
    area[1] = {static_cast<short>(side_x), static_cast<short>(kept_y0),
               static_cast<unsigned short>(side_width),
               static_cast<unsigned short>(kept_y1 - kept_y0)};
  }
  lp.moved_request = move_request;
  for (int i = 0; i < 2; ++i) {
    lp.moved_area[i] = area[i];
    PaintArea(w, area[i].x, area[i].y, area[i].width, area[i].height);
  }
}

bool PaintedAtTheMove(Widget w, const XExposeEvent& e) {
  const ListPart& lp = PartOf(w);
  if (e.serial != lp.moved_request) return false;
  for (const XRectangle& r : lp.moved_area)
    if (e.x >= r.x && e.y >= r.y && e.x + e.width <= r.x + r.width &&
        e.y + e.height <= r.y + r.height)
      return true;
  return false;
}

// The part of the List a Viewport shows, in the List's coordinates.
View ShownByViewport(Widget w, Widget viewport) {
  const Widget clip = reinterpret_cast<ViewportWidget>(viewport)->viewport.clip;
  return {-w->core.x, -w->core.y, clip->core.width, clip->core.height};
}

// Moves the Viewport so that it shows (x, y) at its top-left corner.
void MoveViewport(Widget viewport, std::int64_t x, std::int64_t y) {
  KivViewportSetCoordinates(viewport, static_cast<Position>(std::clamp<std::int64_t>(x, 0, 32767)),
                            static_cast<Position>(std::clamp<std::int64_t>(y, 0, 32767)));
}

// ---------------------------------------------------------------------------
// Following the highlight

// Brings an item's cell into view with the least move: the List's own view,
// or its Viewport's.
void MakeVisible(Widget w, int item) {
  const ListPart& lp = PartOf(w);
  if (item < 0 || item >= lp.nitems) return;
  const Cell cell = CellOf(lp, item);
  const int iw = lp.internal_width, ih = lp.internal_height;
  const int cw = CellWidth(lp), rh = CellHeight(lp);
  // The cell's span along an axis, the span shown, and where the shown span
  // starts after the least move that shows the cell (its start first).
  auto follow = [](std::int64_t from, std::int64_t to, std::int64_t shown_from,
                   std::int64_t shown_size) {
    if (to > shown_from + shown_size) shown_from = to - shown_size;
    return std::min(shown_from, from);
  };
  if (ScrollsItself(lp)) {
    const View v = ViewOf(w);
    std::int64_t top = lp.top_row, left = lp.left;
    if (ScrollsVertically(lp)) top = follow(cell.row, cell.row + 1, top, RowsInView(w));
    if (ScrollsHorizontally(lp)) {
      const std::int64_t x = iw + cell.column * cw;
      left = follow(x - iw, x + cw, left, v.width - iw);
    }
    ScrollView(w, top, left);
  } else if (Widget viewport = ViewportOf(w)) {
    const View shown = ShownByViewport(w, viewport);
    const std::int64_t x = iw + cell.column * cw, y = ih + cell.row * rh;
    MoveViewport(viewport, follow(x - iw, x + cw, shown.x, shown.width),
                 follow(y - ih, y + rh, shown.y, shown.height));
  }
}

// Rows the user sees at once: the view's, the Viewport's, or all of them.
int RowsShown(Widget w) {
  const ListPart& lp = PartOf(w);
  if (ScrollsVertically(lp)) return RowsInView(w);
  if (Widget viewport = ViewportOf(w))
    return std::max(ShownByViewport(w, viewport).height / CellHeight(lp), 1);
  return std::max(lp.nrows, 1);
}

// The first item in view: where the keys start with nothing highlighted.
int FirstItemShown(Widget w) {
  const ListPart& lp = PartOf(w);
  bool out_of_range = false;
  int x = lp.internal_width, y = lp.internal_height;
  if (Widget viewport = ViewportOf(w); viewport && !ScrollsItself(lp)) {
    const View shown = ShownByViewport(w, viewport);
    x += shown.x;
    y += shown.y;
  } else {
    x += ViewOf(w).x;
  }
  const int item = ItemAt(w, x, y, out_of_range);
  return out_of_range ? 0 : item;
}

// ---------------------------------------------------------------------------
// GCs

// GCs whose clip the List sets around each item, so they are its own.
GC MakeGC(Widget w, XtGCMask mask, XGCValues& values) {
  // Fields that change after allocation have to be declared to Xt, which may share a GC between
  // widgets. The font is among them for a font set, because XmbDrawString may put its own fonts
  // into the GC; setting a font in that case would serve no purpose.
  XtGCMask dynamic = GCClipMask | GCClipXOrigin | GCClipYOrigin;
  if (IsInternational(w)) {
    dynamic |= GCFont;
    mask &= ~GCFont;
  } else {
    values.font = PartOf(w).font->fid;
    mask |= GCFont;
  }
  return XtAllocateGC(w, 0, mask, &values, dynamic, 0);
}

void MakeGCs(Widget w) {
  ListPart& lp = PartOf(w);
  // The structure is reused for all three GCs. Just the fields named in a mask are read, so each
  // must be assigned before the call that names it.
  XGCValues values;
  values.foreground = lp.foreground;
  values.graphics_exposures = False;
  lp.normgc = MakeGC(w, GCForeground | GCGraphicsExposures, values);
  // With the background as its foreground, this GC draws the text of a highlighted cell and also
  // fills a cell that loses its highlight.
  values.foreground = w->core.background_pixel;
  lp.revgc = MakeGC(w, GCForeground | GCGraphicsExposures, values);
  lp.gray_tile = kiv::GetGrayTile(w, lp.foreground, w->core.background_pixel);
  values.foreground = lp.foreground;
  // The tile replaces the solid foreground, so the text of an insensitive List comes out in the
  // gray pattern.
  values.fill_style = FillTiled;
  values.tile = lp.gray_tile;
  lp.graygc = MakeGC(w, GCForeground | GCGraphicsExposures | GCFillStyle | GCTile, values);
}

// Takes the handles from the widget it is given. In SetValues that is the old copy, whose fields
// still hold what was allocated for the old colors and font.
void ReleaseGCs(Widget w) {
  ListPart& lp = PartOf(w);
  kiv::ReleaseGC(w, lp.normgc);
  kiv::ReleaseGC(w, lp.revgc);
  kiv::ReleaseGC(w, lp.graygc);
  kiv::ReleaseGrayTile(w, lp.gray_tile);
}

// ---------------------------------------------------------------------------
// Actions

void NotifyItem(Widget w, int item) {
  ListPart& lp = PartOf(w);
  String text = lp.list[item];
  if (lp.paste)
    XStoreBytes(XtDisplay(w), text,
                static_cast<int>(std::min<size_t>(std::strlen(text), INT32_MAX)));
  KivListItemInfo info{text, item};
  XtCallCallbacks(w, XtNcallback, &info);
}

// An action called without an event (or with one that has no position)
// points at no item and does nothing.
void Set(Widget w, XEvent* event, String*, Cardinal*) {
  const auto at = kiv::PointOf(event);
  if (!at) return;
  bool out_of_range = false;
  const int item = ItemAt(w, at->x, at->y, out_of_range);
  if (out_of_range)
    KivListUnhighlight(w);
  else if (item != PartOf(w).is_highlighted)
    KivListHighlight(w, item);
}

void Unset(Widget w, XEvent*, String*, Cardinal*) { KivListUnhighlight(w); }

void Notify(Widget w, XEvent* event, String*, Cardinal*) {
  const auto at = kiv::PointOf(event);
  if (!at) return;
  ListPart& lp = PartOf(w);
  bool out_of_range = false;
  const int item = ItemAt(w, at->x, at->y, out_of_range);
  if (out_of_range || item != lp.highlight) {
    KivListUnhighlight(w);
    return;
  }
  NotifyItem(w, item);
}

// "Wheel()": buttons 4 and 5 scroll up and down by three rows, with Shift
// sideways, and buttons 6 and 7 sideways by as many pixels as three rows are
// high.  A List that does not scroll itself moves its Viewport.
void Wheel(Widget w, XEvent* event, String*, Cardinal*) {
  if (event == nullptr || event->type != ButtonPress) return;
  const ListPart& lp = PartOf(w);
  const unsigned button = event->xbutton.button;
  const bool shift = event->xbutton.state & ShiftMask;
  int dx = 0, dy = 0;
  if (button == Button4 || button == Button5) {
    const int sign = button == Button4 ? -1 : 1;
    (shift ? dx : dy) = sign;
  } else if (button == 6 || button == 7) {
    dx = button == 6 ? -1 : 1;
  } else {
    return;
  }
  const int rows = std::min(3, RowsShown(w));
  const std::int64_t pixels = std::int64_t{3} * CellHeight(lp);
  if (ScrollsItself(lp)) {
    ScrollView(w, lp.top_row + (ScrollsVertically(lp) ? dy * rows : 0),
               lp.left + (ScrollsHorizontally(lp) ? dx * pixels : 0));
  } else if (Widget viewport = ViewportOf(w)) {
    const View shown = ShownByViewport(w, viewport);
    MoveViewport(viewport, shown.x + dx * pixels,
                 shown.y + std::int64_t{dy} * rows * CellHeight(lp));
  }
}

// "Move(Up|Down|Left|Right|PageUp|PageDown|Home|End)": the highlight moves
// to the item in that direction in the grid (a page is the rows in view),
// or, with nothing highlighted, to the first item in view; the view follows.
void Move(Widget w, XEvent*, String* params, Cardinal* num_params) {
  ListPart& lp = PartOf(w);
  if (*num_params != 1 || lp.nitems <= 0 || !XtIsSensitive(w)) return;
  char where[16];
  XmuCopyISOLatin1Lowered(where, std::strlen(params[0]) < sizeof where ? params[0] : "");
  const std::int64_t page = RowsShown(w);
  // Steps along the grid: down a column, and across a row.
  const std::int64_t down = lp.vertical_cols ? 1 : lp.ncols;
  const std::int64_t across = lp.vertical_cols ? lp.nrows : 1;
  std::int64_t step;
  bool sideways = false;
  if (!std::strcmp(where, "up"))
    step = -down;
  else if (!std::strcmp(where, "down"))
    step = down;
  else if (!std::strcmp(where, "left"))
    step = -across, sideways = true;
  else if (!std::strcmp(where, "right"))
    step = across, sideways = true;
  else if (!std::strcmp(where, "pageup"))
    step = -down * page;
  else if (!std::strcmp(where, "pagedown"))
    step = down * page;
  else if (!std::strcmp(where, "home"))
    step = INT_MIN;
  else if (!std::strcmp(where, "end"))
    step = INT_MAX;
  else
    return;
  std::int64_t item;
  if (lp.highlight == KIV_LIST_NONE && step != INT_MIN && step != INT_MAX) {
    item = FirstItemShown(w);
  } else {
    const int from = lp.highlight == KIV_LIST_NONE ? 0 : lp.highlight;
    item = std::int64_t{from} + step;
    // Sideways the highlight stays in its row (column of a vertical list).
    if (sideways && (item < 0 || item >= lp.nitems ||
                     (!lp.vertical_cols && item / lp.ncols != from / lp.ncols)))
      item = from;
  }
  item = std::clamp<std::int64_t>(item, 0, lp.nitems - 1);
  KivListHighlight(w, static_cast<int>(item));
  MakeVisible(w, static_cast<int>(item));
}

// "Activate()": the callbacks hear of the highlighted item, as on a release
// of button 1 over it.
void Activate(Widget w, XEvent*, String*, Cardinal*) {
  const ListPart& lp = PartOf(w);
  if (lp.highlight != KIV_LIST_NONE && lp.highlight < lp.nitems) NotifyItem(w, lp.highlight);
}

// ---------------------------------------------------------------------------
// Class methods

void ClassInitialize() {
  KivInitializeWidgetSet();
  kiv::AddScrollModeConverter();
  kiv::SetUncoveredPainter(listWidgetClass, PaintUncovered);
  // The classic table first, the new bindings after it.
  static char* table = kiv::JoinTranslations({defaultTranslations, wheelAndKeyTranslations});
  listClassRec.core_class.tm_table = table;
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  ListPart& lp = PartOf(new_w);
  lp.freedoms = 0;
  Lock(lp, KIV_LIST_WIDTH_LOCK, new_w->core.width != 0);
  Lock(lp, KIV_LIST_HEIGHT_LOCK, new_w->core.height != 0);
  Lock(lp, KIV_LIST_LONGEST_LOCK, lp.longest != 0);
  lp.normgc = lp.revgc = lp.graygc = lp.copygc = nullptr;
  lp.gray_tile = None;
  lp.vertical_bar = lp.horizontal_bar = nullptr;
  lp.vertical_shown = lp.horizontal_shown = lp.unobscured = False;
  lp.top_row = lp.left = lp.canvas_width = 0;
  lp.copy_request = lp.repainted_after = lp.moved_request = 0;
  std::memset(lp.moved_area, 0, sizeof lp.moved_area);
  lp.face = kiv::AcquireFace(new_w, lp.face_name, lp.face_size);
  if (lp.face) lp.face_name = kiv::PatternOf(lp.face);
  MakeGCs(new_w);
  MakeBars(new_w);
  ComputeRowHeight(new_w);
  lp.highlight = lp.is_highlighted = KIV_LIST_NONE;
  PrepareItems(new_w);
  // Not managed yet: the size is the List's own to set.
  LayoutWithFreedoms(new_w, new_w->core.width, new_w->core.height);
}

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  simpleClassRec.core_class.realize(w, mask, attributes);
  PlaceBars(w);
}

void Destroy(Widget w) {
  ListPart& lp = PartOf(w);
  ReleaseGCs(w);
  kiv::ReleaseGC(w, lp.copygc);
  kiv::ReleaseFace(lp.face);
  if (lp.vertical_bar) XtDestroyWidget(lp.vertical_bar);
  if (lp.horizontal_bar) XtDestroyWidget(lp.horizontal_bar);
  lp.vertical_bar = lp.horizontal_bar = nullptr;
}

void Resize(Widget w) {
  Dimension width = w->core.width, height = w->core.height;
  if (Layout(w, false, false, width, height))
    kiv::Warning(w, {"sizeChanged", "list", kiv::kWarningClass},
                 "List Widget: Size changed when it shouldn't have when resising.");
  if (ScrollsItself(PartOf(w))) PlaceBars(w);
}

void Redisplay(Widget w, XEvent* event, Region) {
  if (event == nullptr) {
    XClearWindow(XtDisplay(w), XtWindow(w));
    const View v = ViewOf(w);
    PaintArea(w, v.x, v.y, v.width, v.height);
    return;
  }
  const XExposeEvent& e = event->xexpose;
  if (PaintedAtTheMove(w, e) || RepaintIfStale(w, e.serial)) return;
  // The cells from the one under the exposed area's top-left corner to the
  // one under its bottom-right corner.
  PaintArea(w, e.x, e.y, e.width, e.height);
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  ListPart& old_lp = PartOf(current);
  ListPart& lp = PartOf(new_w);
  Boolean redisplay = False;

  if (current->core.width != new_w->core.width)
    Lock(lp, KIV_LIST_WIDTH_LOCK, new_w->core.width != 0);
  if (current->core.height != new_w->core.height)
    Lock(lp, KIV_LIST_HEIGHT_LOCK, new_w->core.height != 0);
  if (old_lp.longest != lp.longest) Lock(lp, KIV_LIST_LONGEST_LOCK, lp.longest != 0);

  if (old_lp.foreground != lp.foreground ||
      current->core.background_pixel != new_w->core.background_pixel || old_lp.font != lp.font) {
    ReleaseGCs(current);
    lp.normgc = lp.revgc = lp.graygc = nullptr;
    lp.gray_tile = None;
    MakeGCs(new_w);
    redisplay = True;
    if (old_lp.font != lp.font && !IsInternational(new_w)) ComputeRowHeight(new_w);
  }
  const bool face_changed = kiv::UpdateFace(new_w, lp.face, old_lp.face_name, old_lp.face_size,
                                            lp.face_name, lp.face_size);
  if ((IsInternational(new_w) && old_lp.fontset != lp.fontset) ||
      old_lp.row_space != lp.row_space || face_changed)
    ComputeRowHeight(new_w);

  const bool scrolling_changed =
      old_lp.scroll_vert != lp.scroll_vert || old_lp.scroll_horiz != lp.scroll_horiz;
  if (scrolling_changed) MakeBars(new_w);
  if (current->core.width != new_w->core.width || current->core.height != new_w->core.height ||
      old_lp.internal_width != lp.internal_width || old_lp.internal_height != lp.internal_height ||
      old_lp.column_space != lp.column_space || old_lp.row_space != lp.row_space ||
      old_lp.default_cols != lp.default_cols || old_lp.force_cols != lp.force_cols ||
      old_lp.vertical_cols != lp.vertical_cols || old_lp.longest != lp.longest ||
      old_lp.nitems != lp.nitems || old_lp.font != lp.font || old_lp.fontset != lp.fontset ||
      old_lp.list != lp.list || scrolling_changed || face_changed) {
    if (old_lp.list != lp.list) lp.highlight = lp.is_highlighted = KIV_LIST_NONE;
    PrepareItems(new_w);
    LayoutWithFreedoms(new_w, new_w->core.width, new_w->core.height);
    if (scrolling_changed || ScrollsItself(lp)) PlaceBars(new_w);
    redisplay = True;
  }

  if (XtIsSensitive(current) != XtIsSensitive(new_w)) {
    lp.highlight = KIV_LIST_NONE;
    redisplay = True;
  }
  return XtIsRealized(new_w) ? redisplay : False;
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* intended, XtWidgetGeometry* preferred) {
  const XtGeometryMask mode = intended->request_mode;
  if (!(mode & (CWWidth | CWHeight))) return XtGeometryYes;
  Dimension width = (mode & CWWidth) ? intended->width : w->core.width;
  Dimension height = (mode & CWHeight) ? intended->height : w->core.height;
  // The grid stays the one of the List's own size.
  const bool computed =
      PlanLayout(w, !(mode & CWWidth), !(mode & CWHeight), width, height).computed;
  preferred->request_mode = CWWidth | CWHeight;
  preferred->width = width;
  preferred->height = height;
  return computed ? XtGeometryAlmost : XtGeometryYes;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public functions

extern "C" {

void KivListChange(Widget w, String* list, int nitems, int longest, Boolean resize) {
  if (!kiv::IsWidgetOf(w, listWidgetClass, "KivListChange")) return;
  ListPart& lp = PartOf(w);
  lp.list = list;
  lp.nitems = nitems > 0 ? nitems : 0;
  Lock(lp, KIV_LIST_LONGEST_LOCK, longest > 0);
  lp.longest = longest > 0 ? longest : 0;
  if (resize) {
    Lock(lp, KIV_LIST_WIDTH_LOCK, false);
    Lock(lp, KIV_LIST_HEIGHT_LOCK, false);
  }
  lp.highlight = lp.is_highlighted = KIV_LIST_NONE;
  PrepareItems(w);
  Dimension width = w->core.width, height = w->core.height;
  if (LayoutWithFreedoms(w, width, height)) ChangeSize(w, width, height);
  if (ScrollsItself(lp)) PlaceBars(w);
  RedrawAll(w);
}

void KivListHighlight(Widget w, int item) {
  if (!kiv::IsWidgetOf(w, listWidgetClass, "KivListHighlight")) return;
  ListPart& lp = PartOf(w);
  if (!XtIsSensitive(w) || item < 0 || item >= lp.nitems) return;
  // The new index is stored before any painting, so that PaintItem sees the old item as one to
  // restore. Moving from item 2 to item 5 paints 2 with the background, which clears
  // is_highlighted, and then paints 5, which sets it.
  lp.highlight = item;
  if (lp.is_highlighted != KIV_LIST_NONE) PaintItem(w, lp.is_highlighted);
  PaintItem(w, item);
}

void KivListUnhighlight(Widget w) {
  if (!kiv::IsWidgetOf(w, listWidgetClass, "KivListUnhighlight")) return;
  ListPart& lp = PartOf(w);
  // Sensitivity is not tested here, so a highlight can be removed from an insensitive List too.
  lp.highlight = KIV_LIST_NONE;
  if (lp.is_highlighted != KIV_LIST_NONE) PaintItem(w, lp.is_highlighted);
}

// Of a widget that is no List, the answer with nothing highlighted.
KivListItemInfo* KivListShowCurrent(Widget w) {
  // The caller owns the structure and frees it with XtFree. The string inside belongs to the list,
  // or is a literal, and must not be freed or written to.
  auto* info = reinterpret_cast<KivListItemInfo*>(XtMalloc(sizeof(KivListItemInfo)));
  const ListPart* lp =
      kiv::IsWidgetOf(w, listWidgetClass, "KivListShowCurrent") ? &PartOf(w) : nullptr;
  // The answer comes from the item that should be highlighted and not from the one drawn, so it is
  // right even before the widget is realized.
  if (lp && lp->highlight != KIV_LIST_NONE && lp->highlight < lp->nitems) {
    info->string = lp->list[lp->highlight];
    info->list_index = lp->highlight;
  } else {
    info->string = const_cast<char*>("");
    info->list_index = KIV_LIST_NONE;
  }
  return info;
}

void KivListScrollTo(Widget w, int item) {
  if (!kiv::IsWidgetOf(w, listWidgetClass, "KivListScrollTo")) return;
  const ListPart& lp = PartOf(w);
  if (item < 0 || item >= lp.nitems) return;
  const Cell cell = CellOf(lp, item);
  const std::int64_t x = cell.column * CellWidth(lp);
  if (ScrollsItself(lp)) {
    ScrollView(w, ScrollsVertically(lp) ? cell.row : lp.top_row,
               ScrollsHorizontally(lp) ? x : lp.left);
  } else if (Widget viewport = ViewportOf(w)) {
    MoveViewport(viewport, x, cell.row * CellHeight(lp));
  }
}

}  // extern "C"
