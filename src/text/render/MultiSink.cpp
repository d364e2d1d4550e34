// SPDX-License-Identifier: MIT
// MultiSink: wide-character text in an X font set.  Characters are measured
// one by one (tabs to the next pixel stop, characters the font set cannot
// draw as "@" or a blank) and drawn in runs with XwcDrawImageString; a
// surrogate pair is one character.  The insertion cursor is AsciiSink's
// caret, copied by exclusive-or.  With a property list the text of the
// source's entities is measured and drawn in font sets (or faces) made from
// their properties (text/render/SinkStyles.h).
#include <kiv/InputMethod.h>
#include <kiv/MultiSinkP.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/Faces.h"
#include "base/Graphics.h"
#include "init/Resources.h"
#include "text/model/Surrogates.h"
#include "text/render/SinkCommon.h"
#include "text/render/SinkStyles.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(MultiSinkRec, multi_sink.field)

// Xt fills these fields before Initialize runs, so the font set is already converted from its
// string default by then; echo and display_nonprinting start True.
XtResource resources[] = {
    KIV_RESOURCE(XtNfontSet, XtCFontSet, XtRFontSet, sizeof(XFontSet), OFFSET(fontset), XtRString,
                 XtDefaultFontSet),
    KIV_RESOURCE(XtNecho, XtCOutput, XtRBoolean, sizeof(Boolean), OFFSET(echo), XtRImmediate, True),
    KIV_RESOURCE(XtNdisplayNonprinting, XtCOutput, XtRBoolean, sizeof(Boolean),
                 OFFSET(display_nonprinting), XtRImmediate, True),
    KIV_FACE_RESOURCES(OFFSET(face_name), OFFSET(face_size)),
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

// Xt reaches the functions of this sink through this record. Clearing to the background is
// inherited from the text sink superclass; the other text sink methods are the ones defined below.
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

// The public handle of the class; _KivMultiSinkPosToXY also tests a text widget's sink against it.
WidgetClass multiSinkObjectClass = reinterpret_cast<WidgetClass>(&multiSinkClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Methods

using kiv::sink::HasText;
using kiv::sink::kRunSize;
using kiv::sink::RunLook;
using kiv::sink::Sink;
using kiv::sink::Styles;
using kiv::sink::TextOf;

// The cast is unchecked, so w must be a MultiSink. The result refers to the live record: writing
// through it changes the widget.
MultiSinkPart& Multi(Widget w) { return reinterpret_cast<MultiSinkObject>(w)->multi_sink; }

// The extents belong to the font set. They must not be freed, and the reference must not be kept
// once the font set is gone.
const XRectangle& LogicalExtent(Widget w) {
  return XExtentsOfFontSet(Multi(w).fontset)->max_logical_extent;
}
// Property styles come first, then the face, then the font set. Ascent chooses in the same order;
// the two must agree, or the baseline would be taken from one font and the line height from
// another.
int LineHeight(Widget w) {
  if (const Styles* styles = Styles::Of(w)) return styles->BaseMetrics().Height();
  if (kiv::Face* face = Multi(w).face) return kiv::FaceHeight(face);
  return LogicalExtent(w).height;
}
int Ascent(Widget w) {
  if (const Styles* styles = Styles::Of(w)) return styles->BaseMetrics().ascent;
  if (kiv::Face* face = Multi(w).face) return kiv::FaceAscent(face);
  // Xlib gives y as the offset from the baseline to the top of the extent, normally negative: a y
  // of -11 with a height of 14 gives an ascent of 11, leaving 3 pixels below the baseline.
  return std::abs(LogicalExtent(w).y);
}

int Escapement(XFontSet fontset, wchar_t c) { return XwcTextEscapement(fontset, &c, 1); }

// The character drawn for c: c itself, or "@" or a blank when the font set
// has nothing to draw it with.
wchar_t Shown(Widget w, XFontSet fontset, wchar_t c) {
  // The test is a zero escapement alone, and it is made in the font set passed in, so the same
  // character may be replaced in one style and drawn in another.
  if (Escapement(fontset, c) != 0) return c;
  return Multi(w).display_nonprinting ? L'@' : L' ';
}

// The width of character c whose left edge would be at pixel x, in the font
// set or the face.  A face draws every character, with its sign for a
// missing glyph.
int CharWidth(Widget w, XFontSet fontset, kiv::Face* face, wchar_t c, int x) {
  // Newline and tab are settled before any font is asked, so both measure alike with a face and
  // with a font set. A newline takes no room; a tab depends on x, since it runs to the next stop.
  if (c == static_cast<wchar_t>(_Kiv_atowc('\n'))) return 0;
  if (c == static_cast<wchar_t>(_Kiv_atowc('\t'))) return kiv::sink::TabWidth(w, x);
  if (face) return kiv::CharAdvance(face, static_cast<char32_t>(c));
  // Measures the replacement, not c, because DisplayText puts the same replacement in its buffer;
  // otherwise positions found by measuring would drift from the drawn text.
  return Escapement(fontset, Shown(w, fontset, c));
}

// Reads the parent's wide source a character at a time: a surrogate pair
// comes as its one character, two positions long.
class Reader : public kiv::sink::UnitReader<KivWideChar> {
 public:
  using UnitReader::UnitReader;
  // The character at pos (below the length); *units is 1 or 2.
  wchar_t At(KivTextPosition pos, KivTextPosition length, int* units) {
    std::uint32_t unit = Unit(pos);
    *units = 1;
    // The bound comes first so that no unit at or past length is read. A high surrogate that is
    // last before length therefore comes back alone, one unit long.
    if (kiv::IsHighSurrogate(unit) && pos + 1 < length) {
      std::uint32_t low = Unit(pos + 1);
      if (kiv::IsLowSurrogate(low)) {
        *units = 2;
        // For example, the units 0xD83D and 0xDE00 combine to U+1F600, and the caller steps two
        // positions.
        return static_cast<wchar_t>(kiv::CombineSurrogates(unit, low));
      }
    }
    // An ordinary unit, or a surrogate without its partner, is passed on as it stands, so a
    // reading loop moves on by at least one position.
    return static_cast<wchar_t>(unit);
  }

 private:
  std::uint32_t Unit(KivTextPosition pos) { return UnitAt(pos); }
};

// The width of c at x in a style's fonts, or in the sink's own without one.
int WidthIn(Widget w, const kiv::sink::Style* style, wchar_t c, int x) {
  return style ? CharWidth(w, style->fontset, style->face, c, x)
               : CharWidth(w, Multi(w).fontset, Multi(w).face, c, x);
}

// The closure holds the widget by value and looks the fonts up at each call, so it stays usable
// after this function returns. MeasureInStyles takes it in both FindDistance and FindPosition.
auto WidthsOf(Widget w) {
  return [w](const kiv::sink::Style* style, wchar_t c, int x) { return WidthIn(w, style, c, x); };
}

// Draws one run at x in the font set and look; returns its width, or 0 when
// the run was cut off at the right edge and the right margin shows the cut.
int PaintRun(Widget w, XFontSet fontset, const RunLook& look, int x, const wchar_t* chars,
             int count) {
  const MultiSinkPart& sink = Multi(w);
  int width = XwcTextEscapement(fontset, chars, count);
  // The run ends at or left of pixel 0, so nothing of it would show. Its width is still returned
  // for the caller to advance by: at x -50 a run 40 wide is skipped, and the next one starts at
  // -10.
  if (width <= -x) return width;
  Widget tw = XtParent(w);
  // An image string paints the background and the characters together. In the other branch the
  // fill must come before the string, or it would cover it.
  if (look.image) {
    XwcDrawImageString(XtDisplay(tw), XtWindow(tw), fontset, look.gc, x, look.baseline, chars,
                       count);
  } else {
    kiv::sink::FillRun(w, look, x, width);
    XwcDrawString(XtDisplay(tw), XtWindow(tw), fontset, look.gc, x, look.baseline, chars, count);
  }
  // Decoration follows the text, so it lies on top of both the characters and their background.
  kiv::sink::Decorate(w, look, x, width);
  if (kiv::sink::CutAtRightMargin(w, sink.normgc, x, look.top, width, 0, look.height)) return 0;
  return width;
}

// The width of one figure in the face, or in the font set's first font, for
// tab stops.
unsigned long FigureWidth(XFontSet fontset, kiv::Face* face, Display* dpy) {
  if (face) return kiv::sink::FaceFigureWidth(face);
  XFontStruct** fonts = nullptr;
  char** names = nullptr;
  // The font and name arrays belong to the font set and are not freed here. With no font at all
  // the width is 0.
  if (XFontsOfFontSet(fontset, &fonts, &names) < 1) return 0;
  XFontStruct* font = fonts[0];
  unsigned long width = 0;
  Atom figure = XInternAtom(dpy, "FIGURE_WIDTH", False);
  // A property that is present but zero is no use for spacing tabs, so it falls through to the
  // dollar sign.
  if (XGetFontProperty(font, figure, &width) && width != 0) return width;
  // A null per_char means that all characters share one size, and max_bounds below then gives it.
  // Otherwise the index counts from the font's first character: with a first character of 32, the
  // dollar sign (36) is entry 4.
  if (font->per_char && '$' >= font->min_char_or_byte2 && '$' <= font->max_char_or_byte2) {
    const XCharStruct& dollar = font->per_char['$' - font->min_char_or_byte2];
    if (dollar.width != 0) return static_cast<unsigned long>(dollar.width);
  }
  return static_cast<unsigned long>(font->max_bounds.width);
}

// Columns are figures of the font of the text no property covers.
void StoreTabs(Widget w, int tab_count, const short* columns) {
  const Styles* styles = Styles::Of(w);
  XFontSet fontset = styles ? styles->Base().fontset : Multi(w).fontset;
  kiv::Face* face = styles ? styles->Base().face : Multi(w).face;
  // The sink is an object without a window of its own, hence XtDisplayOfObject rather than
  // XtDisplay.
  kiv::sink::StoreTabs(w, tab_count, columns, FigureWidth(fontset, face, XtDisplayOfObject(w)));
}

void InstallStyles(Widget w) {
  // The null slot is the single X font, which AsciiSink fills; here the font set takes its place.
  const MultiSinkPart& sink = Multi(w);
  Styles::Install(w, kiv::sink::SinkFonts{nullptr, sink.fontset, sink.face, sink.face_size});
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  MultiSinkPart& sink = Multi(new_w);
  sink.face = kiv::AcquireFace(new_w, sink.face_name, sink.face_size);
  // The face's own pattern replaces the name asked for. SetValues later passes this field of the
  // old record to UpdateFace as the old name.
  if (sink.face) sink.face_name = kiv::PatternOf(sink.face);
  kiv::sink::InitializeSink(new_w, sink, nullptr, true);
  InstallStyles(new_w);
}

// Undoes Initialize in reverse. The styles were given the face and font set, so they go first, and
// the face is released last.
void Destroy(Widget w) {
  Styles::Remove(w);
  kiv::sink::DestroySink(w, Multi(w));
  kiv::ReleaseFace(Multi(w).face);
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  const MultiSinkPart& old_sink = Multi(current);
  MultiSinkPart& sink = Multi(new_w);
  // This must come first: InstallStyles and StoreTabs below read sink.face and need the updated
  // one.
  const bool face_changed = kiv::UpdateFace(new_w, sink.face, old_sink.face_name,
                                            old_sink.face_size, sink.face_name, sink.face_size);
  const bool colours_changed = Sink(current).background != Sink(new_w).background ||
                               Sink(current).foreground != Sink(new_w).foreground;
  const bool properties_changed = Sink(current).properties != Sink(new_w).properties;
  const bool fonts_changed = old_sink.fontset != sink.fontset || face_changed;
  // A changed property list reinstalls the styles in every case. A new font or colour matters only
  // when styles exist, since they were built from the old ones.
  if (properties_changed || ((fonts_changed || colours_changed) && Styles::Of(new_w)))
    InstallStyles(new_w);
  if (fonts_changed || properties_changed) {
    kiv::sink::SetNeedsRedisplay(new_w);
    // The same columns, measured with the new font set.
    TextSinkPart& tabs = Sink(new_w);
    // This has to follow InstallStyles, because StoreTabs measures a figure in the base style's
    // font when there are styles. char_tabs holds the stops as columns, so they can be converted
    // again.
    StoreTabs(new_w, tabs.tab_count, tabs.char_tabs);
  }
  // Only colours call for new GCs. Unlike AsciiSink, a change of font does not, because the font
  // set is passed to each drawing call.
  if (colours_changed) {
    // The old GCs are released before MakeGCs stores new ones in the same fields.
    kiv::sink::ReleaseGCs(new_w, Multi(new_w));
    kiv::sink::MakeGCs(new_w, Multi(new_w), nullptr, true);
    kiv::sink::SetNeedsRedisplay(new_w);
  } else if (old_sink.echo != sink.echo ||
             old_sink.display_nonprinting != sink.display_nonprinting) {
    kiv::sink::SetNeedsRedisplay(new_w);
  }
  if (properties_changed) kiv::sink::ShowNewProperties(new_w);
  // Redrawing has been requested through SetNeedsRedisplay, so Xt is not asked for it.
  return False;
}

void DisplayText(Widget w, Position x, Position y, KivTextPosition start, KivTextPosition end,
                 Boolean highlight) {
  const MultiSinkPart& sink = Multi(w);
  if (!sink.echo || !HasText(w) || !XtIsRealized(XtParent(w))) return;
  Reader reader(w);
  if (!reader.Valid()) return;
  // The range is clipped to the source, so an end past the text is harmless to the loops below,
  // and a surrogate pair is not joined across the end of the range.
  const KivTextPosition length = std::min(end, reader.Length());
  const Styles* styles = Styles::Of(w);
  if (sink.face) {
    std::u32string chars;
    std::vector<KivTextPosition> positions;
    for (KivTextPosition pos = start; pos < length;) {
      int units = 1;
      // positions runs parallel to chars and records where each character begins. With a surrogate
      // pair at 10 and a letter at 12, it holds 10 and 12.
      positions.push_back(pos);
      chars.push_back(static_cast<char32_t>(reader.At(pos, length, &units)));
      pos += units;
    }
    if (styles)
      return kiv::sink::DisplayStyledFaces(w, sink, *styles, reader.Source(), x, y, chars,
                                           positions, start, end, highlight, false);
    return kiv::sink::DisplayFaceText(w, sink, x, y, chars, highlight, false);
  }
  // Without a property list the whole range is one style, the sink's own.
  std::optional<kiv::sink::RunStyles> runs;
  if (styles) runs.emplace(*styles, w, reader.Source(), start, end, highlight, y);
  XFontSet fontset = sink.fontset;
  RunLook look =
      kiv::sink::PlainLook(highlight ? sink.invgc : sink.normgc,
                           highlight ? sink.normgc : sink.invgc, 0, y, Ascent(w), LineHeight(w));
  wchar_t buffer[kRunSize];
  int used = 0;
  int left = x;
  // The captures are by reference, so paint uses the font set and look current at the time of the
  // call. Buffered characters must be painted before either of them changes.
  auto paint = [&](int at, const wchar_t* chars, int count) {
    return PaintRun(w, fontset, look, at, chars, count);
  };
  for (KivTextPosition pos = start; pos < length;) {
    int units = 1;
    wchar_t c = reader.At(pos, length, &units);
    if (runs && runs->Begins(pos)) {
      // Draws what is buffered in the old style before the new font set and look are taken. A
      // false result ends the drawing of the whole range.
      if (!kiv::sink::FlushRun(paint, buffer, used, left)) return;
      fontset = runs->Take().fontset;
      look = runs->Look();
    }
    pos += units;
    // A newline draws nothing and does not end the run.
    if (c == static_cast<wchar_t>(_Kiv_atowc('\n'))) continue;
    if (c == static_cast<wchar_t>(_Kiv_atowc('\t'))) {
      if (!kiv::sink::PaintTab(w, paint, look.fill, buffer, used, left, look.top, look.height))
        return;
      continue;
    }
    // Checked before storing, so the buffer is never overrun. One slot per character is enough, as
    // a surrogate pair has already become a single wchar_t.
    if (used == kRunSize) {
      left += PaintRun(w, fontset, look, left, buffer, used);
      used = 0;
    }
    buffer[used++] = Shown(w, fontset, c);
  }
  // The loop paints only at a style change, a tab or a full buffer, so the last characters are
  // still waiting here.
  if (used > 0) paint(left, buffer, used);
}

void GetCursorBounds(Widget w, XRectangle* rect) { kiv::sink::CursorBounds(Multi(w), rect); }

void InsertCursor(Widget w, Position x, Position y, KivTextInsertState state) {
  kiv::sink::MoveCursor(w, Multi(w), x, y, state);
}

void FindDistance(Widget w, KivTextPosition start, int start_x, KivTextPosition end,
                  int* result_width, KivTextPosition* result_pos, int* result_height) {
  Reader reader(w);
  kiv::sink::MeasureInStyles<wchar_t>(w, reader, WidthsOf(w), [&](auto width_of) {
    // The false argument says that a character may span several positions, as a surrogate pair
    // does. AsciiSink passes true here only when it has no face.
    kiv::sink::FindDistanceIn(reader, start, start_x, end, false,
                              static_cast<wchar_t>(_Kiv_atowc('\n')), width_of, result_width,
                              result_pos);
  });
  *result_height = kiv::sink::HeightOf(w, reader.Source(), start, *result_pos, LineHeight(w));
}

void FindPosition(Widget w, KivTextPosition start, int start_x, int width,
                  Boolean stop_at_word_break, KivTextPosition* result_pos, int* result_width,
                  int* result_height) {
  Reader reader(w);
  // The break characters are converted just as CharWidth converts its newline and tab, so
  // searching and measuring recognise the same characters.
  const kiv::sink::Breaks<wchar_t> breaks{static_cast<wchar_t>(_Kiv_atowc('\n')),
                                          static_cast<wchar_t>(_Kiv_atowc(' ')),
                                          static_cast<wchar_t>(_Kiv_atowc('\t'))};
  kiv::sink::MeasureInStyles<wchar_t>(w, reader, WidthsOf(w), [&](auto width_of) {
    kiv::sink::FindPositionIn(reader, start, start_x, width, stop_at_word_break, breaks, width_of,
                              result_pos, result_width);
  });
  *result_height = kiv::sink::HeightOf(w, reader.Source(), start, *result_pos, LineHeight(w));
}

void Resolve(Widget w, KivTextPosition position, int start_x, int width,
             KivTextPosition* result_pos) {
  // Hands over this file's FindPosition, so a pixel offset is resolved with the same widths that
  // lay out the lines.
  kiv::sink::ResolveWith(w, FindPosition, position, start_x, width, result_pos);
}

// Whole lines only: a height of 100 with lines of 14 gives 7, and the remaining 2 pixels are
// dropped. MaxHeight goes the other way, 7 lines giving 98.
int MaxLines(Widget w, Dimension height) { return height / LineHeight(w); }

int MaxHeight(Widget w, int lines) { return lines * LineHeight(w); }

void SetTabs(Widget w, int tab_count, short* columns) {
  StoreTabs(w, tab_count, columns);
  // SetValues calls StoreTabs directly instead of this method, having already asked for the
  // redisplay itself.
  kiv::sink::SetNeedsRedisplay(w);
}

}  // namespace

extern "C" Boolean _KivMultiSinkPosToXY(Widget w, KivTextPosition pos, Position* x, Position* y) {
  // Must run first, because it sets the y that is adjusted below.
  Boolean shown = _KivTextPosToXY(w, pos, x, y);
  auto* text = reinterpret_cast<TextWidget>(w);
  // A missing sink or one of another class leaves y as it was. For a MultiSink the ascent is added
  // whatever shown says: a y of 20 with an ascent of 11 becomes 31.
  if (text->text.sink && XtIsSubclass(text->text.sink, multiSinkObjectClass))
    *y = static_cast<Position>(*y + Ascent(text->text.sink));
  return shown;
}
