// SPDX-License-Identifier: MIT
// MultiSink: wide-character text in an X font set.  Characters are measured
// one by one (tabs to the next pixel stop, characters the font set cannot
// draw as "@" or a blank) and drawn in runs with XwcDrawImageString; a
// surrogate pair is one character.  The insertion cursor is AsciiSink's
// caret, copied by exclusive-or.
#include <kiv/InputMethod.h>
#include <kiv/MultiSinkP.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <X11/Xatom.h>

#include <algorithm>

#include "base/Graphics.h"
#include "init/Resources.h"
#include "text/model/Surrogates.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(MultiSinkRec, multi_sink.field)

XtResource resources[] = {
    KIV_RESOURCE(XtNfontSet, XtCFontSet, XtRFontSet, sizeof(XFontSet), OFFSET(fontset), XtRString,
                 XtDefaultFontSet),
    KIV_RESOURCE(XtNecho, XtCOutput, XtRBoolean, sizeof(Boolean), OFFSET(echo), XtRImmediate, True),
    KIV_RESOURCE(XtNdisplayNonprinting, XtCOutput, XtRBoolean, sizeof(Boolean),
                 OFFSET(display_nonprinting), XtRImmediate, True),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void Initialize(Widget, Widget, ArgList, Cardinal*);
void Destroy(Widget);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
void DisplayText(Widget, Position, Position, KivTextPosition, KivTextPosition, Boolean);
void InsertCursor(Widget, Position, Position, KivTextInsertState);
void FindPosition(Widget, KivTextPosition, int, int, Boolean, KivTextPosition*, int*, int*);
void FindDistance(Widget, KivTextPosition, int, KivTextPosition, int*, KivTextPosition*, int*);
void Resolve(Widget, KivTextPosition, int, int, KivTextPosition*);
int MaxLines(Widget, Dimension);
int MaxHeight(Widget, int);
void SetTabs(Widget, int, short*);
void GetCursorBounds(Widget, XRectangle*);

}  // namespace

extern "C" {

MultiSinkClassRec multiSinkClassRec = {
    .object_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&textSinkClassRec),
            .class_name = const_cast<char*>("MultiSink"),
            .widget_size = sizeof(MultiSinkRec),
            .class_initialize = nullptr,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .obj1 = nullptr,
            .obj2 = nullptr,
            .obj3 = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .obj4 = False,
            .obj5 = False,
            .obj6 = False,
            .obj7 = False,
            .destroy = Destroy,
            .obj8 = nullptr,
            .obj9 = nullptr,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .obj10 = nullptr,
            .get_values_hook = nullptr,
            .obj11 = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .obj12 = nullptr,
            .obj13 = nullptr,
            .obj14 = nullptr,
            .extension = nullptr,
        },
    .text_sink_class =
        {
            .display_text = DisplayText,
            .insert_cursor = InsertCursor,
            .clear_to_background = XtInheritClearToBackground,
            .find_position = FindPosition,
            .find_distance = FindDistance,
            .resolve = Resolve,
            .max_lines = MaxLines,
            .max_height = MaxHeight,
            .set_tabs = SetTabs,
            .get_cursor_bounds = GetCursorBounds,
        },
    .multi_sink_class = {.extension = nullptr},
};

WidgetClass multiSinkObjectClass = reinterpret_cast<WidgetClass>(&multiSinkClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Methods

constexpr int kRunSize = 5120;  // characters drawn per run at most
constexpr int kCursorWidth = 6, kCursorHeight = 3;
const unsigned char kCursorBits[] = {0x0c, 0x1e, 0x33};

MultiSinkPart& Multi(Widget w) { return reinterpret_cast<MultiSinkObject>(w)->multi_sink; }
TextSinkPart& Sink(Widget w) { return reinterpret_cast<TextSinkObject>(w)->text_sink; }
TextWidget TextOf(Widget w) { return reinterpret_cast<TextWidget>(XtParent(w)); }
bool HasText(Widget w) { return XtIsSubclass(XtParent(w), textWidgetClass); }

const XRectangle& LogicalExtent(Widget w) {
  return XExtentsOfFontSet(Multi(w).fontset)->max_logical_extent;
}
int LineHeight(Widget w) { return LogicalExtent(w).height; }
int Ascent(Widget w) { return std::abs(LogicalExtent(w).y); }

int Escapement(Widget w, wchar_t c) { return XwcTextEscapement(Multi(w).fontset, &c, 1); }

// The character drawn for c: c itself, or "@" or a blank when the font set
// has nothing to draw it with.
wchar_t Shown(Widget w, wchar_t c) {
  if (Escapement(w, c) != 0) return c;
  return Multi(w).display_nonprinting ? L'@' : L' ';
}

// The width of character c whose left edge would be at pixel x.
int CharWidth(Widget w, wchar_t c, int x) {
  if (c == static_cast<wchar_t>(_Kiv_atowc('\n'))) return 0;
  if (c == static_cast<wchar_t>(_Kiv_atowc('\t'))) {
    if (!HasText(w)) return 0;
    TextWidget text = TextOf(w);
    int width = text->core.width;
    int rel = x - text->text.margin.left;
    if (rel >= width) return 0;
    const TextSinkPart& sink = Sink(w);
    for (int i = 0; i < sink.tab_count; ++i)
      if (sink.tabs[i] > rel) return sink.tabs[i] < width ? sink.tabs[i] - rel : 0;
    return 0;
  }
  return Escapement(w, Shown(w, c));
}

// Reads the parent's wide source a character at a time: a surrogate pair
// comes as its one character, two positions long.
class Reader {
 public:
  explicit Reader(Widget sink)
      : source_(HasText(sink) ? KivTextGetSource(XtParent(sink)) : nullptr) {}
  bool Valid() const { return source_ != nullptr; }
  KivTextPosition Length() const {
    return KivTextSourceScan(source_, 0, KivScanAll, KivScanRight, 1, True);
  }
  // The character at pos (below the length); *units is 1 or 2.
  wchar_t At(KivTextPosition pos, KivTextPosition length, int* units) {
    std::uint32_t unit = Unit(pos);
    *units = 1;
    if (kiv::IsHighSurrogate(unit) && pos + 1 < length) {
      std::uint32_t low = Unit(pos + 1);
      if (kiv::IsLowSurrogate(low)) {
        *units = 2;
        return static_cast<wchar_t>(kiv::CombineSurrogates(unit, low));
      }
    }
    return static_cast<wchar_t>(unit);
  }

 private:
  std::uint32_t Unit(KivTextPosition pos) {
    if (pos < block_.firstPos || pos >= block_.firstPos + block_.length) {
      KivTextSourceRead(source_, pos, &block_, kRunSize);
      if (block_.length <= 0) return 0;
    }
    return reinterpret_cast<const KivWideChar*>(block_.ptr)[pos - block_.firstPos];
  }
  Widget source_;
  KivTextBlock block_{0, 0, nullptr, 0};
};

// Draws one run at x on the baseline y; returns its width, or 0 when the run
// was cut off at the right edge and the right margin shows the cut.
int PaintRun(Widget w, GC gc, int x, int y, const wchar_t* chars, int count) {
  const MultiSinkPart& sink = Multi(w);
  int width = XwcTextEscapement(sink.fontset, chars, count);
  if (width <= -x) return width;
  TextWidget text = TextOf(w);
  Widget tw = XtParent(w);
  XwcDrawImageString(XtDisplay(tw), XtWindow(tw), sink.fontset, gc, x, y, chars, count);
  int right = text->text.margin.right;
  if (x + width > text->core.width && right != 0) {
    XFillRectangle(XtDisplay(tw), XtWindow(tw), sink.normgc, text->core.width - right,
                   y - Ascent(w), static_cast<unsigned>(right),
                   static_cast<unsigned>(LineHeight(w)));
    return 0;
  }
  return width;
}

void MakeGCs(Widget w) {
  MultiSinkPart& sink = Multi(w);
  const TextSinkPart& colours = Sink(w);
  Widget parent = XtParent(w);
  XGCValues values;
  values.foreground = colours.foreground;
  values.background = colours.background;
  values.graphics_exposures = False;
  XtGCMask mask = GCForeground | GCBackground | GCGraphicsExposures;
  sink.normgc = kiv::GetTextGC(parent, mask, values, nullptr, true);
  values.foreground = colours.background;
  values.background = colours.foreground;
  sink.invgc = kiv::GetTextGC(parent, mask, values, nullptr, true);
  values.function = GXxor;
  values.foreground = colours.foreground ^ colours.background;
  values.background = 0;
  sink.xorgc = kiv::GetTextGC(parent, mask | GCFunction, values, nullptr, true);
}

void ReleaseGCs(Widget w) {
  MultiSinkPart& sink = Multi(w);
  Widget parent = XtParent(w);
  kiv::ReleaseGC(parent, sink.normgc);
  kiv::ReleaseGC(parent, sink.invgc);
  kiv::ReleaseGC(parent, sink.xorgc);
}

void SetNeedsRedisplay(Widget w) {
  if (HasText(w)) TextOf(w)->text.needs_redisplay = True;
}

// The width of one figure in the font set's first font, for tab stops.
unsigned long FigureWidth(Widget w) {
  XFontStruct** fonts = nullptr;
  char** names = nullptr;
  if (XFontsOfFontSet(Multi(w).fontset, &fonts, &names) < 1) return 0;
  XFontStruct* font = fonts[0];
  unsigned long width = 0;
  Atom figure = XInternAtom(XtDisplayOfObject(w), "FIGURE_WIDTH", False);
  if (XGetFontProperty(font, figure, &width) && width != 0) return width;
  if (font->per_char && '$' >= font->min_char_or_byte2 && '$' <= font->max_char_or_byte2) {
    const XCharStruct& dollar = font->per_char['$' - font->min_char_or_byte2];
    if (dollar.width != 0) return static_cast<unsigned long>(dollar.width);
  }
  return static_cast<unsigned long>(font->max_bounds.width);
}

void StoreTabs(Widget w, int tab_count, const short* columns) {
  unsigned long figure_width = FigureWidth(w);
  TextSinkPart& sink = Sink(w);
  if (tab_count > sink.tab_count) {
    auto bytes = static_cast<Cardinal>(sizeof(short) * static_cast<unsigned>(tab_count));
    sink.tabs = reinterpret_cast<short*>(XtRealloc(reinterpret_cast<char*>(sink.tabs), bytes));
    sink.char_tabs =
        reinterpret_cast<short*>(XtRealloc(reinterpret_cast<char*>(sink.char_tabs), bytes));
  }
  for (int i = 0; i < tab_count; ++i) {
    short column = columns[i];
    sink.tabs[i] = static_cast<short>(static_cast<long>(figure_width) * column);
    sink.char_tabs[i] = column;
  }
  sink.tab_count = tab_count;
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  MultiSinkPart& sink = Multi(new_w);
  MakeGCs(new_w);
  Screen* screen = XtScreenOfObject(new_w);
  sink.insert_cursor_on = XCreateBitmapFromData(DisplayOfScreen(screen), RootWindowOfScreen(screen),
                                                reinterpret_cast<const char*>(kCursorBits),
                                                kCursorWidth, kCursorHeight);
  sink.laststate = KivInsertOff;
  sink.cursor_x = sink.cursor_y = 0;
}

void Destroy(Widget w) {
  ReleaseGCs(w);
  MultiSinkPart& sink = Multi(w);
  if (sink.insert_cursor_on != None) XFreePixmap(XtDisplayOfObject(w), sink.insert_cursor_on);
  sink.insert_cursor_on = None;
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  const MultiSinkPart& old_sink = Multi(current);
  const MultiSinkPart& sink = Multi(new_w);
  if (old_sink.fontset != sink.fontset) {
    SetNeedsRedisplay(new_w);
    // The same columns, measured with the new font set.
    TextSinkPart& tabs = Sink(new_w);
    StoreTabs(new_w, tabs.tab_count, tabs.char_tabs);
  }
  if (Sink(current).background != Sink(new_w).background ||
      Sink(current).foreground != Sink(new_w).foreground) {
    ReleaseGCs(new_w);
    MakeGCs(new_w);
    SetNeedsRedisplay(new_w);
  } else if (old_sink.echo != sink.echo ||
             old_sink.display_nonprinting != sink.display_nonprinting) {
    SetNeedsRedisplay(new_w);
  }
  return False;
}

void DisplayText(Widget w, Position x, Position y, KivTextPosition start, KivTextPosition end,
                 Boolean highlight) {
  const MultiSinkPart& sink = Multi(w);
  if (!sink.echo || !HasText(w) || !XtIsRealized(XtParent(w))) return;
  Reader reader(w);
  if (!reader.Valid()) return;
  Widget tw = XtParent(w);
  GC gc = highlight ? sink.invgc : sink.normgc;
  GC fill = highlight ? sink.normgc : sink.invgc;
  const int ascent = Ascent(w);
  const int baseline = y + ascent;
  const int height = LineHeight(w);
  const KivTextPosition length = std::min(end, reader.Length());
  wchar_t buffer[kRunSize];
  int used = 0;
  int left = x;
  for (KivTextPosition pos = start; pos < length;) {
    int units = 1;
    wchar_t c = reader.At(pos, length, &units);
    pos += units;
    if (c == static_cast<wchar_t>(_Kiv_atowc('\n'))) continue;
    if (c == static_cast<wchar_t>(_Kiv_atowc('\t'))) {
      if (used > 0) {
        int painted = PaintRun(w, gc, left, baseline, buffer, used);
        if (painted == 0) return;
        left += painted;
        used = 0;
      }
      int tab = CharWidth(w, c, left);
      if (tab > 0)
        XFillRectangle(XtDisplay(tw), XtWindow(tw), fill, left, baseline - ascent,
                       static_cast<unsigned>(tab), static_cast<unsigned>(height));
      left += tab;
      continue;
    }
    if (used == kRunSize) {
      left += PaintRun(w, gc, left, baseline, buffer, used);
      used = 0;
    }
    buffer[used++] = Shown(w, c);
  }
  if (used > 0) PaintRun(w, gc, left, baseline, buffer, used);
}

void GetCursorBounds(Widget w, XRectangle* rect) {
  const MultiSinkPart& sink = Multi(w);
  rect->width = kCursorWidth;
  rect->height = kCursorHeight;
  rect->x = static_cast<short>(sink.cursor_x - kCursorWidth / 2);
  rect->y = static_cast<short>(sink.cursor_y - kCursorHeight);
}

void InsertCursor(Widget w, Position x, Position y, KivTextInsertState state) {
  MultiSinkPart& sink = Multi(w);
  sink.cursor_x = x;
  sink.cursor_y = y;
  XRectangle rect;
  GetCursorBounds(w, &rect);
  Widget tw = XtParent(w);
  if (state != sink.laststate && XtIsWidget(tw) && XtIsRealized(tw))
    XCopyPlane(XtDisplay(tw), sink.insert_cursor_on, XtWindow(tw), sink.xorgc, 0, 0, rect.width,
               rect.height, rect.x, rect.y, 1);
  sink.laststate = state;
}

void FindDistance(Widget w, KivTextPosition start, int start_x, KivTextPosition end,
                  int* result_width, KivTextPosition* result_pos, int* result_height) {
  Reader reader(w);
  int width = 0;
  KivTextPosition pos = start;
  if (reader.Valid()) {
    const KivTextPosition length = reader.Length();
    while (pos < end && pos < length) {
      int units = 1;
      wchar_t c = reader.At(pos, length, &units);
      width += CharWidth(w, c, start_x + width);
      pos += units;
      if (c == static_cast<wchar_t>(_Kiv_atowc('\n'))) break;
    }
  }
  *result_width = width;
  *result_pos = pos;
  *result_height = LineHeight(w);
}

void FindPosition(Widget w, KivTextPosition start, int start_x, int width,
                  Boolean stop_at_word_break, KivTextPosition* result_pos, int* result_width,
                  int* result_height) {
  Reader reader(w);
  KivTextPosition pos = start;
  int used = 0;
  if (reader.Valid()) {
    const KivTextPosition length = reader.Length();
    const wchar_t newline = _Kiv_atowc('\n'), space = _Kiv_atowc(' '), tab = _Kiv_atowc('\t');
    int before = 0, units = 1;
    KivTextPosition break_pos = -1, last_start = start;
    int break_width = 0;
    bool examined = false;
    wchar_t last = 0;
    while (used <= width && pos < length) {
      wchar_t c = reader.At(pos, length, &units);
      examined = true;
      last = c;
      before = used;
      last_start = pos;
      used += CharWidth(w, c, start_x + used);
      if ((c == space || c == tab) && used <= width) {
        break_pos = pos;
        break_width = used;
      }
      pos += units;
      if (c == newline) break;
    }
    if (used > width && pos > start) {
      pos = last_start;  // the whole character that did not fit, pair or not
      used = before;
      if (stop_at_word_break && break_pos >= 0) {
        pos = break_pos + 1;
        used = break_width;
      }
    }
    if (pos == length && (!examined || last != newline)) pos = length + 1;
  }
  *result_pos = pos;
  *result_width = used;
  *result_height = LineHeight(w);
}

void Resolve(Widget w, KivTextPosition position, int start_x, int width,
             KivTextPosition* result_pos) {
  KivTextPosition pos;
  int result_width, result_height;
  FindPosition(w, position, start_x, width, False, &pos, &result_width, &result_height);
  Reader reader(w);
  if (reader.Valid()) pos = std::min(pos, reader.Length());
  *result_pos = pos;
}

int MaxLines(Widget w, Dimension height) { return height / LineHeight(w); }

int MaxHeight(Widget w, int lines) { return lines * LineHeight(w); }

void SetTabs(Widget w, int tab_count, short* columns) {
  StoreTabs(w, tab_count, columns);
  SetNeedsRedisplay(w);
}

}  // namespace

extern "C" Boolean _KivMultiSinkPosToXY(Widget w, KivTextPosition pos, Position* x, Position* y) {
  Boolean shown = _KivTextPosToXY(w, pos, x, y);
  auto* text = reinterpret_cast<TextWidget>(w);
  if (text->text.sink && XtIsSubclass(text->text.sink, multiSinkObjectClass))
    *y = static_cast<Position>(*y + Ascent(text->text.sink));
  return shown;
}
