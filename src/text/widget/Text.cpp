// SPDX-License-Identifier: MIT
// Text: the multi-line text widget.  The characters live in a text source,
// drawing and measuring are its sink's; the widget keeps the line table (the
// source position, top and text width of every visible line), the insertion
// point, the scroll state, and the update list: every change records stale
// source ranges, painted once, in position order, when the update batch
// closes.  Scrolling (TextScrollbars.cpp) copies the pixels that stay valid;
// the copies' exposures are answered through a queue of pending copies.
// Several widgets may show one source: each is on the source's list of
// views, and every change of the text reaches all of them; a widget that did
// not make the change paints it when the widget that did closes its batch.
#include <kiv/TextP.h>

#include <kiv/InputMethod.h>
#include <kiv/TextSinkP.h>
#include <kiv/TextSrcP.h>

#include <X11/Xmu/CharSet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/SelectionGuard.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "init/Translations.h"
#include "init/WordConverter.h"
#include "scrolling/ScrollMode.h"
#include "text/model/SourceViews.h"
#include "text/model/Surrogates.h"
#include "text/widget/TextInternal.h"

namespace {

using kiv::text::BarWidth;
using kiv::text::BuildLineTable;
using kiv::text::CheckResize;
using kiv::text::Clamp;
using kiv::text::ClearArea;
using kiv::text::ClearWindow;
using kiv::text::CreateHBar;
using kiv::text::CreateVBar;
using kiv::text::DestroyHBar;
using kiv::text::DestroyVBar;
using kiv::text::IsValidLine;
using kiv::text::LineOf;
using kiv::text::PointOf;
using kiv::text::PositionAtPoint;
using kiv::text::RectangleStale;
using kiv::text::RepaintEverything;
using kiv::text::Scan;
using kiv::text::SetScrollBars;
using kiv::text::TellInputMethod;

// ---------------------------------------------------------------------------
// Resources

KivTextSelectType defaultSelectTypes[] = {KivSelectPosition,  KivSelectWord, KivSelectLine,
                                          KivSelectParagraph, KivSelectAll,  KivSelectNull};

// XtOffsetOf reaches through the instance record into its text part, so the table below can name a
// nested member such as line_table.top or requested_margin.left directly.
#define OFFSET(field) XtOffsetOf(TextRec, text.field)

XtResource resources[] = {
    KIV_RESOURCE(XtNwidth, XtCWidth, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(TextRec, core.width), XtRImmediate, 100),
    KIV_RESOURCE(XtNcursor, XtCCursor, XtRCursor, sizeof(Cursor),
                 XtOffsetOf(TextRec, simple.cursor), XtRString, "xterm"),
    KIV_RESOURCE(XtNheight, XtCHeight, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(TextRec, core.height), XtRImmediate, 65535),
    KIV_RESOURCE(XtNdisplayPosition, XtCTextPosition, XtRInt, sizeof(KivTextPosition),
                 OFFSET(line_table.top), XtRImmediate, 0),
    KIV_RESOURCE(XtNinsertPosition, XtCTextPosition, XtRInt, sizeof(KivTextPosition),
                 OFFSET(insertion_point), XtRImmediate, 0),
    KIV_RESOURCE(XtNleftMargin, XtCMargin, XtRPosition, sizeof(Position),
                 OFFSET(requested_margin.left), XtRImmediate, 2),
    KIV_RESOURCE(XtNrightMargin, XtCMargin, XtRPosition, sizeof(Position),
                 OFFSET(requested_margin.right), XtRImmediate, 4),
    KIV_RESOURCE(XtNtopMargin, XtCMargin, XtRPosition, sizeof(Position),
                 OFFSET(requested_margin.top), XtRImmediate, 2),
    KIV_RESOURCE(XtNbottomMargin, XtCMargin, XtRPosition, sizeof(Position),
                 OFFSET(requested_margin.bottom), XtRImmediate, 2),
    KIV_RESOURCE(XtNselectTypes, XtCSelectTypes, XtRPointer, sizeof(KivTextSelectType*),
                 OFFSET(select_cycle), XtRImmediate, defaultSelectTypes),
    KIV_RESOURCE(XtNtextSource, XtCTextSource, XtRWidget, sizeof(Widget), OFFSET(source),
                 XtRImmediate, nullptr),
    KIV_RESOURCE(XtNtextSink, XtCTextSink, XtRWidget, sizeof(Widget), OFFSET(sink), XtRImmediate,
                 nullptr),
    KIV_RESOURCE(XtNdisplayCaret, XtCOutput, XtRBoolean, sizeof(Boolean), OFFSET(display_caret),
                 XtRImmediate, True),
    KIV_RESOURCE(XtNscrollVertical, XtCScroll, XtRScrollMode, sizeof(KivTextScrollMode),
                 OFFSET(scroll_vert), XtRImmediate, KivScrollNever),
    KIV_RESOURCE(XtNscrollHorizontal, XtCScroll, XtRScrollMode, sizeof(KivTextScrollMode),
                 OFFSET(scroll_horiz), XtRImmediate, KivScrollNever),
    KIV_RESOURCE(XtNwrap, XtCWrap, XtRWrapMode, sizeof(KivTextWrapMode), OFFSET(wrap), XtRImmediate,
                 KivWrapNever),
    KIV_RESOURCE(XtNresize, XtCResize, XtRResizeMode, sizeof(KivTextResizeMode), OFFSET(resize),
                 XtRImmediate, KivResizeNever),
    KIV_RESOURCE(XtNautoFill, XtCAutoFill, XtRBoolean, sizeof(Boolean), OFFSET(auto_fill),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNunrealizeCallback, XtCCallback, XtRCallback, sizeof(XtCallbackList),
                 OFFSET(unrealize_callbacks), XtRCallback, nullptr),
    KIV_RESOURCE(XtNpositionCallback, XtCCallback, XtRCallback, sizeof(XtCallbackList),
                 OFFSET(position_callbacks), XtRCallback, nullptr),
    KIV_RESOURCE(XtNleftColumn, XtCColumn, XtRShort, sizeof(short), OFFSET(left_column),
                 XtRImmediate, 0),
    KIV_RESOURCE(XtNrightColumn, XtCColumn, XtRShort, sizeof(short), OFFSET(right_column),
                 XtRImmediate, 0),
    KIV_RESOURCE(XtNjustifyMode, XtCJustifyMode, XtRJustifyMode, sizeof(KivTextJustifyMode),
                 OFFSET(justify_mode), XtRImmediate, KivJustifyLeft),
    KIV_RESOURCE(XtNkeyBindings, XtCKeyBindings, XtRKeyBindings, sizeof(KivTextKeyBindings),
                 OFFSET(key_bindings), XtRImmediate, KivKeyBindingsClassic),
    KIV_RESOURCE(XtNwheelLines, XtCWheelLines, XtRInt, sizeof(int), OFFSET(wheel_lines),
                 XtRImmediate, 3),
    KIV_RESOURCE(XtNsingleLine, XtCSingleLine, XtRBoolean, sizeof(Boolean), OFFSET(single_line),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNactivateCallback, XtCCallback, XtRCallback, sizeof(XtCallbackList),
                 OFFSET(activate_callbacks), XtRCallback, nullptr),
};

#undef OFFSET

constexpr kiv::Word kWrapModes[] = {
    {"never", KivWrapNever}, {"line", KivWrapLine}, {"word", KivWrapWord}};
kiv::WordConverter wrapModes{"WrapMode", kWrapModes};
constexpr kiv::Word kResizeModes[] = {{"never", KivResizeNever},
                                      {"width", KivResizeWidth},
                                      {"height", KivResizeHeight},
                                      {"both", KivResizeBoth}};
kiv::WordConverter resizeModes{"ResizeMode", kResizeModes};
constexpr kiv::Word kJustifyModes[] = {{"left", KivJustifyLeft},
                                       {"right", KivJustifyRight},
                                       {"center", KivJustifyCenter},
                                       {"full", KivJustifyFull}};
kiv::WordConverter justifyModes{XtRJustifyMode, kJustifyModes};
constexpr kiv::Word kKeyBindings[] = {{"classic", KivKeyBindingsClassic},
                                      {"modern", KivKeyBindingsModern}};
kiv::WordConverter keyBindings{XtRKeyBindings, kKeyBindings};

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
void Destroy(Widget);
void Resize(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
void GetValuesHook(Widget, ArgList, Cardinal*);
Boolean ChangeSensitive(Widget);

}  // namespace

extern "C" {

// The record is completed at run time: ClassInitialize sets actions, num_actions and tm_table.
// That is early enough, since the Intrinsics call class_initialize before they compile a class's
// actions and translations. Exposure events must arrive uncompressed, because Redisplay pairs the
// graphics exposures with the queue of pending copies.
TextClassRec textClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&simpleClassRec),
            .class_name = const_cast<char*>("Text"),
            .widget_size = sizeof(TextRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = Realize,
            .actions = nullptr,  // a copy of the action table, made by the class initialization
            .num_actions = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            // Graphics and no-expose events answer the area copies of scrolling.
            .compress_exposure = XtExposeNoCompress | XtExposeGraphicsExpose | XtExposeNoExpose,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = Destroy,
            .resize = Resize,
            .expose = Redisplay,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = GetValuesHook,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = ChangeSensitive},
    .text_class = {.extension = nullptr},
};

WidgetClass textWidgetClass = reinterpret_cast<WidgetClass>(&textClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Helpers

constexpr int kNoLayoutLimit = 32023;        // layout width when lines never wrap
// The gap makes text_length itself a position on the last line of text: LineOf stops where the
// next entry lies beyond pos, and PointOf wants pos below the final entry. For a text of length 40
// the markers hold 140, so a caret at 40 is still found on screen.
constexpr KivTextPosition kEndMarker = 100;  // end-of-text entries sit this far beyond the text

TextWidget Tw(Widget w) { return reinterpret_cast<TextWidget>(w); }
TextPart& Ctx(Widget w) { return Tw(w)->text; }

// The source is asked afresh, while text_length keeps the last answer. Whatever changes the text
// or the source has to store this value in text_length before it calls Clamp or lays out lines.
KivTextPosition SourceLength(Widget w) {
  Widget src = Ctx(w).source;
  return src ? KivTextSourceScan(src, 0, KivScanAll, KivScanRight, 1, True) : 0;
}

// find_position of the sink; without a sink nothing fits.
void FindPosition(Widget w, KivTextPosition start, int x, int width, bool word,
                  KivTextPosition* pos, int* result_width, int* height) {
  *pos = start;
  *result_width = *height = 0;
  if (Ctx(w).sink && Ctx(w).source)
    KivTextSinkFindPosition(Ctx(w).sink, start, x, width, word, pos, result_width, height);
}

// The pixel width of start..end when drawn from column x. It is 0 without a sink or source, and
// PointOf then places every position at the left margin.
int Distance(Widget w, KivTextPosition start, int x, KivTextPosition end) {
  int width = 0, height = 0;
  KivTextPosition pos;
  if (Ctx(w).sink && Ctx(w).source)
    KivTextSinkFindDistance(Ctx(w).sink, start, x, end, &width, &pos, &height);
  return width;
}

}  // namespace

KivTextPosition kiv::text::Scan(Widget w, KivTextPosition pos, KivTextScanType type,
                                KivTextScanDirection dir, int count, Boolean include) {
  Widget src = Ctx(w).source;
  return src ? KivTextSourceScan(src, pos, type, dir, count, include) : 0;
}

KivTextPosition kiv::text::Clamp(Widget w, KivTextPosition pos) {
  return std::clamp(pos, 0, Ctx(w).text_length);
}

bool kiv::text::SourceHolds(Widget w, KivTextPosition from, KivTextPosition to, char c) {
  Widget source = Ctx(w).source;
  const bool wide = _KivTextFormat(w) == KivFmtWide;
  const KivWideChar wide_c = wide ? _Kiv_atowc(static_cast<unsigned char>(c)) : 0;
  for (KivTextPosition pos = from; source && pos < to;) {
    KivTextBlock block;
    pos = KivTextSourceRead(source, pos, &block, to - pos);
    if (block.length <= 0) return false;
    if (wide ? std::char_traits<KivWideChar>::find(reinterpret_cast<const KivWideChar*>(block.ptr),
                                                   block.length, wide_c)
             : std::memchr(block.ptr, c, static_cast<size_t>(block.length)))
      return true;
  }
  return false;
}

void kiv::text::ClearArea(Widget w, int x, int y, int width, int height) {
  if (!Ctx(w).sink || width <= 0 || height <= 0) return;
  auto clip = [](int v) { return static_cast<Position>(std::clamp(v, -32768, 32767)); };
  KivTextSinkClearToBackground(Ctx(w).sink, clip(x), clip(y),
                               static_cast<Dimension>(std::min(width, 65535)),
                               static_cast<Dimension>(std::min(height, 65535)));
}

// An entry is valid unless it was cleared: position 0 at an index above 0.
bool kiv::text::IsValidLine(const TextPart& ctx, int line) {
  return line >= 0 && line <= ctx.line_table.lines && ctx.line_table.info &&
         (line == 0 || ctx.line_table.info[line].position != 0);
}

bool kiv::text::DrawsProperties(Widget w) {
  Widget sink = Ctx(w).sink;
  return sink && XtIsSubclass(sink, textSinkObjectClass) &&
         reinterpret_cast<TextSinkObject>(sink)->text_sink.properties != nullptr;
}

namespace {

// ---------------------------------------------------------------------------
// The line table and the position routines

// Whether lines break at the window's width: not when the widget grows
// sideways instead, nor without a wrap mode.
bool WrapsLines(const TextPart& ctx) {
  return ctx.wrap != KivWrapNever && ctx.resize != KivResizeWidth && ctx.resize != KivResizeBoth;
}

// Lays lines out from `start` into the entries from `first_line` on; stops at
// the end of the table, at the end of the text, or, past `min_pos`, at the
// first line that starts where the table says already.
// What an edit knows of the first line it lays out again: where it ends,
// and its width when nothing the layout measures of it changed.
struct KnownLine {
  KivTextPosition end = -1;
  int width = -1;
};

KivTextPosition LayoutLines(Widget w, KivTextPosition start, KivTextPosition min_pos,
                            int first_line, KnownLine known = {}) {
  TextPart& ctx = Ctx(w);
  KivTextLineTable& lt = ctx.line_table;
  const int width = WrapsLines(ctx)
                        ? std::max(0, w->core.width - ctx.margin.left - ctx.margin.right)
                        : kNoLayoutLimit;
  int line = first_line;
  int y = line == 0 ? ctx.margin.top : lt.info[line].y;
  KivTextPosition pos = start, end;
  for (;;) {
    KivTextLineTableEntry& entry = lt.info[line];
    entry.y = static_cast<Position>(std::clamp(y, -32768, 32767));
    entry.position = pos;
    int text_width = 0, height = 0;
    if (known.width >= 0) {
      text_width = known.width;
      height = lt.info[line + 1].y - lt.info[line].y;
    } else {
      FindPosition(w, pos, ctx.margin.left, width, ctx.wrap == KivWrapWord, &end, &text_width,
                   &height);
    }
    entry.text_width = static_cast<Dimension>(std::clamp(text_width, 0, 65535));
    y += height;
    if (ctx.wrap == KivWrapNever)
      end = known.end >= 0 ? known.end : Scan(w, pos, KivScanEOL, KivScanRight, 1, True);
    known = {};
    // The line reaches the end of the text: the text ends in it unless its
    // last character is a newline (no other one can be in it).
    if (end == ctx.text_length && (end == pos || !kiv::text::SourceHolds(w, end - 1, end, '\n')))
      break;
    ++line;
    if (line > lt.lines) return lt.info[line - 1].position;
    // The rest of the table still holds, unless lines of other heights
    // (a sink's property fonts) moved it up or down.
    if (lt.info[line].position == end && lt.info[line].y == y && end > min_pos) return end;
    pos = end;
  }
  // The end of the text: end markers, then cleared entries.
  int i = line + 1;
  int last = line;
  for (int marker = 0; marker < 2 && i <= lt.lines; ++marker, ++i) {
    lt.info[i].position = ctx.text_length + kEndMarker;
    lt.info[i].y =
        static_cast<Position>(marker == 0 ? std::clamp(y, -32768, 32767) : w->core.height);
    lt.info[i].text_width = 0;
    last = i;
  }
  for (; i <= lt.lines; ++i) lt.info[i] = KivTextLineTableEntry{};
  lt.info[lt.lines].position = lt.info[last].position;
  return end;
}

}  // namespace

void kiv::text::BuildLineTable(Widget w, KivTextPosition position, bool force) {
  TextPart& ctx = Ctx(w);
  KivTextLineTable& lt = ctx.line_table;
  int lines = 0;
  int inner = w->core.height - ctx.margin.top - ctx.margin.bottom;
  if (inner > 0 && ctx.sink) lines = KivTextSinkMaxLines(ctx.sink, static_cast<Dimension>(inner));
  lines = std::max(lines, 0);
  if (lines != lt.lines || lt.info == nullptr) {
    lt.info = reinterpret_cast<KivTextLineTableEntry*>(
        XtRealloc(reinterpret_cast<char*>(lt.info),
                  static_cast<Cardinal>(sizeof(KivTextLineTableEntry) * (lines + 1))));
    lt.lines = lines;
    force = true;
  }
  if (force || position != lt.top) {
    kiv::text::ForgetWidths(w);
    std::memset(lt.info, 0, sizeof(KivTextLineTableEntry) * (lt.lines + 1));
    lt.top = position;
    if (lt.lines > 0 && ctx.source && ctx.sink) LayoutLines(w, position, 0, 0);
  }
}

// The index of the line that holds pos.
int kiv::text::LineOf(Widget w, KivTextPosition pos) {
  const KivTextLineTable& lt = Ctx(w).line_table;
  int line = 0;
  while (line < lt.lines && lt.info[line + 1].position <= pos) ++line;
  return line;
}

// The y picks the line and the sink then finds the character at x. A point below the table goes to
// its last line, a point past the end of a line to that line's last position, and a point below
// the text to the text's end, so a click gives a usable position wherever it falls.
KivTextPosition kiv::text::PositionAtPoint(Widget w, int x, int y) {
  const TextPart& ctx = Ctx(w);
  const KivTextLineTable& lt = ctx.line_table;
  if (lt.lines <= 0) return 0;
  int line = 0;
  while (line < lt.lines - 1 && lt.info[line + 1].y < y) ++line;
  KivTextPosition start = lt.info[line].position;
  // An entry at or beyond the text is an end marker or the empty last line; there is nothing to
  // measure on it.
  if (start >= ctx.text_length) return ctx.text_length;
  KivTextPosition pos;
  int width, height;
  FindPosition(w, start, ctx.margin.left, x - ctx.margin.left, false, &pos, &width, &height);
  if (pos > ctx.text_length) return ctx.text_length;
  KivTextPosition next = lt.info[line + 1].position;
  // The next line's start would put the caret one line too low, so the position before it is
  // taken. On a line that runs from 0 with the next one at 10, a point far to the right gives 9.
  if (pos >= next) return Scan(w, next, KivScanPositions, KivScanLeft, 1, True);
  return pos;
}

// Whether pos is on screen, with its line, x and line top.
bool kiv::text::PointOf(Widget w, KivTextPosition pos, int* line, int* x, int* y) {
  const TextPart& ctx = Ctx(w);
  const KivTextLineTable& lt = ctx.line_table;
  *line = 0;
  *x = ctx.margin.left;
  *y = ctx.margin.top;
  if (lt.lines <= 0 || pos < lt.info[0].position || pos >= lt.info[lt.lines].position) return false;
  *line = LineOf(w, pos);
  *y = lt.info[*line].y;
  *x = ctx.margin.left + kiv::text::WidthTo(w, lt.info[*line].position, pos);
  return true;
}

namespace {

// ---------------------------------------------------------------------------
// The update list and painting

void NeedsUpdating(Widget w, KivTextPosition left, KivTextPosition right) {
  TextPart& ctx = Ctx(w);
  // An empty range would add an entry that paints nothing.
  if (left >= right) return;
  // Ranges that overlap or just touch are joined: with 10..20 recorded, 20..25 makes it 10..25.
  // The search ends at the first match, so the grown range may now overlap another entry;
  // FlushUpdate merges what remains.
  for (int i = 0; i < ctx.stale_count; ++i) {
    if (ctx.stale_ends[i] >= left && ctx.stale_starts[i] <= right) {
      ctx.stale_starts[i] = std::min(ctx.stale_starts[i], left);
      ctx.stale_ends[i] = std::max(ctx.stale_ends[i], right);
      return;
    }
  }
  if (ctx.stale_count == ctx.stale_capacity) {
    // Grown geometrically: a batch of many separate ranges stays linear.
    ctx.stale_capacity = std::max(8, ctx.stale_capacity * 2);
    // Both arrays share stale_capacity and grow together, so one index is good for the start and
    // the end of a range.
    auto bytes = static_cast<Cardinal>(sizeof(KivTextPosition) * ctx.stale_capacity);
    ctx.stale_starts = reinterpret_cast<KivTextPosition*>(
        XtRealloc(reinterpret_cast<char*>(ctx.stale_starts), bytes));
    ctx.stale_ends = reinterpret_cast<KivTextPosition*>(
        XtRealloc(reinterpret_cast<char*>(ctx.stale_ends), bytes));
  }
  ctx.stale_starts[ctx.stale_count] = left;
  ctx.stale_ends[ctx.stale_count] = right;
  ++ctx.stale_count;
}

// Draws start..end of one line at (x, y), the part inside the selection
// highlighted.
void DisplayPart(Widget w, int x, int y, KivTextPosition start, KivTextPosition end) {
  const TextPart& ctx = Ctx(w);
  const KivTextPosition sel_left = ctx.selection.left, sel_right = ctx.selection.right;
  auto draw = [&](int at, KivTextPosition s, KivTextPosition e, bool highlight) {
    KivTextSinkDisplayText(ctx.sink, static_cast<Position>(at), static_cast<Position>(y), s, e,
                           highlight);
  };
  // With no selection, or one that does not touch the range, the text is drawn in a single call.
  if (sel_left >= sel_right || end <= sel_left || start >= sel_right) {
    draw(x, start, end, false);
    return;
  }
  if (start >= sel_left && end <= sel_right) {
    draw(x, start, end, true);
    return;
  }
  // The range is cut at the selection's edges into before, inside and after. For 0..20 with 5..8
  // selected the bounds are 0, 5, 8, 20 and the middle part is highlighted. When the range starts
  // inside the selection, at 6, they are 6, 6, 8, 20 and the empty first part is skipped.
  const KivTextPosition bounds[] = {start, std::max(start, sel_left), std::min(end, sel_right),
                                    end};
  for (int part = 0; part < 3; ++part) {
    if (bounds[part] >= bounds[part + 1]) continue;
    draw(x, bounds[part], bounds[part + 1], part == 1);
    // The next part begins where this one ended, so x moves on by the width just drawn.
    x += Distance(w, bounds[part], x, bounds[part + 1]);
  }
}

void PaintRange(Widget w, KivTextPosition start, KivTextPosition end) {
  TextPart& ctx = Ctx(w);
  const KivTextLineTable& lt = ctx.line_table;
  start = std::max(start, lt.top);
  end = Clamp(w, end);
  int line, x, y;
  if (start >= end || !ctx.sink || !PointOf(w, start, &line, &x, &y)) {
    ctx.one_char_edit = False;
    return;
  }
  for (; line < lt.lines && IsValidLine(ctx, line); ++line) {
    KivTextPosition line_end = lt.info[line + 1].position;
    bool clear_to_end = true, last = false;
    if (end <= line_end) {
      line_end = end;
      clear_to_end = end >= ctx.text_length;
      last = !clear_to_end || ctx.one_char_edit;
    }
    const int height = lt.info[line + 1].y - lt.info[line].y;
    if (start < line_end) {
      if (x == ctx.margin.left && ctx.margin.left > 0) ClearArea(w, 0, y, ctx.margin.left, height);
      DisplayPart(w, x, y, start, line_end);
    }
    if (clear_to_end) {
      int text_end = ctx.margin.left + lt.info[line].text_width;
      ClearArea(w, text_end, y, w->core.width - text_end, height);
      if (last) {
        ClearArea(w, ctx.margin.left, y + height, w->core.width - ctx.margin.left, height);
        break;
      }
    }
    if (last || lt.info[line + 1].y >= w->core.height - ctx.margin.bottom) break;
    start = lt.info[line + 1].position;
    x = ctx.margin.left;
    y = lt.info[line + 1].y;
  }
  ctx.one_char_edit = False;
}

// The last entry fills the gap, so the list is in no order. FlushUpdate therefore looks for the
// smallest start in each round.
void RemoveStale(TextPart& ctx, int i) {
  --ctx.stale_count;
  ctx.stale_starts[i] = ctx.stale_starts[ctx.stale_count];
  ctx.stale_ends[i] = ctx.stale_ends[ctx.stale_count];
}

}  // namespace

// Paints every recorded range once, in position order, merging overlaps.
void kiv::text::FlushUpdate(Widget w) {
  TextPart& ctx = Ctx(w);
  if (!XtIsRealized(w)) {
    ctx.stale_count = 0;
    return;
  }
  while (ctx.stale_count > 0) {
    int first = 0;
    for (int i = 1; i < ctx.stale_count; ++i)
      if (ctx.stale_starts[i] < ctx.stale_starts[first]) first = i;
    KivTextPosition start = ctx.stale_starts[first], end = ctx.stale_ends[first];
    RemoveStale(ctx, first);
    for (int i = ctx.stale_count - 1; i >= 0;) {
      if (ctx.stale_starts[i] <= end) {
        end = std::max(end, ctx.stale_ends[i]);
        RemoveStale(ctx, i);
        if (i >= ctx.stale_count) --i;
      } else {
        --i;
      }
    }
    PaintRange(w, start, end);
  }
}

void kiv::text::ClearWindow(Widget w) {
  if (XtIsRealized(w)) ClearArea(w, 0, 0, w->core.width, w->core.height);
}

void kiv::text::RepaintEverything(Widget w) {
  kiv::text::ForgetWidths(w);
  ClearWindow(w);
  BuildLineTable(w, Ctx(w).line_table.top, false);
  NeedsUpdating(w, 0, Ctx(w).text_length);
  SetScrollBars(w);
}

// The input-method layer's "insertPosition" for the widget.
void kiv::text::TellInputMethod(Widget w, KivTextPosition position) {
  Arg arg;
  XtSetArg(arg, XtNinsertPosition, position);
  _KivImSetValues(w, &arg, 1);
}

namespace {

// Shows or hides the caret at the insertion point.
void InsertCursor(Widget w, KivTextInsertState state) {
  // The caret's place is computed from the current insertion point and line table. It must
  // therefore be switched off before either changes and switched on again after painting, which is
  // the order _KivTextPrepareToUpdate and _KivTextExecuteUpdate keep.
  TextPart& ctx = Ctx(w);
  const KivTextLineTable& lt = ctx.line_table;
  if (lt.lines <= 0) return;
  int line, x, y;
  if (PointOf(w, ctx.insertion_point, &line, &x, &y)) {
    int height = line < lt.lines ? lt.info[line + 1].y - lt.info[line].y
                                 : lt.info[line].y - lt.info[line - 1].y;
    // The sink is given a y one pixel past the line's height: a line with its top at 2 and the
    // next at 15 gives 2 + 13 + 1 = 16.
    y += height + 1;
    if (ctx.display_caret && ctx.sink)
      KivTextSinkInsertCursor(ctx.sink, static_cast<Position>(x), static_cast<Position>(y), state);
  }
  // Kept up to date even with the caret hidden. With the insertion point off screen, PointOf has
  // set them to the top left corner of the text.
  ctx.event_x = static_cast<Position>(x);
  ctx.event_y = static_cast<Position>(y);
  // The input method's spot follows the caret.
  if (reinterpret_cast<TextWidget>(w)->simple.international)
    TellInputMethod(w, ctx.insertion_point);
}

// Records the stale range of one line between the window columns x1 and x2.
void LineStale(Widget w, int line, int x1, int x2) {
  const TextPart& ctx = Ctx(w);
  const KivTextLineTable& lt = ctx.line_table;
  const int left = ctx.margin.left;
  const int text_end = left + lt.info[line].text_width;
  if (text_end < x1 || x2 < left) return;
  KivTextPosition first, found;
  int width, height;
  FindPosition(w, lt.info[line].position, left, x1 - left, false, &first, &width, &height);
  const KivTextPosition next = lt.info[line + 1].position;
  KivTextPosition last;
  if (x2 >= text_end) {
    // Up to the next line's start: a wrapped line has no newline to leave out.
    last = (!IsValidLine(ctx, line + 1) || next > ctx.text_length) ? ctx.text_length : next;
  } else {
    int from = left + width;
    FindPosition(w, first, from, x2 - from, false, &found, &width, &height);
    last = found + 1 >= next ? found : found + 1;
  }
  NeedsUpdating(w, first, last);
}

}  // namespace

void kiv::text::RectangleStale(Widget w, int x, int y, int width, int height) {
  const TextPart& ctx = Ctx(w);
  const KivTextLineTable& lt = ctx.line_table;
  for (int line = 0; line < lt.lines && IsValidLine(ctx, line); ++line) {
    if (lt.info[line].y >= y + height) break;
    if (lt.info[line + 1].y >= y) LineStale(w, line, x, x + width);
  }
}

namespace {

void PopCopy(Widget w) {
  TextPart& ctx = Ctx(w);
  if (ctx.copy_queue == nullptr) {
    std::printf("Kiv Text widget %s: empty copy queue\n", XtName(w));
    std::fflush(stdout);
    return;
  }
  // The server answers copies in the order they were made, so the oldest entry at the head belongs
  // to the answer now being handled.
  KivTextCopyOffset* head = ctx.copy_queue;
  ctx.copy_queue = head->next;
  XtFree(reinterpret_cast<char*>(head));
}

void PushCopy(Widget w, int x, int y) {
  // New entries go to the tail, which keeps the queue in the order of the copies. The list owns
  // them: PopCopy frees one when its answer has arrived, and Destroy frees those left over.
  auto* entry = reinterpret_cast<KivTextCopyOffset*>(XtMalloc(sizeof(KivTextCopyOffset)));
  *entry = {x, y, nullptr};
  KivTextCopyOffset** tail = &Ctx(w).copy_queue;
  while (*tail) tail = &(*tail)->next;
  *tail = entry;
}

}  // namespace

// Copies an area of the window within itself and queues `offset` for the
// exposure events the copy brings.
void kiv::text::CopyArea(Widget w, int x, int y, int width, int height, int to_x, int to_y,
                         XPoint offset) {
  if (!XtIsRealized(w) || width <= 0 || height <= 0) return;
  XCopyArea(XtDisplay(w), XtWindow(w), XtWindow(w), Ctx(w).gc, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(height), to_x, to_y);
  PushCopy(w, offset.x, offset.y);
}

namespace {

// ---------------------------------------------------------------------------
// Views of one source

// Puts the widget on its source's list of views (and off the list of the
// source it showed before).
void TakeAsView(Widget w) {
  TextPart& ctx = Ctx(w);
  if (ctx.view_source == ctx.source) return;
  if (ctx.view_source) _KivTextSrcRemoveText(ctx.view_source, w);
  ctx.view_source = nullptr;
  if (ctx.source && XtIsSubclass(ctx.source, textSrcObjectClass)) {
    _KivTextSrcAddText(ctx.source, w);
    ctx.view_source = ctx.source;
  }
}

// The other widgets showing w's source.
std::vector<Widget> OtherViews(Widget w) {
  std::vector<Widget> views;
  if (Widget source = Ctx(w).view_source) {
    const TextSrcPart& src = reinterpret_cast<TextSrcObject>(source)->textSrc;
    for (Cardinal i = 0; i < src.num_text; ++i)
      if (src.text[i] != w) views.push_back(src.text[i]);
  }
  return views;
}

bool ShowsSource(Widget view, Widget source) {
  const TextSrcPart& src = reinterpret_cast<TextSrcObject>(source)->textSrc;
  return std::find(src.text, src.text + src.num_text, view) != src.text + src.num_text;
}

// Whether a widget is making a change of its own: in its replace, or in an
// update batch of its own that is not suspended.
bool IsEditing(Widget w) {
  const TextPart& ctx = Ctx(w);
  return ctx.replacing ||
         (ctx.batch_start_insertion >= 0 && !ctx.batch_for_views && !ctx.redisplay_suspended);
}

// Where a position goes when start..old_end becomes start..new_end.  A
// position inside the replaced range stays where it is unless the new text
// is shorter; an insertion at the position goes before it when `before`.
KivTextPosition Follow(KivTextPosition pos, KivTextPosition start, KivTextPosition old_end,
                       KivTextPosition new_end, bool before) {
  if (pos > old_end || (pos == old_end && (old_end > start || !before)))
    return pos + (new_end - old_end);
  if (pos > start) return std::min(pos, new_end);
  return pos;
}

// Closes a batch opened to show another widget's edit.
void FinishViewBatch(Widget w) {
  TextPart& ctx = Ctx(w);
  if (!ctx.batch_for_views || ctx.batch_start_insertion < 0) return;
  kiv::text::HoldPositionReports(w);
  _KivTextCheckResize(w);
  _KivTextExecuteUpdate(w);
  SetScrollBars(w);
  kiv::text::ReleasePositionReports(w);
}

// After w's own batch closed: the other views paint the edit.  Their
// callbacks may destroy any of them, w included; false when w went.
bool FinishOtherViews(Widget w) {
  bool waiting = false;
  for (Widget view : OtherViews(w)) waiting = waiting || Ctx(view).batch_for_views;
  if (!waiting) return true;
  bool destroyed = false;
  XtCallbackProc mark = [](Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; };
  XtAddCallback(w, XtNdestroyCallback, mark, &destroyed);
  Widget source = Ctx(w).view_source;
  for (Widget view : OtherViews(w)) {
    if (destroyed || !ShowsSource(view, source)) break;
    if (!view->core.being_destroyed) FinishViewBatch(view);
  }
  if (destroyed) return false;
  XtRemoveCallback(w, XtNdestroyCallback, mark, &destroyed);
  return !w->core.being_destroyed;
}

// The layout after start..old_end of the text became start..new_end, for a
// widget whose top lies at or before start: the entries after the edited
// line shift, the edited lines are laid out again and recorded as stale.
// The widget that made the change gives up its selection first.
void TakeChange(Widget w, KivTextPosition start, KivTextPosition old_end, KivTextPosition new_end,
                bool own) {
  TextPart& ctx = Ctx(w);
  KivTextLineTable& lt = ctx.line_table;
  kiv::text::ForgetWidthsAfter(w, start);
  KivTextPosition first =
      std::max(Scan(w, start, KivScanWhiteSpace, KivScanLeft, 1, False), lt.top);
  const int line = lt.info && lt.lines > 0 ? LineOf(w, first) : 0;
  // Unwrapped, a line ends at its newline.  An edit inside a line that
  // removes none (it ends before the line's newline, or the line has none)
  // and adds none moves that end by the change in length (or the line goes
  // on to the end of the text): the layout need not walk the line to find
  // it again, however long it is.
  enum class EndAfter { kUnknown, kNextLineStart, kTextEnd } end_after = EndAfter::kUnknown;
  const KivTextPosition next_start = lt.info && line < lt.lines ? lt.info[line + 1].position : 0;
  if (ctx.wrap == KivWrapNever && lt.info && line < lt.lines && lt.info[line].position <= start &&
      start < next_start && !kiv::text::SourceHolds(w, start, new_end, '\n')) {
    if (next_start > ctx.text_length)
      end_after = EndAfter::kTextEnd;
    else if (old_end < next_start)
      end_after = EndAfter::kNextLineStart;
  }

  if (own) KivTextUnsetSelection(w);
  ctx.text_length = SourceLength(w);

  if (lt.top < ctx.text_length) {
    ctx.one_char_edit = new_end - start <= 1 && old_end - start < 2;
    const KivTextPosition delta = new_end - old_end;
    if (delta < ctx.text_length) {
      for (int i = 0; i < ctx.stale_count; ++i) {
        if (ctx.stale_starts[i] > start) ctx.stale_starts[i] += delta;
        if (ctx.stale_ends[i] >= start) ctx.stale_ends[i] += delta;
      }
    }
    if (lt.info && lt.lines > 0) {
      // Cleared entries (position 0) stay cleared.
      if (delta != 0)
        for (int i = line + 1; i <= lt.lines; ++i)
          if (lt.info[i].position != 0) lt.info[i].position += delta;
      // A wrapped line takes up the start of the next one when an edit there
      // makes room (a Return after its first word, a shorter word), also of
      // the line below the window: the layout starts a line earlier, and
      // that line is repainted when it changed.
      const int from = line > 0 && WrapsLines(ctx) ? line - 1 : line;
      if (from < lt.lines) {
        const KivTextLineTableEntry was = lt.info[from];
        const KivTextPosition was_next = lt.info[from + 1].position;
        KnownLine known;
        if (end_after == EndAfter::kNextLineStart) known.end = next_start + delta;
        if (end_after == EndAfter::kTextEnd) known.end = ctx.text_length;
        // The width an unwrapped line is measured to ends before the edit:
        // the line measures as it did.
        if (known.end >= 0 && kiv::text::WidthTo(w, was.position, start) > kNoLayoutLimit)
          known.width = was.text_width;
        KivTextPosition laid_to = LayoutLines(w, was.position, start, from, known);
        const bool moved =
            lt.info[from + 1].position != was_next || lt.info[from].text_width != was.text_width;
        NeedsUpdating(w, from < line && moved ? was.position : first, laid_to);
      }
    }
  } else {
    BuildLineTable(w, ctx.text_length, true);
    ClearWindow(w);
  }
}

// A change made by another widget, or by the program through the source:
// the insertion point and the selection keep their places in the text, and
// a change above the top leaves the lines shown where they are.
void TakeOtherChange(Widget w, KivTextPosition start, KivTextPosition old_end,
                     KivTextPosition new_end) {
  TextPart& ctx = Ctx(w);
  kiv::text::ForgetWidthsAfter(w, start);
  KivTextLineTable& lt = ctx.line_table;
  const KivTextPosition delta = new_end - old_end;
  ctx.insertion_point = Follow(ctx.insertion_point, start, old_end, new_end, true);
  if (ctx.batch_start_insertion >= 0)
    ctx.batch_start_insertion = Follow(ctx.batch_start_insertion, start, old_end, new_end, true);
  KivTextSelection& sel = ctx.selection;
  if (sel.left < sel.right) {
    const KivTextPosition left = Follow(sel.left, start, old_end, new_end, false);
    const KivTextPosition right = Follow(sel.right, start, old_end, new_end, true);
    if (left < right) {
      sel.left = left;
      sel.right = right;
    } else {
      KivTextUnsetSelection(w);
    }
  }
  if (start >= lt.top) return TakeChange(w, start, old_end, new_end, false);

  ctx.text_length = SourceLength(w);
  const KivTextPosition top = old_end < lt.top ? lt.top + delta : new_end;
  if (old_end < lt.top && Scan(w, top, KivScanEOL, KivScanLeft, 1, False) >= new_end) {
    // Wholly above the line shown first: the same lines, further down the text.
    lt.top = top;
    if (lt.info)
      for (int i = 0; i <= lt.lines; ++i)
        if (i == 0 || lt.info[i].position != 0) lt.info[i].position += delta;
    for (int i = 0; i < ctx.stale_count; ++i) {
      if (ctx.stale_starts[i] > start)
        ctx.stale_starts[i] = std::max(ctx.stale_starts[i] + delta, start);
      if (ctx.stale_ends[i] >= start)
        ctx.stale_ends[i] = std::max(ctx.stale_ends[i] + delta, start);
    }
    return;
  }
  // The line shown first was changed: the display starts at the line of the change.
  BuildLineTable(w, Clamp(w, Scan(w, start, KivScanEOL, KivScanLeft, 1, False)), true);
  RepaintEverything(w);
}

// ---------------------------------------------------------------------------
// Object methods

void ClassInitialize() {
  // The Intrinsics compile a class's action list in place: the class gets a
  // copy, so that the exported table keeps its names, and "undo" and the
  // other actions of the class's own after it.
  const auto count = static_cast<size_t>(_KivTextActionsTableCount);
  const auto action_bytes = sizeof(XtActionsRec) * count;
  const auto extra_bytes = sizeof(XtActionsRec) * kiv::text::kExtraActionCount;
  static auto* actions =
      reinterpret_cast<XtActionsRec*>(XtMalloc(static_cast<Cardinal>(action_bytes + extra_bytes)));
  std::memcpy(actions, _KivTextActionsTable, action_bytes);
  std::memcpy(actions + count, kiv::text::kExtraActions, extra_bytes);
  textClassRec.core_class.actions = actions;
  textClassRec.core_class.num_actions = static_cast<Cardinal>(count + kiv::text::kExtraActionCount);
  // Their key bindings come first, ahead of the catch-all key binding that
  // would insert their keys; the wheel's last, after buttons 1 to 3.
  static char* table =
      kiv::JoinTranslations({kiv::text::kExtraTranslations, _KivDefaultTextTranslations1,
                             _KivDefaultTextTranslations2, _KivDefaultTextTranslations3,
                             _KivDefaultTextTranslations4, kiv::text::kTrailingTranslations});
  textClassRec.core_class.tm_table = table;
  _KivTextInternFormats();
  KivInitializeWidgetSet();
  kiv::AddScrollModeConverter();
  kiv::AddWordConverter<wrapModes>(XtRWrapMode);
  kiv::AddWordConverter<resizeModes>(XtRResizeMode);
  kiv::AddWordConverter<justifyModes>(XtRJustifyMode);
  kiv::AddWordConverter<keyBindings>(XtRKeyBindings);
}

void WarnDeactivated(Widget w, const char* why, const char* what) {
  kiv::Warning(w, {"scrollingDeactivated", "text", kiv::kWarningClass},
               "Kiv Text Widget %s:\n %s %s.", {XtName(w), why, what});
}

void Initialize(Widget, Widget new_w, ArgList args, Cardinal* num_args) {
  TextPart& ctx = Ctx(new_w);
  ctx.line_table.lines = 0;
  ctx.line_table.info = nullptr;
  ctx.selection = KivTextSelection{};
  ctx.selection.type = KivSelectPosition;
  ctx.start_selection = KivTextSelection{};
  ctx.salted = nullptr;
  ctx.vertical_bar = ctx.horizontal_bar = nullptr;
  ctx.last_click_time = ctx.time = 0;
  ctx.show_insertion = True;
  ctx.search = nullptr;
  ctx.insert_file_popup = nullptr;
  ctx.text_length = SourceLength(new_w);
  ctx.stale_starts = ctx.stale_ends = nullptr;
  ctx.stale_count = ctx.stale_capacity = 0;
  ctx.gc = DefaultGCOfScreen(XtScreen(new_w));
  ctx.has_focus = False;
  ctx.margin = ctx.requested_margin;
  ctx.redisplay_suspended = False;
  ctx.batch_start_insertion = -1;
  ctx.repeat_count = 1;
  ctx.one_char_edit = False;
  ctx.copy_queue = nullptr;
  ctx.needs_redisplay = False;
  ctx.kill_ring = nullptr;
  ctx.measures = nullptr;
  // The selections and kills it will own answer only requests that cannot
  // make the answer fail.
  kiv::GuardSelectionRequests(new_w);
  ctx.event_x = ctx.event_y = 0;
  ctx.extend_direction = KivScanRight;
  ctx.line_table.top = Clamp(new_w, ctx.line_table.top);
  ctx.insertion_point = Clamp(new_w, ctx.insertion_point);
  ctx.overwrite_mode = False;
  ctx.view_source = nullptr;
  ctx.replacing = False;
  ctx.batch_for_views = False;
  kiv::text::CreatePositions(new_w);
  TakeAsView(new_w);
  if (kiv::text::IsModern(new_w)) kiv::text::ApplyKeyBindings(new_w, args, *num_args);

  if (new_w->core.height == 65535) {
    int height = ctx.margin.top + ctx.margin.bottom;
    if (ctx.sink) height += KivTextSinkMaxHeight(ctx.sink, 1);
    new_w->core.height = static_cast<Dimension>(std::clamp(height, 1, 65534));
  }

  if (ctx.scroll_vert != KivScrollNever) {
    if (ctx.resize == KivResizeHeight || ctx.resize == KivResizeBoth) {
      WarnDeactivated(new_w, "Vertical scrolling not allowed with height resize.\n",
                      "Vertical scrolling has been DEACTIVATED");
      ctx.scroll_vert = KivScrollNever;
    } else if (ctx.scroll_vert == KivScrollAlways) {
      CreateVBar(new_w);
    }
  }
  if (ctx.scroll_horiz != KivScrollNever) {
    if (ctx.wrap != KivWrapNever) {
      WarnDeactivated(new_w, "Horizontal scrolling not allowed with wrapping active.\n",
                      "Horizontal scrolling has been DEACTIVATED");
      ctx.scroll_horiz = KivScrollNever;
    } else if (ctx.resize == KivResizeWidth || ctx.resize == KivResizeBoth) {
      WarnDeactivated(new_w, "Horizontal scrolling not allowed with width resize.\n",
                      "Horizontal scrolling has been DEACTIVATED");
      ctx.scroll_horiz = KivScrollNever;
    } else if (ctx.scroll_horiz == KivScrollAlways) {
      CreateHBar(new_w);
    }
  }
}

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  textClassRec.core_class.superclass->core_class.realize(w, mask, attributes);
  TextPart& ctx = Ctx(w);
  kiv::text::ShowScrollbars(w);
  BuildLineTable(w, ctx.line_table.top, true);
  SetScrollBars(w);
  CheckResize(w);
}

void Resize(Widget w) {
  kiv::text::PlaceScrollbars(w);
  BuildLineTable(w, Ctx(w).line_table.top, true);
  SetScrollBars(w);
}

void FreeSelection(KivTextSelection& selection) {
  XtFree(reinterpret_cast<char*>(selection.atoms));
  selection.atoms = nullptr;
  selection.atoms_used = selection.atoms_capacity = 0;
}

void Destroy(Widget w) {
  TextPart& ctx = Ctx(w);
  if (ctx.view_source) _KivTextSrcRemoveText(ctx.view_source, w);
  ctx.view_source = nullptr;
  kiv::text::DestroyPositions(w);
  if (ctx.vertical_bar) XtDestroyWidget(ctx.vertical_bar);
  if (ctx.horizontal_bar) XtDestroyWidget(ctx.horizontal_bar);
  ctx.vertical_bar = ctx.horizontal_bar = nullptr;
  FreeSelection(ctx.selection);
  kiv::text::FreeSaltedSelections(w);
  kiv::text::FreeKillList(w);
  kiv::text::FreeMeasures(w);
  XtFree(reinterpret_cast<char*>(ctx.line_table.info));
  ctx.line_table.info = nullptr;
  XtFree(reinterpret_cast<char*>(ctx.search));
  ctx.search = nullptr;
  XtFree(reinterpret_cast<char*>(ctx.stale_starts));
  XtFree(reinterpret_cast<char*>(ctx.stale_ends));
  ctx.stale_starts = ctx.stale_ends = nullptr;
  while (ctx.copy_queue) {
    KivTextCopyOffset* next = ctx.copy_queue->next;
    XtFree(reinterpret_cast<char*>(ctx.copy_queue));
    ctx.copy_queue = next;
  }
}

// Turns an exposed rectangle into stale character ranges and paints them in a batch of its own. It
// also keeps the copy queue in step with the answers to CopyArea.
void Redisplay(Widget w, XEvent* event, Region) {
  TextPart& ctx = Ctx(w);
  // A NoExpose reports that a copy uncovered nothing: its entry is removed and there is nothing to
  // paint.
  if (event->type != Expose && event->type != GraphicsExpose) {
    PopCopy(w);
    return;
  }
  int x, y, width, height;
  if (event->type == Expose) {
    x = event->xexpose.x, y = event->xexpose.y;
    width = event->xexpose.width, height = event->xexpose.height;
  } else {
    x = event->xgraphicsexpose.x, y = event->xgraphicsexpose.y;
    width = event->xgraphicsexpose.width, height = event->xgraphicsexpose.height;
  }
  bool visible = true;
  if (ctx.copy_queue && ctx.copy_queue->next) {
    // Copies issued after the one that caused this event have moved its pixels.
    for (KivTextCopyOffset* later = ctx.copy_queue->next; later; later = later->next) {
      x += later->x;
      y += later->y;
    }
    // The right and bottom edges are computed before x and y are raised to 0, so that the part
    // outside the window is cut off and not shifted in. With x -5 and width 20 the right edge is
    // 15, and the width becomes 15.
    int right = std::min(x + width, static_cast<int>(w->core.width));
    int bottom = std::min(y + height, static_cast<int>(w->core.height));
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = right - x;
    height = bottom - y;
    visible = width > 0 && height > 0;
  }
  // One copy can bring several events, and count tells how many are still to come, so the entry
  // goes with the last. It is removed even when the rectangle has moved out of view, or later
  // answers would meet the wrong entry.
  if (event->type == GraphicsExpose && event->xgraphicsexpose.count == 0) PopCopy(w);
  if (!visible) return;
  _KivTextPrepareToUpdate(w);
  RectangleStale(w, x, y, width, height);
  // The caret's area may be only partly exposed. Clearing all of it and redrawing the text under
  // it leaves no half-drawn caret when the batch switches it on again.
  if (ctx.sink) {
    XRectangle cursor;
    KivTextSinkGetCursorBounds(ctx.sink, &cursor);
    if (cursor.x < x + width && cursor.x + cursor.width > x && cursor.y < y + height &&
        cursor.y + cursor.height > y) {
      ClearArea(w, cursor.x, cursor.y, cursor.width, cursor.height);
      RectangleStale(w, cursor.x, cursor.y, cursor.width, cursor.height);
    }
  }
  _KivTextExecuteUpdate(w);
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList args, Cardinal* num_args) {
  const TextPart& old = Ctx(current);
  TextPart& ctx = Ctx(new_w);
  bool redisplay = false;

  // The position callback is called once XtSetValues is done with the widget.
  kiv::text::HoldPositionReports(new_w);
  // The batch removes the caret as it was drawn.
  Boolean display_caret = ctx.display_caret;
  ctx.display_caret = old.display_caret;
  _KivTextPrepareToUpdate(new_w);
  ctx.display_caret = display_caret;

  if (old.requested_margin.left != ctx.requested_margin.left) {
    ctx.margin.left = static_cast<Position>(ctx.requested_margin.left + BarWidth(ctx.vertical_bar));
    redisplay = true;
  }
  if (old.scroll_vert != ctx.scroll_vert) {
    if (ctx.scroll_vert == KivScrollNever)
      DestroyVBar(new_w);
    else if (ctx.scroll_vert == KivScrollAlways)
      CreateVBar(new_w);
    redisplay = true;
  }
  if (old.requested_margin.bottom != ctx.requested_margin.bottom) {
    Widget bar = ctx.horizontal_bar;
    ctx.margin.bottom = static_cast<Position>(
        ctx.requested_margin.bottom + (bar ? bar->core.height + bar->core.border_width : 0));
    redisplay = true;
  }
  if (old.scroll_horiz != ctx.scroll_horiz) {
    if (ctx.scroll_horiz == KivScrollNever)
      DestroyHBar(new_w);
    else if (ctx.scroll_horiz == KivScrollAlways)
      CreateHBar(new_w);
    redisplay = true;
  }
  if (old.source != ctx.source) KivTextSetSource(new_w, ctx.source, ctx.line_table.top);
  if (old.key_bindings != ctx.key_bindings) kiv::text::ApplyKeyBindings(new_w, args, *num_args);

  ctx.needs_redisplay = False;
  if (ctx.source) XtSetValues(ctx.source, args, *num_args);
  if (ctx.sink) XtSetValues(ctx.sink, args, *num_args);

  if (old.wrap != ctx.wrap || old.line_table.top != ctx.line_table.top ||
      old.requested_margin.right != ctx.requested_margin.right ||
      old.requested_margin.top != ctx.requested_margin.top || old.sink != ctx.sink ||
      ctx.needs_redisplay) {
    ctx.margin.right = ctx.requested_margin.right;
    ctx.margin.top = ctx.requested_margin.top;
    ctx.line_table.top = Clamp(new_w, ctx.line_table.top);
    BuildLineTable(new_w, ctx.line_table.top, true);
    redisplay = true;
  }
  if (old.insertion_point != ctx.insertion_point) {
    ctx.insertion_point = Clamp(new_w, ctx.insertion_point);
    ctx.show_insertion = True;
    // The batch began at the new point already: the move is reported here.
    kiv::text::PositionChanged(new_w);
    redisplay = true;
  }
  _KivTextExecuteUpdate(new_w);
  if (redisplay) SetScrollBars(new_w);
  kiv::text::ReleasePositionReports(new_w, true);
  return redisplay;
}

// The arguments are passed on, so an application can read a resource of the source or the sink by
// asking the Text widget for it.
void GetValuesHook(Widget w, ArgList args, Cardinal* num_args) {
  const TextPart& ctx = Ctx(w);
  if (ctx.source) XtGetValues(ctx.source, args, *num_args);
  if (ctx.sink) XtGetValues(ctx.sink, args, *num_args);
}

Boolean ChangeSensitive(Widget w) {
  simpleClassRec.simple_class.change_sensitive(w);
  const TextPart& ctx = Ctx(w);
  Arg args[1];
  // The bars are children of this widget, so their ancestor is sensitive only if the widget itself
  // and everything above it are.
  XtSetArg(args[0], XtNancestorSensitive, w->core.ancestor_sensitive && w->core.sensitive);
  if (ctx.vertical_bar) XtSetValues(ctx.vertical_bar, args, 1);
  if (ctx.horizontal_bar) XtSetValues(ctx.horizontal_bar, args, 1);
  return False;
}

// ---------------------------------------------------------------------------
// Exported functions

}  // namespace

extern "C" {

// Opens an update batch: the caret is removed while its old place can still be computed, and the
// list of stale ranges starts empty. Calls do not nest by count: a second one does nothing, and
// the first _KivTextExecuteUpdate closes the batch for both.
void _KivTextPrepareToUpdate(Widget w) {
  TextPart& ctx = Ctx(w);
  if (ctx.batch_start_insertion >= 0) return;
  InsertCursor(w, KivInsertOff);
  ctx.stale_count = 0;
  ctx.show_insertion = False;
  ctx.batch_start_insertion = ctx.insertion_point;
}

void _KivTextExecuteUpdate(Widget w) {
  TextPart& ctx = Ctx(w);
  if (ctx.redisplay_suspended || ctx.batch_start_insertion < 0) return;
  const bool moved = ctx.batch_start_insertion != ctx.insertion_point;
  if (moved || ctx.show_insertion) kiv::text::ShowPosition(w);
  kiv::text::FlushUpdate(w);
  InsertCursor(w, KivInsertOn);
  ctx.batch_start_insertion = -1;
  if (moved) kiv::text::PositionChanged(w);
  // The other views waited for this widget's edit to end.
  const bool own = !ctx.batch_for_views;
  ctx.batch_for_views = False;
  if (own && !FinishOtherViews(w)) return;
  kiv::text::ReportPosition(w);
}

void _KivTextNeedsUpdating(Widget w, KivTextPosition left, KivTextPosition right) {
  NeedsUpdating(w, left, right);
}

void _KivTextBuildLineTable(Widget w, KivTextPosition position, Boolean force) {
  BuildLineTable(w, position, force);
}

// For a position off screen the result is False, with the top left corner of the text in x and y.
Boolean _KivTextPosToXY(Widget w, KivTextPosition position, Position* x, Position* y) {
  int line, px, py;
  bool on_screen = PointOf(w, position, &line, &px, &py);
  *x = static_cast<Position>(px);
  *y = static_cast<Position>(py);
  return on_screen;
}

void KivTextDisplay(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextDisplay")) return;
  if (!XtIsRealized(w)) return;
  _KivTextPrepareToUpdate(w);
  RepaintEverything(w);
  _KivTextExecuteUpdate(w);
}

// Suspends painting until KivTextEnableRedisplay. The opened batch removes the caret now, and
// later _KivTextExecuteUpdate calls return at once. Suspensions are not counted: one enable ends
// any number of disables.
void KivTextDisableRedisplay(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextDisableRedisplay")) return;
  Ctx(w).redisplay_suspended = True;
  _KivTextPrepareToUpdate(w);
}

void KivTextEnableRedisplay(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextEnableRedisplay")) return;
  TextPart& ctx = Ctx(w);
  if (!ctx.redisplay_suspended) return;
  ctx.redisplay_suspended = False;
  TakeAsView(w);
  ctx.text_length = SourceLength(w);
  ctx.line_table.top = Clamp(w, ctx.line_table.top);
  ctx.insertion_point = Clamp(w, ctx.insertion_point);
  if (ctx.selection.left > ctx.text_length || ctx.selection.right > ctx.text_length)
    ctx.selection.left = ctx.selection.right = 0;
  BuildLineTable(w, ctx.line_table.top, true);
  if (XtIsRealized(w)) RepaintEverything(w);
  _KivTextExecuteUpdate(w);
}

KivTextPosition KivTextTopPosition(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextTopPosition")) return 0;
  return Ctx(w).line_table.top;
}

void KivTextSetSource(Widget w, Widget source, KivTextPosition start) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextSetSource")) return;
  TextPart& ctx = Ctx(w);
  ctx.source = source;
  TakeAsView(w);
  kiv::text::ResetPositions(w);
  kiv::text::PositionChanged(w);
  ctx.text_length = SourceLength(w);
  start = Clamp(w, start);
  ctx.line_table.top = ctx.insertion_point = start;
  ctx.selection.left = ctx.selection.right = 0;
  BuildLineTable(w, start, true);
  KivTextDisplay(w);
}

Widget KivTextGetSource(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextGetSource")) return nullptr;
  return Ctx(w).source;
}

Widget KivTextGetSink(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextGetSink")) return nullptr;
  return Ctx(w).sink;
}

KivTextPosition KivTextLastPosition(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextLastPosition")) return 0;
  return Ctx(w).text_length;
}

void KivTextInvalidate(Widget w, KivTextPosition from, KivTextPosition to) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextInvalidate")) return;
  TextPart& ctx = Ctx(w);
  // The new length first, so that text added behind the widget's back is shown.
  ctx.text_length = SourceLength(w);
  kiv::text::ResetPositions(w);
  kiv::text::PositionChanged(w);
  from = Clamp(w, from);
  to = Clamp(w, to);
  _KivTextPrepareToUpdate(w);
  NeedsUpdating(w, from, to);
  BuildLineTable(w, ctx.line_table.top, true);
  _KivTextExecuteUpdate(w);
}

void KivTextDisplayCaret(Widget w, Boolean display_caret) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextDisplayCaret")) return;
  TextPart& ctx = Ctx(w);
  if (ctx.display_caret == display_caret) return;
  if (XtIsRealized(w)) {
    // The change is made between opening and closing the batch, so a visible caret is still
    // removed under the old setting and drawn, or not, under the new one.
    _KivTextPrepareToUpdate(w);
    ctx.display_caret = display_caret;
    _KivTextExecuteUpdate(w);
  } else {
    ctx.display_caret = display_caret;
  }
}

void KivTextSetInsertionPoint(Widget w, KivTextPosition position) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextSetInsertionPoint")) return;
  TextPart& ctx = Ctx(w);
  _KivTextPrepareToUpdate(w);
  ctx.insertion_point = Clamp(w, position);
  // Scrolls the point into view even when it has not moved, for instance after the user scrolled
  // away from it.
  ctx.show_insertion = True;
  _KivTextExecuteUpdate(w);
}

KivTextPosition KivTextGetInsertionPoint(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextGetInsertionPoint")) return 0;
  return Ctx(w).insertion_point;
}

int _KivTextReplace(Widget w, KivTextPosition start, KivTextPosition end, KivTextBlock* block) {
  TextPart& ctx = Ctx(w);
  const Boolean was_suspended = ctx.redisplay_suspended;
  ctx.redisplay_suspended = True;
  auto finish = [&](int result) {
    ctx.redisplay_suspended = was_suspended;
    return result;
  };
  if (!ctx.source) return finish(KivEditError);

  int edit_mode = KivEditModeRead;
  Arg arg;
  XtSetArg(arg, XtNeditType, &edit_mode);
  XtGetValues(ctx.source, &arg, 1);
  if (edit_mode == KivEditModeAppend && start == ctx.insertion_point) {
    ctx.insertion_point = start = end = ctx.text_length;
    if (block->length == 0) return finish(KivEditError);
  }

  // The source tells every widget showing it, this one among them, which
  // lays itself out as the widget that made the change (TakeChange).
  const Boolean was_replacing = ctx.replacing;
  ctx.replacing = True;
  int result = KivTextSourceReplace(ctx.source, start, end, block);
  ctx.replacing = was_replacing;
  // A source that has not taken the widget as its view yet tells it nothing.
  if (result == KivEditDone && ctx.view_source != ctx.source)
    TakeChange(w, start, end, start + block->length, true);
  return finish(result);
}

int KivTextReplace(Widget w, KivTextPosition start, KivTextPosition end, KivTextBlock* block) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextReplace")) return KivEditError;
  TextPart& ctx = Ctx(w);
  start = Clamp(w, start);
  end = Clamp(w, end);
  // A reversed range names no text: refused rather than handed to the source.
  if (start > end || !block || block->length < 0) return KivEditError;
  kiv::text::HoldPositionReports(w);
  _KivTextPrepareToUpdate(w);
  int result = _KivTextReplace(w, start, end, block);
  if (result == KivEditDone) {
    const KivTextPosition delta = block->length - (end - start);
    if (ctx.insertion_point >= start + block->length)
      ctx.insertion_point = Clamp(w, ctx.insertion_point + delta);
  }
  _KivTextCheckResize(w);
  _KivTextExecuteUpdate(w);
  SetScrollBars(w);
  kiv::text::ReleasePositionReports(w);
  return result;
}

KivTextPosition KivTextSearch(Widget w, KivTextScanDirection direction, KivTextBlock* block) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextSearch")) return KivTextSearchError;
  const TextPart& ctx = Ctx(w);
  if (!ctx.source || !block) return KivTextSearchError;
  return KivTextSourceSearch(ctx.source, ctx.insertion_point, direction, block);
}

void KivTextSetSelection(Widget w, KivTextPosition left, KivTextPosition right) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextSetSelection")) return;
  _KivTextPrepareToUpdate(w);
  _KivTextSetSelection(w, Clamp(w, left), Clamp(w, right), nullptr, 0);
  _KivTextExecuteUpdate(w);
}

void KivTextSetSelectionArray(Widget w, KivTextSelectType* sarray) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextSetSelectionArray")) return;
  // The pointer is stored and the array is not copied, so it must outlive its use by the widget.
  // The default list ends with KivSelectNull.
  Ctx(w).select_cycle = sarray;
}

// Of a widget that is no Text, the empty selection at 0.
void KivTextGetSelectionPos(Widget w, KivTextPosition* left, KivTextPosition* right) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextGetSelectionPos")) {
    *left = *right = 0;
    return;
  }
  *left = Ctx(w).selection.left;
  *right = Ctx(w).selection.right;
}

// Returns a copy of the range that the caller frees with XtFree. A reversed range or a missing
// source gives an empty string, not null.
char* _KivTextGetText(Widget w, KivTextPosition left, KivTextPosition right) {
  const TextPart& ctx = Ctx(w);
  // Counts are in characters and copies in bytes, so each length is multiplied by the unit. The
  // extra unit allocated is for the terminator, which is a whole wide character in the wide
  // format.
  const size_t unit = _KivTextFormat(w) == KivFmtWide ? sizeof(KivWideChar) : 1;
  const int count = std::max(0, right - left);
  char* text = XtMalloc(static_cast<Cardinal>((count + 1) * unit));
  size_t filled = 0;
  KivTextPosition pos = left;
  // The source may hand over less than was asked for, so the loop reads block by block from where
  // the last one ended. A block of length 0 ends it, since it would make no progress.
  while (ctx.source && pos < right) {
    KivTextBlock block;
    pos = KivTextSourceRead(ctx.source, pos, &block, right - pos);
    if (block.length <= 0) break;
    std::memcpy(text + filled, block.ptr, block.length * unit);
    filled += block.length * unit;
  }
  std::memset(text + filled, 0, unit);
  return text;
}

char* _KivTextGetString(Widget w, KivTextPosition left, KivTextPosition right) {
  char* text = _KivTextGetText(w, left, right);
  if (_KivTextFormat(w) == KivFmtWide) {
    XFontSet font_set = nullptr;
    Arg arg;
    XtSetArg(arg, const_cast<char*>("fontSet"), &font_set);
    if (Widget sink = Ctx(w).sink) XtGetValues(sink, &arg, 1);
    // The wide forms of tab, newline and escape in the locale's encoding.
    const KivWideChar keep[] = {_Kiv_atowc('\t'), _Kiv_atowc('\n'), _Kiv_atowc(27)};
    auto* in = reinterpret_cast<KivWideChar*>(text);
    KivWideChar* out = in;
    for (; *in; ++in) {
      wchar_t wc = *in;
      // A surrogate pair is kept whole: its halves measure nothing alone.
      // Half a pair alone is no character and is dropped.
      if (kiv::IsHighSurrogate(in[0]) && kiv::IsLowSurrogate(in[1])) {
        *out++ = *in++;
        *out++ = *in;
      } else if (!kiv::IsSurrogate(*in) &&
                 (std::find(std::begin(keep), std::end(keep), *in) != std::end(keep) ||
                  (font_set && XwcTextEscapement(font_set, &wc, 1) != 0))) {
        *out++ = *in;
      }
    }
    *out = 0;
    return text;
  }
  char* out = text;
  for (const char* in = text; *in; ++in) {
    const auto c = static_cast<unsigned char>(*in);
    if (c == '\t' || c == '\n' || c == 27 || (c >= 32 && c <= 127) || c >= 160) *out++ = *in;
  }
  *out = '\0';
  return text;
}

}  // extern "C"

// ---------------------------------------------------------------------------
// What the source tells its views

void kiv::text::SourceChanging(Widget w, KivTextPosition start, KivTextPosition) {
  if (w->core.being_destroyed) return;
  TextPart& ctx = Ctx(w);
  // The caret goes while the text under it is still the one it was drawn on.
  if (!ctx.replacing && ctx.batch_start_insertion < 0) {
    _KivTextPrepareToUpdate(w);
    ctx.batch_for_views = True;
  }
  PositionsBeforeChange(w, start);
}

void kiv::text::SourceChanged(Widget w, KivTextPosition start, KivTextPosition old_end,
                              KivTextPosition new_end) {
  if (w->core.being_destroyed) return;
  TextPart& ctx = Ctx(w);
  PositionChanged(w);
  if (ctx.replacing) return TakeChange(w, start, old_end, new_end, true);
  TakeOtherChange(w, start, old_end, new_end);
}

bool kiv::text::ViewIsEditing(Widget w) { return IsEditing(w); }

// Nobody's edit to wait for (the program changed the source): shown now.
void kiv::text::SourceSettled(Widget w) {
  if (w->core.being_destroyed || Ctx(w).redisplay_suspended) return;
  FinishViewBatch(w);
}

void kiv::text::SourceReloaded(Widget w, Widget source) {
  if (w->core.being_destroyed) return;
  HoldPositionReports(w);
  KivTextSetSource(w, source, 0);
  ReleasePositionReports(w, true);
}

bool kiv::text::ShowsEntities(Widget w, KivTextPosition left, KivTextPosition right) {
  const KivTextLineTable& lt = Ctx(w).line_table;
  return !w->core.being_destroyed && DrawsProperties(w) && lt.info && lt.lines > 0 &&
         right > lt.top && left < lt.info[lt.lines].position;
}

void kiv::text::EntitiesChanged(Widget w, KivTextPosition left, KivTextPosition right) {
  if (!ShowsEntities(w, left, right)) return;
  TextPart& ctx = Ctx(w);
  KivTextLineTable& lt = ctx.line_table;
  const bool in_batch = ctx.batch_start_insertion >= 0;
  if (!in_batch) {
    HoldPositionReports(w);
    _KivTextPrepareToUpdate(w);
  }
  // Widths past the change are the new entities' now.
  ForgetWidthsAfter(w, left);
  const int line = LineOf(w, std::max(left, lt.top));
  const int height = lt.info[line + 1].y - lt.info[line].y;
  const KivTextPosition laid_to = LayoutLines(w, lt.info[line].position, right, line);
  // The line from where the entities changed on, or all of it when it took
  // another height (its baseline moved).
  const bool same_height = lt.info[line + 1].y - lt.info[line].y == height;
  NeedsUpdating(w, same_height ? std::max(left, lt.info[line].position) : lt.info[line].position,
                std::max(laid_to, right));
  if (!in_batch) {
    _KivTextExecuteUpdate(w);
    SetScrollBars(w);
    ReleasePositionReports(w);
  }
}

// A widget whose source goes first has no text from then on, rather than a
// dangling source.  Nothing is drawn or measured here: the program may have
// destroyed the sink before.
void kiv::text::SourceGone(Widget w, Widget source) {
  TextPart& ctx = Ctx(w);
  if (ctx.view_source == source) ctx.view_source = nullptr;
  if (ctx.source != source) return;
  ctx.source = nullptr;
  ctx.text_length = 0;
  ctx.insertion_point = ctx.line_table.top = 0;
  ctx.selection.left = ctx.selection.right = 0;
  ctx.stale_count = 0;
  KivTextLineTable& lt = ctx.line_table;
  if (lt.info) std::memset(lt.info, 0, sizeof(KivTextLineTableEntry) * (lt.lines + 1));
  ResetPositions(w);
}
