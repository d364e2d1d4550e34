// SPDX-License-Identifier: MIT
// A sink's property list as it draws it: one style per property (its font,
// colours, flags, metrics and GCs), resolved against the sink's own font
// when the list is installed, and the walk that tells the style of each
// position of the text from the source's entities.
//
// Style 0 is the look of the text no entity of the list covers: the sink's
// own, or that of the property named "default"; every other property takes
// what it leaves unset from style 0.
#pragma once

#include <kiv/TextSinkP.h>

#include <string_view>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/Faces.h"
#include "text/model/Entities.h"
#include "text/render/SinkCommon.h"

namespace kiv::sink {

// What the sink itself draws in: a core font, a font set, or a face.
struct SinkFonts {
  const XFontStruct* font = nullptr;
  XFontSet fontset = nullptr;
  Face* face = nullptr;
  int face_size = 0;  // "faceSize"
};

struct Style {
  const XFontStruct* font = nullptr;
  XFontSet fontset = nullptr;
  Face* face = nullptr;
  bool own_face = false;  // a reference of the style's own
  Pixel foreground = 0, background = 0;
  unsigned long flags = 0;  // the KivTextProperty... flags that are on
  int ascent = 0, descent = 0;
  int shift = 0;  // of the baseline: down for subscript, up (negative) for superscript
  int underline = 1, thickness = 1, strike = 1;
  GC normal = nullptr, inverse = nullptr;  // foreground on background, and the reverse
};

// How far a line reaches above and below its baseline.
struct LineMetrics {
  int ascent = 0, descent = 0;
  int Height() const { return ascent + descent; }
};

class Styles {
 public:
  // Makes the styles of the sink's "textProperties" anew over its fonts
  // and colours (none without a list).  Cost: a lookup per property, the
  // fonts loaded once per display.
  static void Install(Widget sink, const SinkFonts& fonts);
  static void Remove(Widget sink);
  static const Styles* Of(Widget sink) {
    return static_cast<const Styles*>(Sink(sink).property_styles);
  }

  // The style of a property; 0 for one not in the list.  Cost: O(log n).
  int IndexOf(XrmQuark property) const;
  const Style& operator[](int index) const { return styles_[static_cast<size_t>(index)]; }
  const Style& Base() const { return styles_.front(); }
  LineMetrics BaseMetrics() const { return MetricsOf(Base()); }
  // The metrics of start..end: the tallest of style 0 and the styles of the
  // entities there.  Cost: O(log n) and a step per entity.
  LineMetrics Metrics(Widget source, KivTextPosition start, KivTextPosition end) const;
  // The metrics of the line of the parent Text widget's line table that
  // holds pos (of pos..end when none does).
  LineMetrics LineAround(Widget sink, Widget source, KivTextPosition pos,
                         KivTextPosition end) const;
  // The look of a run of the style on a line whose top is at `top`.
  RunLook Look(int index, bool highlight, int top, const LineMetrics& line) const;

 private:
  static LineMetrics MetricsOf(const Style& style) {
    return {style.ascent - style.shift, style.descent + style.shift};
  }
  Style Derive(Widget sink, const Style& from, const KivTextProperty& property,
               const SinkFonts& fonts) const;

  std::vector<Style> styles_;
  std::vector<std::pair<XrmQuark, int>> index_;  // sorted by quark
  bool uniform_ = true;  // every style reaches as high and as low as style 0

  // Where the last cursor stopped, for the next one to go on from: a line
  // is measured and drawn several times over between two changes.
  friend class StyleCursor;
  mutable const EntityStore* walked_ = nullptr;
  mutable std::uint64_t walked_version_ = 0;
  mutable KivTextPosition walked_to_ = 0;
  mutable EntityStore::Walk walk_;
};

// The style of each position of a forward walk through the text (a line
// being measured or drawn).  Cost: constant per step, O(log n) to start
// and on stepping back.
class StyleCursor {
 public:
  StyleCursor(const Styles& styles, Widget source);
  ~StyleCursor();
  StyleCursor(const StyleCursor&) = delete;
  StyleCursor& operator=(const StyleCursor&) = delete;
  int At(KivTextPosition pos) {
    if (pos >= start_ && pos < end_) return style_;
    return Seek(pos);
  }

 private:
  int Seek(KivTextPosition pos);

  const Styles& styles_;
  const EntityStore* entities_;
  EntityStore::Walk walk_;
  bool walking_ = false;
  KivTextPosition walked_to_ = 0;  // the walk is at the first entity ending after it
  KivTextPosition start_ = 1, end_ = 0;
  int style_ = 0;
};

// The styles of the runs of one line part being drawn: whether a position
// begins a run of another style than the one gathered, and the look of the
// run taken up.
class RunStyles {
 public:
  RunStyles(const Styles& styles, Widget sink, Widget source, KivTextPosition start,
            KivTextPosition end, bool highlight, int top)
      : styles_(styles),
        cursor_(styles, source),
        line_(styles.LineAround(sink, source, start, end)),
        highlight_(highlight),
        top_(top) {}
  bool Begins(KivTextPosition pos) {
    next_ = cursor_.At(pos);
    return next_ != current_;
  }
  // The style of the run beginning, from now on.
  const Style& Take() {
    current_ = next_;
    look_ = styles_.Look(current_, highlight_, top_, line_);
    return styles_[current_];
  }
  const RunLook& Look() const { return look_; }

 private:
  const Styles& styles_;
  StyleCursor cursor_;
  LineMetrics line_;
  bool highlight_;
  int top_;
  int current_ = -1, next_ = 0;
  RunLook look_{};
};

// Measures with the reader: calls measure(width_of), width_of(c, x, pos)
// being the width of c at pos as width_in(style, c, x) gives it: in the
// style of pos when the sink has a property list, with no style (the sink's
// own fonts) otherwise.
template <typename Char, class Reader, class WidthIn, class Measure>
void MeasureInStyles(Widget w, Reader& reader, WidthIn width_in, Measure measure) {
  if (const Styles* styles = Styles::Of(w)) {
    StyleCursor cursor(*styles, reader.Source());
    measure([&](Char c, int x, KivTextPosition pos) {
      return width_in(&(*styles)[cursor.At(pos)], c, x);
    });
    return;
  }
  measure([&](Char c, int x, KivTextPosition) { return width_in(nullptr, c, x); });
}

// The height of the line start..end: of its tallest font with a property
// list, else `own`.
inline int HeightOf(Widget w, Widget source, KivTextPosition start, KivTextPosition end, int own) {
  const Styles* styles = Styles::Of(w);
  return styles ? styles->Metrics(source, start, end).Height() : own;
}

// Draws characters of one line from x, the line's top at y, each in the
// face and look of the style of its position (positions[i] is where
// chars[i] starts; start..end the range drawn).
template <class Part>
void DisplayStyledFaces(Widget w, const Part& part, const Styles& styles, Widget source, int x,
                        int y, std::u32string_view chars,
                        const std::vector<KivTextPosition>& positions, KivTextPosition start,
                        KivTextPosition end, bool highlight, bool caret_controls) {
  Widget tw = XtParent(w);
  FacePainter painter(tw, XtWindow(tw));
  StyleCursor cursor(styles, source);
  const LineMetrics line = styles.LineAround(w, source, start, end);
  int left = x;
  for (size_t from = 0; from < chars.size() && left >= 0;) {
    const int style = cursor.At(positions[from]);
    size_t to = from + 1;
    while (to < chars.size() && cursor.At(positions[to]) == style) ++to;
    left =
        DisplayFaceRun(w, part, painter, styles[style].face, styles.Look(style, highlight, y, line),
                       left, chars.substr(from, to - from), caret_controls);
    from = to;
  }
}

// After the sink took another property list: its Text widget lays its lines
// out and repaints, unless it is in the middle of a change that will (its
// set_values, an update batch).
inline void ShowNewProperties(Widget w) {
  SetNeedsRedisplay(w);
  if (!HasText(w)) return;
  Widget text = XtParent(w);
  const TextPart& ctx = TextOf(w)->text;
  if (ctx.batch_start_insertion >= 0 || ctx.sink != w) return;
  _KivTextBuildLineTable(text, ctx.line_table.top, True);
  if (XtIsRealized(text)) KivTextDisplay(text);
}

}  // namespace kiv::sink
