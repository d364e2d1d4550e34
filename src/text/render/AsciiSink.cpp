// SPDX-License-Identifier: MIT
// AsciiSink: single-byte text in one X font.  Characters are measured one by
// one (tabs to the next pixel stop, control characters as a caret and a
// letter or a blank) and drawn in runs, one XDrawImageString per run; the
// insertion cursor is a small caret copied by exclusive-or.
#include <kiv/AsciiSinkP.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <X11/Xatom.h>

#include <algorithm>

#include "base/Graphics.h"
#include "init/Resources.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(AsciiSinkRec, ascii_sink.field)

XtResource resources[] = {
    KIV_RESOURCE(XtNfont, XtCFont, XtRFontStruct, sizeof(XFontStruct*), OFFSET(font), XtRString,
                 XtDefaultFont),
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

AsciiSinkClassRec asciiSinkClassRec = {
    .object_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&textSinkClassRec),
            .class_name = const_cast<char*>("AsciiSink"),
            .widget_size = sizeof(AsciiSinkRec),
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
    .ascii_sink_class = {.extension = nullptr},
};

WidgetClass asciiSinkObjectClass = reinterpret_cast<WidgetClass>(&asciiSinkClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Methods

constexpr int kRunSize = 5120;  // characters read and drawn per run at most
constexpr int kCursorWidth = 6, kCursorHeight = 3;
const unsigned char kCursorBits[] = {0x0c, 0x1e, 0x33};

AsciiSinkPart& Ascii(Widget w) { return reinterpret_cast<AsciiSinkObject>(w)->ascii_sink; }
TextSinkPart& Sink(Widget w) { return reinterpret_cast<TextSinkObject>(w)->text_sink; }
// The parent Text widget: its window, width and margins.
TextWidget TextOf(Widget w) { return reinterpret_cast<TextWidget>(XtParent(w)); }
bool HasText(Widget w) { return XtIsSubclass(XtParent(w), textWidgetClass); }

int LineHeight(Widget w) {
  const XFontStruct* font = Ascii(w).font;
  return font->ascent + font->descent;
}

// The metrics of c when the font has them and c exists in it, else null.
const XCharStruct* Glyph(const XFontStruct* font, unsigned c) {
  if (!font->per_char || c < font->min_char_or_byte2 || c > font->max_char_or_byte2) return nullptr;
  const XCharStruct* glyph = &font->per_char[c - font->min_char_or_byte2];
  bool missing = glyph->width == 0 && glyph->ascent == 0 && glyph->descent == 0 &&
                 glyph->lbearing == 0 && glyph->rbearing == 0;
  return missing ? nullptr : glyph;
}

// A character the font lacks is measured as the server draws it: as the
// font's default character, or as nothing when that is missing too.
int GlyphWidth(const XFontStruct* font, unsigned c) {
  if (!font->per_char) return font->min_bounds.width;
  if (const XCharStruct* glyph = Glyph(font, c)) return glyph->width;
  const XCharStruct* fallback = Glyph(font, font->default_char);
  return fallback ? fallback->width : 0;
}

// The width of character c whose left edge would be at pixel x.
int CharWidth(Widget w, unsigned char c, int x) {
  const XFontStruct* font = Ascii(w).font;
  if (c == '\n') return 0;
  if (c == '\t') {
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
  if (c < 32) {
    if (!Ascii(w).display_nonprinting) return GlyphWidth(font, ' ');
    return GlyphWidth(font, '^') + GlyphWidth(font, c + 64u);
  }
  return GlyphWidth(font, c);
}

// Reads the parent's source one run at a time.
class Reader {
 public:
  explicit Reader(Widget sink)
      : source_(HasText(sink) ? KivTextGetSource(XtParent(sink)) : nullptr) {}
  bool Valid() const { return source_ != nullptr; }
  KivTextPosition Length() const {
    return KivTextSourceScan(source_, 0, KivScanAll, KivScanRight, 1, True);
  }
  // The character at pos, which must be below the text length.
  unsigned char At(KivTextPosition pos) {
    if (pos < block_.firstPos || pos >= block_.firstPos + block_.length) {
      KivTextSourceRead(source_, pos, &block_, kRunSize);
      if (block_.length <= 0) return 0;
    }
    return static_cast<unsigned char>(block_.ptr[pos - block_.firstPos]);
  }
  Widget Source() const { return source_; }

 private:
  Widget source_;
  KivTextBlock block_{0, 0, nullptr, 0};
};

// Draws one run at x on the baseline y; returns its width, or 0 when the run
// was cut off at the right edge and the right margin shows the cut.
int PaintRun(Widget w, GC gc, int x, int y, const char* bytes, int count) {
  const AsciiSinkPart& sink = Ascii(w);
  int width = XTextWidth(sink.font, bytes, count);
  if (width <= -x) return width;
  TextWidget text = TextOf(w);
  Widget tw = XtParent(w);
  XDrawImageString(XtDisplay(tw), XtWindow(tw), gc, x, y, bytes, count);
  int right = text->text.margin.right;
  if (x + width > text->core.width && right != 0) {
    XFillRectangle(XtDisplay(tw), XtWindow(tw), sink.normgc, text->core.width - right,
                   y - sink.font->ascent, static_cast<unsigned>(right),
                   static_cast<unsigned>(LineHeight(w)));
    return 0;
  }
  return static_cast<Dimension>(width);
}

void MakeGCs(Widget w) {
  AsciiSinkPart& sink = Ascii(w);
  const TextSinkPart& colours = Sink(w);
  Widget parent = XtParent(w);
  XGCValues values;
  values.foreground = colours.foreground;
  values.background = colours.background;
  values.graphics_exposures = False;
  XtGCMask mask = GCForeground | GCBackground | GCGraphicsExposures;
  sink.normgc = kiv::GetTextGC(parent, mask, values, sink.font, false);
  values.foreground = colours.background;
  values.background = colours.foreground;
  sink.invgc = kiv::GetTextGC(parent, mask, values, sink.font, false);
  values.function = GXxor;
  values.foreground = colours.foreground ^ colours.background;
  values.background = 0;
  sink.xorgc = kiv::GetSharedGC(parent, mask | GCFunction, values);
}

void ReleaseGCs(Widget w) {
  AsciiSinkPart& sink = Ascii(w);
  Widget parent = XtParent(w);
  kiv::ReleaseGC(parent, sink.normgc);
  kiv::ReleaseGC(parent, sink.invgc);
  kiv::ReleaseGC(parent, sink.xorgc);
}

void SetNeedsRedisplay(Widget w) {
  if (HasText(w)) TextOf(w)->text.needs_redisplay = True;
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  AsciiSinkPart& sink = Ascii(new_w);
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
  AsciiSinkPart& sink = Ascii(w);
  if (sink.insert_cursor_on != None) XFreePixmap(XtDisplayOfObject(w), sink.insert_cursor_on);
  sink.insert_cursor_on = None;
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  const AsciiSinkPart& old_sink = Ascii(current);
  const AsciiSinkPart& sink = Ascii(new_w);
  if (old_sink.font != sink.font || Sink(current).background != Sink(new_w).background ||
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
  const AsciiSinkPart& sink = Ascii(w);
  if (!sink.echo || !HasText(w) || !XtIsRealized(XtParent(w))) return;
  Reader reader(w);
  if (!reader.Valid()) return;
  Widget tw = XtParent(w);
  GC gc = highlight ? sink.invgc : sink.normgc;
  GC fill = highlight ? sink.normgc : sink.invgc;
  const int ascent = sink.font->ascent;
  const int baseline = y + ascent;
  const int height = LineHeight(w);

  char buffer[kRunSize];
  int used = 0;
  int left = x;
  KivTextPosition pos = start;
  while (pos < end) {
    KivTextBlock block{};
    KivTextPosition next = KivTextSourceRead(reader.Source(), pos, &block, end - pos);
    if (block.length <= 0) break;
    for (int i = 0; i < block.length; ++i) {
      auto c = static_cast<unsigned char>(block.ptr[i]);
      if (c == '\n') continue;
      if (c == '\t') {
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
      bool shown_control = c < 32 && sink.display_nonprinting;
      if (used + (shown_control ? 2 : 1) > kRunSize) {
        left += PaintRun(w, gc, left, baseline, buffer, used);
        used = 0;
      }
      if (shown_control) {
        buffer[used++] = '^';
        buffer[used++] = static_cast<char>(c + 64);
      } else {
        buffer[used++] = c < 32 ? ' ' : static_cast<char>(c);
      }
    }
    pos = next;
  }
  if (used > 0) PaintRun(w, gc, left, baseline, buffer, used);
}

void GetCursorBounds(Widget w, XRectangle* rect) {
  const AsciiSinkPart& sink = Ascii(w);
  rect->width = kCursorWidth;
  rect->height = kCursorHeight;
  rect->x = static_cast<short>(sink.cursor_x - kCursorWidth / 2);
  rect->y = static_cast<short>(sink.cursor_y - kCursorHeight);
}

void InsertCursor(Widget w, Position x, Position y, KivTextInsertState state) {
  AsciiSinkPart& sink = Ascii(w);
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
    while (pos != end && pos < length) {
      unsigned char c = reader.At(pos);
      width += CharWidth(w, c, start_x + width);
      ++pos;
      if (c == '\n') break;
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
    int before = 0;
    KivTextPosition break_pos = -1;
    int break_width = 0;
    bool examined = false;
    unsigned char last = 0;
    while (used <= width && pos < length) {
      unsigned char c = reader.At(pos);
      examined = true;
      last = c;
      before = used;
      used += CharWidth(w, c, start_x + used);
      if ((c == ' ' || c == '\t') && used <= width) {
        break_pos = pos;
        break_width = used;
      }
      ++pos;
      if (c == '\n') break;
    }
    if (used > width && pos > start) {
      --pos;
      used = before;
      if (stop_at_word_break && break_pos >= 0) {
        pos = break_pos + 1;
        used = break_width;
      }
    }
    if (pos == length && (!examined || last != '\n')) pos = length + 1;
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
  const XFontStruct* font = Ascii(w).font;
  unsigned long figure_width = 0;
  Atom figure = XInternAtom(XtDisplayOfObject(w), "FIGURE_WIDTH", False);
  if (!XGetFontProperty(const_cast<XFontStruct*>(font), figure, &figure_width) ||
      figure_width == 0) {
    if (const XCharStruct* dollar = Glyph(font, '$'))
      figure_width = static_cast<unsigned long>(dollar->width);
    else
      figure_width = static_cast<unsigned long>(font->max_bounds.width);
  }
  TextSinkPart& sink = Sink(w);
  if (tab_count > sink.tab_count) {
    auto bytes = static_cast<Cardinal>(sizeof(short) * static_cast<unsigned>(tab_count));
    sink.tabs = reinterpret_cast<short*>(XtRealloc(reinterpret_cast<char*>(sink.tabs), bytes));
    sink.char_tabs =
        reinterpret_cast<short*>(XtRealloc(reinterpret_cast<char*>(sink.char_tabs), bytes));
  }
  for (int i = 0; i < tab_count; ++i) {
    sink.tabs[i] = static_cast<short>(static_cast<long>(figure_width) * columns[i]);
    sink.char_tabs[i] = columns[i];
  }
  sink.tab_count = tab_count;
  if (HasText(w)) {
    TextWidget text = TextOf(w);
    text->text.needs_redisplay = True;
    _KivTextBuildLineTable(XtParent(w), text->text.line_table.top, True);
  }
}

}  // namespace
