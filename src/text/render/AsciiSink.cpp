// SPDX-License-Identifier: MIT
// AsciiSink: single-byte text in one X font.  Characters are measured one by
// one (tabs to the next pixel stop, control characters as a caret and a
// letter or a blank) and drawn in runs, one XDrawImageString per run; the
// insertion cursor is a small caret copied by exclusive-or.  With a property
// list the text of the source's entities is measured and drawn in the fonts
// and colours of their properties (text/render/SinkStyles.h).
#include <kiv/AsciiSinkP.h>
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
#include "text/render/SinkCommon.h"
#include "text/render/SinkStyles.h"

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

// Xt chains initialize, destroy and set_values through the superclasses, so the functions named
// here deal only with what this class adds. Clearing to the background is inherited from the text
// sink class; the other sink methods are replaced because they depend on the font.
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

using kiv::sink::HasText;
using kiv::sink::kRunSize;
using kiv::sink::RunLook;
using kiv::sink::Sink;
using kiv::sink::Styles;
using kiv::sink::TextOf;

// The cast is unchecked: w must be an AsciiSink object or an instance of a subclass.
AsciiSinkPart& Ascii(Widget w) { return reinterpret_cast<AsciiSinkObject>(w)->ascii_sink; }

int LineHeight(Widget w) {
  if (const Styles* styles = Styles::Of(w)) return styles->BaseMetrics().Height();
  if (kiv::Face* face = Ascii(w).face) return kiv::FaceHeight(face);
  const XFontStruct* font = Ascii(w).font;
  return font->ascent + font->descent;
}

// The metrics of c when the font has them and c exists in it, else null.
const XCharStruct* Glyph(const XFontStruct* font, unsigned c) {
  // Xlib leaves per_char null when all characters share the same metrics, so null from here does
  // not by itself mean that c is missing; callers must handle that case. The table starts at the
  // font's first character: with a minimum of 32, 'A' (65) is entry 33.
  if (!font->per_char || c < font->min_char_or_byte2 || c > font->max_char_or_byte2) return nullptr;
  const XCharStruct* glyph = &font->per_char[c - font->min_char_or_byte2];
  // X marks a nonexistent character inside the range by all-zero metrics. A blank has no ink but
  // does have a width, so it still counts as present.
  bool missing = glyph->width == 0 && glyph->ascent == 0 && glyph->descent == 0 &&
                 glyph->lbearing == 0 && glyph->rbearing == 0;
  return missing ? nullptr : glyph;
}

// A character the font lacks is measured as the server draws it: as the
// font's default character, or as nothing when that is missing too.
int GlyphWidth(const XFontStruct* font, unsigned c) {
  // With no per-character table the minimum and maximum bounds are equal, so either gives the
  // width of every character.
  if (!font->per_char) return font->min_bounds.width;
  if (const XCharStruct* glyph = Glyph(font, c)) return glyph->width;
  const XCharStruct* fallback = Glyph(font, font->default_char);
  return fallback ? fallback->width : 0;
}

// The width of character c whose left edge would be at pixel x: a byte in
// the font, or with a face a character of the locale's encoding.
int CharWidth(Widget w, const XFontStruct* font, kiv::Face* face, char32_t c, int x) {
  if (face) return kiv::sink::FaceCharWidth(w, face, c, x, true, Ascii(w).display_nonprinting);
  if (c == '\n') return 0;
  if (c == '\t') return kiv::sink::TabWidth(w, x);
  if (c < 32) {
    if (!Ascii(w).display_nonprinting) return GlyphWidth(font, ' ');
    return GlyphWidth(font, '^') + GlyphWidth(font, c + 64u);
  }
  return GlyphWidth(font, c);
}

// Reads the parent's source one character at a time: a byte, or with a face
// a character of the locale's encoding, as many positions long as it has
// bytes (a byte that starts no valid character is U+FFFD, one long).
class Reader : public kiv::sink::UnitReader<unsigned char> {
 public:
  explicit Reader(Widget sink) : UnitReader(sink) {
    if (Ascii(sink).face) decoder_.emplace();
  }
  char32_t At(KivTextPosition pos, KivTextPosition length, int* units) {
    *units = 1;
    if (!decoder_) return UnitAt(pos);
    char bytes[8];
    const int count = static_cast<int>(
        std::min<KivTextPosition>({length - pos, decoder_->LongestCharacter(), 8}));
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>(UnitAt(pos + i));
    return decoder_->Next(std::string_view(bytes, static_cast<size_t>(count)), units);
  }

 private:
  std::optional<kiv::LocaleDecoder> decoder_;  // with a face only
};

// The width of c at x in a style's fonts, or in the sink's own without one.
int WidthIn(Widget w, const kiv::sink::Style* style, char32_t c, int x) {
  return style ? CharWidth(w, style->font, style->face, c, x)
               : CharWidth(w, Ascii(w).font, Ascii(w).face, c, x);
}

auto WidthsOf(Widget w) {
  return [w](const kiv::sink::Style* style, char32_t c, int x) { return WidthIn(w, style, c, x); };
}

// Draws one run at x in the font and look; returns its width, or 0 when the
// run was cut off at the right edge and the right margin shows the cut.
int PaintRun(Widget w, const XFontStruct* font, const RunLook& look, int x, const char* bytes,
             int count) {
  const AsciiSinkPart& sink = Ascii(w);
  int width = XTextWidth(const_cast<XFontStruct*>(font), bytes, count);
  if (width <= -x) return width;
  Widget tw = XtParent(w);
  if (look.image) {
    XDrawImageString(XtDisplay(tw), XtWindow(tw), look.gc, x, look.baseline, bytes, count);
  } else {
    kiv::sink::FillRun(w, look, x, width);
    XDrawString(XtDisplay(tw), XtWindow(tw), look.gc, x, look.baseline, bytes, count);
  }
  kiv::sink::Decorate(w, look, x, width);
  if (kiv::sink::CutAtRightMargin(w, sink.normgc, x, look.top, width, 0, look.height)) return 0;
  return static_cast<Dimension>(width);
}

void MakeGCs(Widget w) { kiv::sink::MakeGCs(w, Ascii(w), Ascii(w).font, false); }

void InstallStyles(Widget w) {
  const AsciiSinkPart& sink = Ascii(w);
  Styles::Install(w, kiv::sink::SinkFonts{sink.font, nullptr, sink.face, sink.face_size});
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  AsciiSinkPart& sink = Ascii(new_w);
  sink.face = kiv::AcquireFace(new_w, sink.face_name, sink.face_size);
  if (sink.face) sink.face_name = kiv::PatternOf(sink.face);
  kiv::sink::InitializeSink(new_w, sink, sink.font, false);
  InstallStyles(new_w);
}

void Destroy(Widget w) {
  Styles::Remove(w);
  kiv::sink::DestroySink(w, Ascii(w));
  kiv::ReleaseFace(Ascii(w).face);
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  const AsciiSinkPart& old_sink = Ascii(current);
  AsciiSinkPart& sink = Ascii(new_w);
  const bool face_changed = kiv::UpdateFace(new_w, sink.face, old_sink.face_name,
                                            old_sink.face_size, sink.face_name, sink.face_size);
  const bool colours_changed = Sink(current).background != Sink(new_w).background ||
                               Sink(current).foreground != Sink(new_w).foreground;
  const bool properties_changed = Sink(current).properties != Sink(new_w).properties;
  if (properties_changed ||
      ((face_changed || colours_changed || old_sink.font != sink.font) && Styles::Of(new_w)))
    InstallStyles(new_w);
  if (face_changed || properties_changed) {
    // The same columns in the new face's figures; the lines are laid out anew.
    TextSinkPart& tabs = Sink(new_w);
    SetTabs(new_w, tabs.tab_count, tabs.char_tabs);
  }
  if (old_sink.font != sink.font || colours_changed) {
    kiv::sink::ReleaseGCs(new_w, Ascii(new_w));
    MakeGCs(new_w);
    kiv::sink::SetNeedsRedisplay(new_w);
  } else if (old_sink.echo != sink.echo ||
             old_sink.display_nonprinting != sink.display_nonprinting) {
    kiv::sink::SetNeedsRedisplay(new_w);
  }
  if (properties_changed) kiv::sink::ShowNewProperties(new_w);
  return False;
}

// The range's bytes as characters of the locale's encoding, drawn in the
// face (the faces of their properties with a list).
void DisplayFaceText(Widget w, Widget source, Position x, Position y, KivTextPosition start,
                     KivTextPosition end, bool highlight) {
  std::string bytes;
  for (KivTextPosition pos = start; pos < end;) {
    KivTextBlock block{};
    KivTextPosition next = KivTextSourceRead(source, pos, &block, end - pos);
    if (block.length <= 0) break;
    bytes.append(block.ptr, static_cast<size_t>(block.length));
    pos = next;
  }
  std::u32string chars;
  const Styles* styles = Styles::Of(w);
  if (!styles) {
    kiv::DecodeLocale(bytes, chars);
    return kiv::sink::DisplayFaceText(w, Ascii(w), x, y, chars, highlight, true);
  }
  std::vector<KivTextPosition> positions;
  kiv::LocaleDecoder decoder;
  for (size_t at = 0; at < bytes.size();) {
    int length = 1;
    chars.push_back(decoder.Next(std::string_view(bytes).substr(at), &length));
    positions.push_back(start + static_cast<KivTextPosition>(at));
    at += static_cast<size_t>(length);
  }
  kiv::sink::DisplayStyledFaces(w, Ascii(w), *styles, source, x, y, chars, positions, start, end,
                                highlight, true);
}

void DisplayText(Widget w, Position x, Position y, KivTextPosition start, KivTextPosition end,
                 Boolean highlight) {
  const AsciiSinkPart& sink = Ascii(w);
  if (!sink.echo || !HasText(w) || !XtIsRealized(XtParent(w))) return;
  Reader reader(w);
  if (!reader.Valid()) return;
  if (sink.face) return DisplayFaceText(w, reader.Source(), x, y, start, end, highlight);
  // Without a property list the whole range is one style, the sink's own.
  std::optional<kiv::sink::RunStyles> runs;
  if (const Styles* styles = Styles::Of(w))
    runs.emplace(*styles, w, reader.Source(), start, end, highlight, y);
  const XFontStruct* font = sink.font;
  RunLook look = kiv::sink::PlainLook(highlight ? sink.invgc : sink.normgc,
                                      highlight ? sink.normgc : sink.invgc, 0, y, sink.font->ascent,
                                      LineHeight(w));

  char buffer[kRunSize];
  int used = 0;
  int left = x;
  auto paint = [&](int at, const char* chars, int count) {
    return PaintRun(w, font, look, at, chars, count);
  };
  KivTextPosition pos = start;
  while (pos < end) {
    KivTextBlock block{};
    KivTextPosition next = KivTextSourceRead(reader.Source(), pos, &block, end - pos);
    if (block.length <= 0) break;
    for (int i = 0; i < block.length; ++i) {
      auto c = static_cast<unsigned char>(block.ptr[i]);
      if (runs && runs->Begins(pos + i)) {
        if (!kiv::sink::FlushRun(paint, buffer, used, left)) return;
        font = runs->Take().font;
        look = runs->Look();
      }
      if (c == '\n') continue;
      if (c == '\t') {
        if (!kiv::sink::PaintTab(w, paint, look.fill, buffer, used, left, look.top, look.height))
          return;
        continue;
      }
      bool shown_control = c < 32 && sink.display_nonprinting;
      if (used + (shown_control ? 2 : 1) > kRunSize) {
        left += paint(left, buffer, used);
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
  if (used > 0) paint(left, buffer, used);
}

void GetCursorBounds(Widget w, XRectangle* rect) { kiv::sink::CursorBounds(Ascii(w), rect); }

void InsertCursor(Widget w, Position x, Position y, KivTextInsertState state) {
  kiv::sink::MoveCursor(w, Ascii(w), x, y, state);
}

void FindDistance(Widget w, KivTextPosition start, int start_x, KivTextPosition end,
                  int* result_width, KivTextPosition* result_pos, int* result_height) {
  Reader reader(w);
  // With a face a character may span several positions.
  kiv::sink::MeasureInStyles<char32_t>(w, reader, WidthsOf(w), [&](auto width_of) {
    kiv::sink::FindDistanceIn(reader, start, start_x, end, Ascii(w).face == nullptr,
                              static_cast<char32_t>('\n'), width_of, result_width, result_pos);
  });
  *result_height = kiv::sink::HeightOf(w, reader.Source(), start, *result_pos, LineHeight(w));
}

void FindPosition(Widget w, KivTextPosition start, int start_x, int width,
                  Boolean stop_at_word_break, KivTextPosition* result_pos, int* result_width,
                  int* result_height) {
  Reader reader(w);
  kiv::sink::MeasureInStyles<char32_t>(w, reader, WidthsOf(w), [&](auto width_of) {
    kiv::sink::FindPositionIn(reader, start, start_x, width, stop_at_word_break,
                              kiv::sink::Breaks<char32_t>{'\n', ' ', '\t'}, width_of, result_pos,
                              result_width);
  });
  *result_height = kiv::sink::HeightOf(w, reader.Source(), start, *result_pos, LineHeight(w));
}

void Resolve(Widget w, KivTextPosition position, int start_x, int width,
             KivTextPosition* result_pos) {
  kiv::sink::ResolveWith(w, FindPosition, position, start_x, width, result_pos);
}

// Integer division leaves out a partly visible line: a height of 100 with 13-pixel lines gives 7,
// for which MaxHeight returns 91.
int MaxLines(Widget w, Dimension height) { return height / LineHeight(w); }

int MaxHeight(Widget w, int lines) { return lines * LineHeight(w); }

void SetTabs(Widget w, int tab_count, short* columns) {
  // Columns are figures of the font of the text no property covers.
  const Styles* styles = Styles::Of(w);
  const XFontStruct* font = styles ? styles->Base().font : Ascii(w).font;
  kiv::Face* face = styles ? styles->Base().face : Ascii(w).face;
  unsigned long figure_width = 0;
  Atom figure = XInternAtom(XtDisplayOfObject(w), "FIGURE_WIDTH", False);
  if (face) {
    figure_width = kiv::sink::FaceFigureWidth(face);
  } else if (!XGetFontProperty(const_cast<XFontStruct*>(font), figure, &figure_width) ||
             figure_width == 0) {
    if (const XCharStruct* dollar = Glyph(font, '$'))
      figure_width = static_cast<unsigned long>(dollar->width);
    else
      figure_width = static_cast<unsigned long>(font->max_bounds.width);
  }
  kiv::sink::StoreTabs(w, tab_count, columns, figure_width);
  if (HasText(w)) {
    TextWidget text = TextOf(w);
    text->text.needs_redisplay = True;
    _KivTextBuildLineTable(XtParent(w), text->text.line_table.top, True);
  }
}

}  // namespace
