// SPDX-License-Identifier: MIT
// What AsciiSink and MultiSink do alike: the parent Text widget and its tab
// stops, the three GCs, the insertion caret, the cut at the right margin, a
// cached reader of the source, and the walks that measure a line.  Each sink
// keeps only what depends on its character unit and its font.
#pragma once

#include <kiv/TextP.h>
#include <kiv/TextSinkP.h>
#include <kiv/TextSrc.h>

#include <algorithm>
#include <string>

#include "base/Faces.h"
#include "base/Graphics.h"

namespace kiv::sink {

constexpr int kRunSize = 5120;  // characters read and drawn per run at most
constexpr int kCursorWidth = 6, kCursorHeight = 3;
inline const unsigned char kCursorBits[] = {0x0c, 0x1e, 0x33};

inline TextSinkPart& Sink(Widget w) { return reinterpret_cast<TextSinkObject>(w)->text_sink; }
// The parent Text widget: its window, width and margins.
inline TextWidget TextOf(Widget w) { return reinterpret_cast<TextWidget>(XtParent(w)); }
inline bool HasText(Widget w) { return XtIsSubclass(XtParent(w), textWidgetClass); }

inline void SetNeedsRedisplay(Widget w) {
  if (HasText(w)) TextOf(w)->text.needs_redisplay = True;
}

// The width of a tab whose left edge would be at pixel x: up to the next
// stop, or nothing past the last stop or the widget's width.
inline int TabWidth(Widget w, int x) {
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

// Stores the tab stops at the given columns, each figure_width pixels wide.
inline void StoreTabs(Widget w, int tab_count, const short* columns, unsigned long figure_width) {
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

// The normal, inverse and exclusive-or GCs in the sink's colours.  A sink in
// one font has them draw in it and shares its caret GC read-only; a font-set
// sink draws through the font set, so its GCs carry no font.
template <class Part>
void MakeGCs(Widget w, Part& part, const XFontStruct* font, bool fontset) {
  const TextSinkPart& colours = Sink(w);
  Widget parent = XtParent(w);
  XGCValues values;
  values.foreground = colours.foreground;
  values.background = colours.background;
  values.graphics_exposures = False;
  XtGCMask mask = GCForeground | GCBackground | GCGraphicsExposures;
  part.normgc = GetTextGC(parent, mask, values, font, fontset);
  values.foreground = colours.background;
  values.background = colours.foreground;
  part.invgc = GetTextGC(parent, mask, values, font, fontset);
  values.function = GXxor;
  values.foreground = colours.foreground ^ colours.background;
  values.background = 0;
  part.xorgc = fontset ? GetTextGC(parent, mask | GCFunction, values, nullptr, true)
                       : GetSharedGC(parent, mask | GCFunction, values);
}

template <class Part>
void ReleaseGCs(Widget w, Part& part) {
  Widget parent = XtParent(w);
  ReleaseGC(parent, part.normgc);
  ReleaseGC(parent, part.invgc);
  ReleaseGC(parent, part.xorgc);
}

// Makes the GCs and the caret bitmap of a new sink.
template <class Part>
void InitializeSink(Widget w, Part& part, const XFontStruct* font, bool fontset) {
  MakeGCs(w, part, font, fontset);
  Screen* screen = XtScreenOfObject(w);
  part.insert_cursor_on = XCreateBitmapFromData(DisplayOfScreen(screen), RootWindowOfScreen(screen),
                                                reinterpret_cast<const char*>(kCursorBits),
                                                kCursorWidth, kCursorHeight);
  part.laststate = KivInsertOff;
  part.cursor_x = part.cursor_y = 0;
}

template <class Part>
void DestroySink(Widget w, Part& part) {
  ReleaseGCs(w, part);
  if (part.insert_cursor_on != None) XFreePixmap(XtDisplayOfObject(w), part.insert_cursor_on);
  part.insert_cursor_on = None;
}

// The caret's rectangle: centred on the cursor point, above it.
template <class Part>
void CursorBounds(const Part& part, XRectangle* rect) {
  rect->width = kCursorWidth;
  rect->height = kCursorHeight;
  rect->x = static_cast<short>(part.cursor_x - kCursorWidth / 2);
  rect->y = static_cast<short>(part.cursor_y - kCursorHeight);
}

// Moves the caret to (x, y) and flips it by exclusive-or when its state
// changes and the parent has a window.
template <class Part>
void MoveCursor(Widget w, Part& part, Position x, Position y, KivTextInsertState state) {
  part.cursor_x = x;
  part.cursor_y = y;
  XRectangle rect;
  CursorBounds(part, &rect);
  Widget tw = XtParent(w);
  if (state != part.laststate && XtIsWidget(tw) && XtIsRealized(tw))
    XCopyPlane(XtDisplay(tw), part.insert_cursor_on, XtWindow(tw), part.xorgc, 0, 0, rect.width,
               rect.height, rect.x, rect.y, 1);
  part.laststate = state;
}

// How one run of characters is drawn: its GC, the GC of its background (and
// of its tabs), its colour (for faces), the line it is on, its baseline,
// and the lines drawn over it.  `image` draws characters and background in
// one request, when the font fills the line exactly.
struct RunLook {
  GC gc, fill;
  Pixel ink;
  int top, height, baseline;
  bool image;
  unsigned long flags;       // KivTextPropertyUnderline, KivTextPropertyOverstrike
  int underline, thickness;  // below the baseline; the width of the lines
  int strike;                // above the baseline
};

// A run in the sink's own font on a line of its own height.
inline RunLook PlainLook(GC gc, GC fill, Pixel ink, int top, int ascent, int height) {
  return RunLook{gc, fill, ink, top, height, top + ascent, true, 0, 0, 0, 0};
}

// The background of a run that is not drawn as an image: from x over width.
inline void FillRun(Widget w, const RunLook& look, int x, int width) {
  Widget tw = XtParent(w);
  XFillRectangle(XtDisplay(tw), XtWindow(tw), look.fill, x, look.top, static_cast<unsigned>(width),
                 static_cast<unsigned>(look.height));
}

// The underline and the line through a run drawn at x over width.
inline void Decorate(Widget w, const RunLook& look, int x, int width) {
  if (!(look.flags & (KivTextPropertyUnderline | KivTextPropertyOverstrike)) || width <= 0) return;
  Widget tw = XtParent(w);
  const auto thickness = static_cast<unsigned>(std::max(look.thickness, 1));
  if (look.flags & KivTextPropertyUnderline)
    XFillRectangle(XtDisplay(tw), XtWindow(tw), look.gc, x, look.baseline + look.underline,
                   static_cast<unsigned>(width), thickness);
  if (look.flags & KivTextPropertyOverstrike)
    XFillRectangle(XtDisplay(tw), XtWindow(tw), look.gc, x, look.baseline - look.strike,
                   static_cast<unsigned>(width), thickness);
}

// After a run of the given width was drawn at x on the baseline y: when it
// ran past the right edge and there is a right margin, paints the margin over
// the cut and returns true.
inline bool CutAtRightMargin(Widget w, GC normgc, int x, int y, int width, int ascent, int height) {
  TextWidget text = TextOf(w);
  int right = text->text.margin.right;
  if (x + width > text->core.width && right != 0) {
    Widget tw = XtParent(w);
    XFillRectangle(XtDisplay(tw), XtWindow(tw), normgc, text->core.width - right, y - ascent,
                   static_cast<unsigned>(right), static_cast<unsigned>(height));
    return true;
  }
  return false;
}

// Fills the space of a tab at left on the line whose top is top; returns
// the tab's width.
inline int FillTab(Widget w, GC fill, int left, int top, int height) {
  int tab = TabWidth(w, left);
  if (tab > 0) {
    Widget tw = XtParent(w);
    XFillRectangle(XtDisplay(tw), XtWindow(tw), fill, left, top, static_cast<unsigned>(tab),
                   static_cast<unsigned>(height));
  }
  return tab;
}

// Draws the run gathered so far with paint(left, buffer, used) and moves
// left past it.  False when the run was cut at the right margin and the
// line is done.
template <typename Char, class Paint>
bool FlushRun(Paint paint, const Char* buffer, int& used, int& left) {
  if (used == 0) return true;
  const int painted = paint(left, buffer, used);
  if (painted == 0) return false;
  left += painted;
  used = 0;
  return true;
}

// At a tab while drawing: draws the run gathered so far, then fills the
// tab's space.  False when the line is done (FlushRun).
template <typename Char, class Paint>
bool PaintTab(Widget w, Paint paint, GC fill, const Char* buffer, int& used, int& left, int top,
              int height) {
  if (!FlushRun(paint, buffer, used, left)) return false;
  left += FillTab(w, fill, left, top, height);
  return true;
}

// Reads the parent's source one unit at a time, a run of units cached.
template <typename Unit>
class UnitReader {
 public:
  explicit UnitReader(Widget sink)
      : source_(HasText(sink) ? KivTextGetSource(XtParent(sink)) : nullptr) {}
  bool Valid() const { return source_ != nullptr; }
  KivTextPosition Length() const {
    return KivTextSourceScan(source_, 0, KivScanAll, KivScanRight, 1, True);
  }
  // The unit at pos, which must be below the text length; 0 when unread.
  Unit UnitAt(KivTextPosition pos) {
    if (pos < block_.firstPos || pos >= block_.firstPos + block_.length) {
      KivTextSourceRead(source_, pos, &block_, kRunSize);
      if (block_.length <= 0) return 0;
    }
    return reinterpret_cast<const Unit*>(block_.ptr)[pos - block_.firstPos];
  }
  Widget Source() const { return source_; }

 private:
  Widget source_;
  KivTextBlock block_{0, 0, nullptr, 0};
};

// The characters a line walk stops or breaks at, in the sink's character type.
template <typename Char>
struct Breaks {
  Char newline, space, tab;
};

// The width from start to end (or to the end of the line or text), for a
// sink whose reader yields At(pos, length, &units) characters and whose
// width_of(c, x, pos) measures the one at pos.  until_equal walks until pos equals end, as a
// sink of one unit per character does; otherwise it stops at or past end.
template <class Reader, typename Char, class Width>
void FindDistanceIn(Reader& reader, KivTextPosition start, int start_x, KivTextPosition end,
                    bool until_equal, Char newline, Width width_of, int* result_width,
                    KivTextPosition* result_pos) {
  int width = 0;
  KivTextPosition pos = start;
  if (reader.Valid()) {
    const KivTextPosition length = reader.Length();
    while ((until_equal ? pos != end : pos < end) && pos < length) {
      int units = 1;
      Char c = reader.At(pos, length, &units);
      width += width_of(c, start_x + width, pos);
      pos += units;
      if (c == newline) break;
    }
  }
  *result_width = width;
  *result_pos = pos;
}

// The last position from start whose characters fit in width pixels, and
// their width; with stop_at_word_break, the position after the last blank
// that fits.  Past the end of text without a final newline, length + 1.
template <class Reader, typename Char, class Width>
void FindPositionIn(Reader& reader, KivTextPosition start, int start_x, int width,
                    bool stop_at_word_break, Breaks<Char> breaks, Width width_of,
                    KivTextPosition* result_pos, int* result_width) {
  KivTextPosition pos = start;
  int used = 0;
  if (reader.Valid()) {
    const KivTextPosition length = reader.Length();
    int before = 0, units = 1;
    KivTextPosition break_pos = -1, last_start = start;
    int break_width = 0;
    bool examined = false;
    Char last = 0;
    while (used <= width && pos < length) {
      Char c = reader.At(pos, length, &units);
      examined = true;
      last = c;
      before = used;
      last_start = pos;
      used += width_of(c, start_x + used, pos);
      if ((c == breaks.space || c == breaks.tab) && used <= width) {
        break_pos = pos;
        break_width = used;
      }
      pos += units;
      if (c == breaks.newline) break;
    }
    if (used > width && pos > start) {
      pos = last_start;  // the whole character that did not fit
      used = before;
      if (stop_at_word_break && break_pos >= 0) {
        pos = break_pos + 1;
        used = break_width;
      }
    }
    if (pos == length && (!examined || last != breaks.newline)) pos = length + 1;
  }
  *result_pos = pos;
  *result_width = used;
}

// ---------------------------------------------------------------------------
// Antialiased text, for a sink whose "faceName" gave it a face

// The width of character c whose left edge would be at pixel x.  With
// `caret_controls` a control character is a caret and a letter (or a blank),
// as in a single-byte sink.
inline int FaceCharWidth(Widget w, Face* face, char32_t c, int x, bool caret_controls,
                         bool display_nonprinting) {
  if (c == '\n') return 0;
  if (c == '\t') return TabWidth(w, x);
  if (caret_controls && c < 32) {
    if (!display_nonprinting) return CharAdvance(face, ' ');
    return CharAdvance(face, '^') + CharAdvance(face, c + 64);
  }
  return CharAdvance(face, c);
}

// Draws characters of one line from x in one face and look: each run on the
// background of its look (the fill of XDrawImageString), tabs filled,
// control characters as the single-byte sinks show them with
// `caret_controls`, and the cut at the right margin as in the core
// drawing.  Returns how far x got, or -1 when the line was cut there.
template <class Part>
int DisplayFaceRun(Widget w, const Part& part, FacePainter& painter, Face* face,
                   const RunLook& look, int x, std::u32string_view text, bool caret_controls) {
  Widget tw = XtParent(w);
  const int window_width = tw->core.width;
  const XftColor color = FaceColor(tw, look.ink);
  const int ascent = look.baseline - look.top;

  auto paint = [&](int at, const char32_t* chars, int count) {
    std::u32string_view run(chars, static_cast<size_t>(count));
    const int width = TextAdvance(face, run);
    if (width <= -at) return width;
    const int from = std::max(at, 0), to = std::min(at + width, window_width);
    if (to > from) FillRun(w, look, from, to - from);
    painter.Draw(face, color, at, look.baseline, run, window_width);
    Decorate(w, look, at, width);
    if (CutAtRightMargin(w, part.normgc, at, look.baseline, width, ascent, look.height)) return 0;
    return width;
  };
  char32_t buffer[kRunSize];
  int used = 0;
  int left = x;
  for (char32_t c : text) {
    if (c == '\n') continue;
    if (c == '\t') {
      if (!PaintTab(w, paint, look.fill, buffer, used, left, look.top, look.height)) return -1;
      continue;
    }
    const bool shown_control = caret_controls && c < 32 && part.display_nonprinting;
    if (used + (shown_control ? 2 : 1) > kRunSize) {
      left += paint(left, buffer, used);
      used = 0;
    }
    if (shown_control) {
      buffer[used++] = '^';
      buffer[used++] = c + 64;
    } else {
      buffer[used++] = caret_controls && c < 32 ? ' ' : c;
    }
  }
  if (used > 0) {
    const int painted = paint(left, buffer, used);
    if (painted == 0) return -1;
    left += painted;
  }
  return left;
}

// The characters of one line in the sink's own face, from x, the line's
// top at y.
template <class Part>
void DisplayFaceText(Widget w, const Part& part, int x, int y, std::u32string_view text,
                     bool highlight, bool caret_controls) {
  Widget tw = XtParent(w);
  FacePainter painter(tw, XtWindow(tw));
  const TextSinkPart& colours = Sink(w);
  const RunLook look =
      PlainLook(highlight ? part.invgc : part.normgc, highlight ? part.normgc : part.invgc,
                highlight ? colours.background : colours.foreground, y, FaceAscent(part.face),
                FaceHeight(part.face));
  DisplayFaceRun(w, part, painter, part.face, look, x, text, caret_controls);
}

// The width of one figure in a face, for tab stops.
inline unsigned long FaceFigureWidth(Face* face) {
  return static_cast<unsigned long>(CharAdvance(face, '0'));
}

// Resolve: the position find_position gives, at most the text length.
template <class Find>
void ResolveWith(Widget w, Find find_position, KivTextPosition position, int start_x, int width,
                 KivTextPosition* result_pos) {
  KivTextPosition pos;
  int result_width, result_height;
  find_position(w, position, start_x, width, False, &pos, &result_width, &result_height);
  UnitReader<char> reader(w);
  if (reader.Valid()) pos = std::min(pos, reader.Length());
  *result_pos = pos;
}

}  // namespace kiv::sink
