// SPDX-License-Identifier: MIT
// List: the application's strings in a grid of equal cells.  Two indices
// describe the selection: the item that should be highlighted and the item
// drawn highlighted; painting one item reconciles them, so a highlight
// change repaints two cells whatever the length of the list.
#include <kiv/ListP.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/EventPoint.h"
#include "base/Graphics.h"
#include "init/Messages.h"
#include "init/Resources.h"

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
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Actions and translations

void Set(Widget, XEvent*, String*, Cardinal*);
void Unset(Widget, XEvent*, String*, Cardinal*);
void Notify(Widget, XEvent*, String*, Cardinal*);

XtActionsRec actions[] = {
    {const_cast<char*>("Notify"), Notify},
    {const_cast<char*>("Set"), Set},
    {const_cast<char*>("Unset"), Unset},
};

const char defaultTranslations[] = "<Btn1Down>:   Set()\n   <Btn1Up>:     Notify()";

// ---------------------------------------------------------------------------
// Class record

void Initialize(Widget, Widget, ArgList, Cardinal*);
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
            .class_initialize = KivInitializeWidgetSet,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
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
  return static_cast<Dimension>(std::clamp<std::int64_t>(v, 1, 32767));
}

// Cells are never narrower or lower than a pixel, so that a list with no
// spacing and no text still has a grid.
int CellWidth(const ListPart& lp) { return std::max(lp.col_width, 1); }
int CellHeight(const ListPart& lp) { return std::max(lp.row_height, 1); }

bool Locked(const ListPart& lp, int bit) { return (lp.freedoms & bit) != 0; }
void Lock(ListPart& lp, int bit, bool lock) {
  lp.freedoms = lock ? lp.freedoms | bit : lp.freedoms & ~bit;
}

int TextWidth(Widget w, const char* text) {
  const ListPart& lp = PartOf(w);
  const int length = static_cast<int>(std::strlen(text));
  if (IsInternational(w)) return XmbTextEscapement(lp.fontset, text, length);
  return XTextWidth(lp.font, text, length);
}

int FontAscent(Widget w) {
  if (IsInternational(w)) return std::abs(XExtentsOfFontSet(PartOf(w).fontset)->max_ink_extent.y);
  return PartOf(w).font->max_bounds.ascent;
}

void ComputeRowHeight(Widget w) {
  ListPart& lp = PartOf(w);
  if (IsInternational(w))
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
    for (int i = 0; i < lp.nitems; ++i) lp.longest = std::max(lp.longest, TextWidth(w, lp.list[i]));
  }
  lp.col_width =
      static_cast<int>(std::min<std::int64_t>(std::int64_t{lp.longest} + lp.column_space, 32767));
  // An index kept from the old list must still name an item.
  if (lp.highlight >= lp.nitems) lp.highlight = KIV_LIST_NONE;
  if (lp.is_highlighted >= lp.nitems) lp.is_highlighted = KIV_LIST_NONE;
}

// Chooses the rows and columns for a width and height, computing those that
// are free; returns whether it computed either.
bool Layout(Widget w, bool width_free, bool height_free, Dimension& width, Dimension& height) {
  ListPart& lp = PartOf(w);
  const std::int64_t n = lp.nitems;
  const int iw = lp.internal_width, ih = lp.internal_height;
  const int cell_width = CellWidth(lp), cell_height = CellHeight(lp);
  bool computed = false;

  auto columns_by_default = [&] {
    lp.ncols = lp.default_cols > 0 ? lp.default_cols : 1;
    lp.nrows = static_cast<int>((n - 1) / lp.ncols + 1);
    if (width_free) {
      width = ToWindowSize(std::int64_t{lp.ncols} * cell_width + 2 * iw);
      computed = true;
    }
    if (height_free) {
      height = ToWindowSize(std::int64_t{lp.nrows} * cell_height + 2 * ih);
      computed = true;
    }
  };

  if (lp.force_cols || (width_free && height_free)) {
    columns_by_default();
  } else if (!width_free) {
    lp.ncols = (int{width} - 2 * iw) / cell_width;
    if (lp.ncols <= 0) lp.ncols = 1;
    lp.nrows = static_cast<int>((n - 1) / lp.ncols + 1);
    if (height_free) {
      height = ToWindowSize(std::int64_t{lp.nrows} * cell_height + 2 * ih);
      computed = true;
    }
  } else {
    lp.nrows = (int{height} - 2 * ih) / cell_height;
    if (lp.nrows <= 0) lp.nrows = 1;
    lp.ncols = static_cast<int>((n - 1) / lp.nrows + 1);
    width = ToWindowSize(std::int64_t{lp.ncols} * cell_width + 2 * iw);
    computed = true;
  }
  return computed;
}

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
  Layout(w, reply.height != height, reply.width != width, new_width, new_height);
  request.width = new_width;
  request.height = new_height;
  switch (XtMakeGeometryRequest(w, &request, &reply)) {
    case XtGeometryYes:
    case XtGeometryNo: return;
    case XtGeometryAlmost:
      new_width = reply.width;
      new_height = reply.height;
      Layout(w, false, false, new_width, new_height);
      request.width = new_width;
      request.height = new_height;
      XtMakeGeometryRequest(w, &request, nullptr);
      return;
    default: UnknownGeometryReturn(w);
  }
}

// The item under (x, y); out_of_range is set when there is none.
int ItemAt(Widget w, int x, int y, bool& out_of_range) {
  const ListPart& lp = PartOf(w);
  const int cx = std::max(0, (x - lp.internal_width) / CellWidth(lp));
  const int cy = std::max(0, (y - lp.internal_height) / CellHeight(lp));
  std::int64_t item;
  out_of_range = x < 0 || y < 0;
  if (lp.vertical_cols) {
    int within = cy;
    if (within > lp.nrows - 1) {
      within = lp.nrows - 1;
      out_of_range = true;
    }
    item = std::int64_t{cx} * lp.nrows + within;
  } else {
    int within = cx;
    if (within > lp.ncols - 1) {
      within = lp.ncols - 1;
      out_of_range = true;
    }
    item = std::int64_t{cy} * lp.ncols + within;
  }
  if (item >= lp.nitems) out_of_range = true;
  return static_cast<int>(std::min<std::int64_t>(item, INT32_MAX));
}

// The bytes of `text` a window `room` pixels wide can show: no request for
// an item far longer than its cell carries more than that.
int VisibleBytes(Widget w, const char* text, int room) {
  const int length = static_cast<int>(std::strlen(text));
  if (IsInternational(w)) {
    // Whole characters only; each is at least one pixel wide.
    int bytes = 0;
    std::mblen(nullptr, 0);
    for (int chars = 0; bytes < length && chars <= room; ++chars) {
      const int step = std::mblen(text + bytes, static_cast<size_t>(length - bytes));
      bytes += step > 0 ? step : 1;
    }
    return bytes;
  }
  const int narrowest = std::max<int>(PartOf(w).font->min_bounds.width, 1);
  return std::min(length, room / narrowest + 1);
}

void PaintItem(Widget w, int item) {
  if (!XtIsRealized(w) || item < 0 || item >= PartOf(w).nitems) return;
  ListPart& lp = PartOf(w);
  Display* dpy = XtDisplay(w);
  const Window window = XtWindow(w);
  const int iw = lp.internal_width, ih = lp.internal_height;
  const int cell_width = CellWidth(lp), cell_height = CellHeight(lp);

  std::int64_t x, y;
  if (lp.vertical_cols) {
    x = std::int64_t{item / lp.nrows} * cell_width + iw;
    y = std::int64_t{item % lp.nrows} * cell_height + ih;
  } else {
    x = std::int64_t{item % lp.ncols} * cell_width + iw;
    y = std::int64_t{item / lp.ncols} * cell_height + ih;
  }
  // Cells beyond the reach of X coordinates cannot be shown.
  if (x > 32767 || y > 32767) return;
  const int baseline = static_cast<int>(y) + FontAscent(w);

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

  if (fill_gc) {
    const std::int64_t fill_width = std::min<std::int64_t>(cell_width, w->core.width - iw - x);
    const std::int64_t fill_height = std::min<std::int64_t>(cell_height, w->core.height - ih - y);
    if (fill_width > 0 && fill_height > 0)
      XFillRectangle(dpy, window, fill_gc, static_cast<int>(x), static_cast<int>(y),
                     static_cast<unsigned>(fill_width), static_cast<unsigned>(fill_height));
  }

  const int text_x = static_cast<int>(x) + lp.column_space / 2;
  const int clip_width = std::min(int{w->core.width} - iw - text_x, lp.longest);
  const int clip_height = int{w->core.height} - 2 * ih;
  if (clip_width <= 0 || clip_height <= 0) return;
  const char* text = lp.list[item];
  const int bytes = VisibleBytes(w, text, clip_width);
  const int text_y = baseline + lp.row_space / 2;
  // The text is clipped to its column and the margins; a text whose ink
  // lies inside that rectangle is drawn as it is, without the two requests
  // of setting and removing the clip.
  bool inside = false;
  if (!IsInternational(w)) {
    int direction, ascent, descent;
    XCharStruct ink;
    XTextExtents(lp.font, text, bytes, &direction, &ascent, &descent, &ink);
    inside = ink.lbearing >= 0 && ink.rbearing <= clip_width && text_y - ink.ascent >= ih &&
             text_y + ink.descent <= ih + clip_height;
  }
  if (!inside) {
    XRectangle clip = {static_cast<short>(text_x), static_cast<short>(ih),
                       static_cast<unsigned short>(clip_width),
                       static_cast<unsigned short>(clip_height)};
    XSetClipRectangles(dpy, text_gc, 0, 0, &clip, 1, YXBanded);
  }
  if (IsInternational(w))
    XmbDrawString(dpy, window, lp.fontset, text_gc, text_x, text_y, text, bytes);
  else
    XDrawString(dpy, window, text_gc, text_x, text_y, text, bytes);
  if (!inside) XSetClipMask(dpy, text_gc, None);
}

// GCs whose clip the List sets around each item, so they are its own.
GC MakeGC(Widget w, XtGCMask mask, XGCValues& values) {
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
  XGCValues values;
  values.foreground = lp.foreground;
  values.graphics_exposures = False;
  lp.normgc = MakeGC(w, GCForeground | GCGraphicsExposures, values);
  values.foreground = w->core.background_pixel;
  lp.revgc = MakeGC(w, GCForeground | GCGraphicsExposures, values);
  lp.gray_tile = kiv::GetGrayTile(w, lp.foreground, w->core.background_pixel);
  values.foreground = lp.foreground;
  values.fill_style = FillTiled;
  values.tile = lp.gray_tile;
  lp.graygc = MakeGC(w, GCForeground | GCGraphicsExposures | GCFillStyle | GCTile, values);
}

void ReleaseGCs(Widget w) {
  ListPart& lp = PartOf(w);
  kiv::ReleaseGC(w, lp.normgc);
  kiv::ReleaseGC(w, lp.revgc);
  kiv::ReleaseGC(w, lp.graygc);
  kiv::ReleaseGrayTile(w, lp.gray_tile);
}

// Repaints everything: the window is cleared with exposures, so the items
// are painted where the window can be seen (a List in a Viewport paints its
// visible part only).
void RedrawAll(Widget w) {
  if (XtIsRealized(w)) XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
}

// ---------------------------------------------------------------------------
// Actions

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
  String text = lp.list[item];
  if (lp.paste)
    XStoreBytes(XtDisplay(w), text,
                static_cast<int>(std::min<size_t>(std::strlen(text), INT32_MAX)));
  KivListItemInfo info{text, item};
  XtCallCallbacks(w, XtNcallback, &info);
}

// ---------------------------------------------------------------------------
// Class methods

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  ListPart& lp = PartOf(new_w);
  lp.freedoms = 0;
  Lock(lp, KIV_LIST_WIDTH_LOCK, new_w->core.width != 0);
  Lock(lp, KIV_LIST_HEIGHT_LOCK, new_w->core.height != 0);
  Lock(lp, KIV_LIST_LONGEST_LOCK, lp.longest != 0);
  lp.normgc = lp.revgc = lp.graygc = nullptr;
  lp.gray_tile = None;
  MakeGCs(new_w);
  ComputeRowHeight(new_w);
  lp.highlight = lp.is_highlighted = KIV_LIST_NONE;
  PrepareItems(new_w);
  // Not managed yet: the size is the List's own to set.
  LayoutWithFreedoms(new_w, new_w->core.width, new_w->core.height);
}

void Destroy(Widget w) { ReleaseGCs(w); }

void Resize(Widget w) {
  Dimension width = w->core.width, height = w->core.height;
  if (Layout(w, false, false, width, height))
    kiv::Warning(w, {"sizeChanged", "list", kiv::kWarningClass},
                 "List Widget: Size changed when it shouldn't have when resising.");
}

void Redisplay(Widget w, XEvent* event, Region) {
  const ListPart& lp = PartOf(w);
  // The cells from the one under the exposed area's top-left corner to the
  // one under its bottom-right corner; within a row (a column of a vertical
  // list) only as far as the last column (row) there is.
  int first_x = 0, first_y = 0, last_x = 0, last_y = 0;
  if (event) {
    const XExposeEvent& e = event->xexpose;
    first_x = e.x, first_y = e.y, last_x = e.x + e.width, last_y = e.y + e.height;
  } else {
    last_x = last_y = 32767;
    XClearWindow(XtDisplay(w), XtWindow(w));
  }
  auto column_of = [&](int x) { return std::max(0, (x - lp.internal_width) / CellWidth(lp)); };
  auto row_of = [&](int y) { return std::max(0, (y - lp.internal_height) / CellHeight(lp)); };
  int column_from = column_of(first_x), column_to = column_of(last_x);
  int row_from = row_of(first_y), row_to = row_of(last_y);
  if (lp.vertical_cols) {
    row_from = std::min(row_from, lp.nrows - 1);
    row_to = std::min(row_to, lp.nrows - 1);
  } else {
    column_from = std::min(column_from, lp.ncols - 1);
    column_to = std::min(column_to, lp.ncols - 1);
  }
  for (int row = row_from; row <= row_to; ++row) {
    for (int column = column_from; column <= column_to; ++column) {
      const std::int64_t item = lp.vertical_cols ? std::int64_t{column} * lp.nrows + row
                                                 : std::int64_t{row} * lp.ncols + column;
      if (item >= lp.nitems) break;  // the later cells of the row (column) are past the end
      PaintItem(w, static_cast<int>(item));
    }
  }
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
  if ((IsInternational(new_w) && old_lp.fontset != lp.fontset) || old_lp.row_space != lp.row_space)
    ComputeRowHeight(new_w);

  if (current->core.width != new_w->core.width || current->core.height != new_w->core.height ||
      old_lp.internal_width != lp.internal_width || old_lp.internal_height != lp.internal_height ||
      old_lp.column_space != lp.column_space || old_lp.row_space != lp.row_space ||
      old_lp.default_cols != lp.default_cols || old_lp.force_cols != lp.force_cols ||
      old_lp.vertical_cols != lp.vertical_cols || old_lp.longest != lp.longest ||
      old_lp.nitems != lp.nitems || old_lp.font != lp.font || old_lp.fontset != lp.fontset ||
      old_lp.list != lp.list) {
    if (old_lp.list != lp.list) lp.highlight = lp.is_highlighted = KIV_LIST_NONE;
    PrepareItems(new_w);
    LayoutWithFreedoms(new_w, new_w->core.width, new_w->core.height);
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
  ListPart& lp = PartOf(w);
  const int rows = lp.nrows, columns = lp.ncols;
  const bool computed = Layout(w, !(mode & CWWidth), !(mode & CWHeight), width, height);
  lp.nrows = rows;
  lp.ncols = columns;
  preferred->request_mode = CWWidth | CWHeight;
  preferred->width = width;
  preferred->height = height;
  return computed ? XtGeometryAlmost : XtGeometryYes;
}

// ---------------------------------------------------------------------------
// Public functions

}  // namespace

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
  RedrawAll(w);
}

void KivListHighlight(Widget w, int item) {
  if (!kiv::IsWidgetOf(w, listWidgetClass, "KivListHighlight")) return;
  ListPart& lp = PartOf(w);
  if (!XtIsSensitive(w) || item < 0 || item >= lp.nitems) return;
  lp.highlight = item;
  if (lp.is_highlighted != KIV_LIST_NONE) PaintItem(w, lp.is_highlighted);
  PaintItem(w, item);
}

void KivListUnhighlight(Widget w) {
  if (!kiv::IsWidgetOf(w, listWidgetClass, "KivListUnhighlight")) return;
  ListPart& lp = PartOf(w);
  lp.highlight = KIV_LIST_NONE;
  if (lp.is_highlighted != KIV_LIST_NONE) PaintItem(w, lp.is_highlighted);
}

// Of a widget that is no List, the answer with nothing highlighted.
KivListItemInfo* KivListShowCurrent(Widget w) {
  auto* info = reinterpret_cast<KivListItemInfo*>(XtMalloc(sizeof(KivListItemInfo)));
  const ListPart* lp =
      kiv::IsWidgetOf(w, listWidgetClass, "KivListShowCurrent") ? &PartOf(w) : nullptr;
  if (lp && lp->highlight != KIV_LIST_NONE && lp->highlight < lp->nitems) {
    info->string = lp->list[lp->highlight];
    info->list_index = lp->highlight;
  } else {
    info->string = const_cast<char*>("");
    info->list_index = KIV_LIST_NONE;
  }
  return info;
}

}  // extern "C"
