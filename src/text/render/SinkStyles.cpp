// SPDX-License-Identifier: MIT
#include "text/render/SinkStyles.h"

#include <kiv/TextSrcP.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "base/Graphics.h"
#include "text/render/TextProperties.h"

namespace kiv::sink {

namespace {

// The property flags a style inherits; Derive replaces just those of them that the property's mask
// names.
constexpr unsigned long kFlagBits = KivTextPropertyUnderline | KivTextPropertyOverstrike |
                                    KivTextPropertySubscript | KivTextPropertySuperscript;

// A numeric property of a core font, or `otherwise`.
int FontProperty(const XFontStruct* font, Atom atom, int otherwise) {
  // A null font takes the fallback. The narrowing to int lets a negative property come back
  // negative: 0xFFFFFFFE gives -2.
  unsigned long value = 0;
  if (font && XGetFontProperty(const_cast<XFontStruct*>(font), atom, &value))
    return static_cast<int>(static_cast<long>(value));
  return otherwise;
}

const XFontStruct* FirstFontOf(XFontSet fontset) {
  XFontStruct** fonts = nullptr;
  // Both lists belong to Xlib and live as long as the font set, so nothing here is freed.
  char** names = nullptr;
  return fontset && XFontsOfFontSet(fontset, &fonts, &names) > 0 ? fonts[0] : nullptr;
}

std::string FirstFontName(XFontSet fontset) {
  XFontStruct** fonts = nullptr;
  char** names = nullptr;
  return fontset && XFontsOfFontSet(fontset, &fonts, &names) > 0 ? names[0] : "";
}

// The metrics of the style's font, and the places of its lines.
void Measure(Style& style) {
  // A face wins over a font set, and a font set over a single font, because a style can carry more
  // than one of them.
  const XFontStruct* font = style.font;
  if (style.face) {
    style.ascent = FaceAscent(style.face);
    style.descent = FaceDescent(style.face);
    // A face has no core font properties, so the line places below come from its ascent and
    // descent alone.
    font = nullptr;
  } else if (style.fontset) {
    const XRectangle& extent = XExtentsOfFontSet(style.fontset)->max_logical_extent;
    // The logical extent's y is negative above the baseline: y -12 with height 15 gives ascent 12
    // and descent 3.
    style.ascent = std::abs(extent.y);
    style.descent = extent.height - style.ascent;
    font = FirstFontOf(style.fontset);
  } else if (font) {
    style.ascent = font->ascent;
    style.descent = font->descent;
  }
  const int height = style.ascent + style.descent;
  // Without font properties, ascent 12 and descent 4 put the underline 2 below the baseline, 1
  // thick, and the strike 4 above it.
  style.underline = std::max(1, FontProperty(font, XA_UNDERLINE_POSITION, style.descent / 2));
  style.thickness = std::max(1, FontProperty(font, XA_UNDERLINE_THICKNESS, height / 14));
  style.strike = std::max(1, style.ascent / 3);
  // Added to the baseline, where y grows downwards: negative raises, positive lowers. Superscript
  // wins when both flags are set.
  style.shift = 0;
  if (style.flags & KivTextPropertySuperscript)
    style.shift = -std::max(1, FontProperty(font, XA_SUPERSCRIPT_Y, style.ascent / 3));
  else if (style.flags & KivTextPropertySubscript)
    style.shift = std::max(1, FontProperty(font, XA_SUBSCRIPT_Y, style.ascent / 3));
}

const char* FieldText(XrmQuark field) {
  // An unset field and the wildcard "*" both come back as null, meaning the property doesn't
  // specify it.
  const char* text = field != NULLQUARK ? XrmQuarkToString(field) : nullptr;
  return text && std::string(text) != "*" ? text : nullptr;
}

}  // namespace

Style Styles::Derive(Widget w, const Style& from, const KivTextProperty& property,
                     const SinkFonts& fonts) const {
  Style style = from;
  // The copied face still belongs to the style it came from. Only a face acquired below is marked
  // as owned, so Remove releases each acquisition once.
  style.own_face = false;
  style.normal = style.inverse = nullptr;
  if (property.mask & KivTextPropertyForeground) style.foreground = property.foreground;
  if (property.mask & KivTextPropertyBackground) style.background = property.background;
  // With underline inherited and a mask of underline and overstrike, flags holding just overstrike
  // turn the underline off; bits outside the mask stay inherited.
  style.flags = (from.flags & ~(property.mask & kFlagBits)) | (property.flags & property.mask);
  if (property.mask & KivTextPropertyFont) {
    Display* dpy = XtDisplayOfObject(w);
    if (fonts.face) {
      // A face takes the property's weight, slant and size as its style.
      const char* size = FieldText(property.point_size);
      const char* pixels = FieldText(property.pixel_size);
      // The size is in tenths of a point, so "120" is 12 points.
      const double points = size ? std::atof(size) / 10 : 0;
      const double pixel_size = pixels ? std::atof(pixels) : 0;
      const std::string pattern =
          RestyledPattern(kiv::PatternOf(from.face), FieldText(property.weight),
                          FieldText(property.slant), points, pixel_size);
      // The sink's own face size applies just when the property gives neither size. If no face can
      // be had, the inherited one stays.
      const bool sized = points > 0 || pixel_size > 0;
      if (Face* face = AcquireFace(w, pattern.c_str(), sized ? 0 : fonts.face_size)) {
        style.face = face;
        style.own_face = true;
      }
    } else if (fonts.fontset) {
      const std::string pattern = sink::PatternOf(dpy, property, FirstFontName(from.fontset), true);
      if (XFontSet fontset = PropertyFontSet(w, pattern, property.identifier))
        style.fontset = fontset;
    } else {
      const std::string pattern = sink::PatternOf(dpy, property, FontName(dpy, from.font), false);
      if (XFontStruct* font = PropertyFont(w, pattern, property.identifier)) style.font = font;
    }
  }
  // Must come last, since the metrics depend on the final font and the shift on the final flags.
  Measure(style);
  return style;
}

// Rebuilds the style table from the sink's current property list. Style 0 is the default, and the
// others derive from it, so it has to be stored first. Without a list, property_styles stays null.
void Styles::Install(Widget w, const SinkFonts& fonts) {
  Remove(w);
  const KivTextPropertyList* list = Sink(w).properties;
  if (!list) return;
  auto* styles = new Styles;
  Style base;
  base.font = fonts.font;
  base.fontset = fonts.fontset;
  base.face = fonts.face;
  base.foreground = Sink(w).foreground;
  base.background = Sink(w).background;
  Measure(base);
  const XrmQuark default_name = XrmPermStringToQuark("default");
  const KivTextProperty* properties = list->properties;
  const KivTextProperty* def =
      std::find_if(properties, properties + list->num_properties,
                   [&](const auto& p) { return p.identifier == default_name; });
  styles->styles_.push_back(
      def != properties + list->num_properties ? styles->Derive(w, base, *def, fonts) : base);
  for (Cardinal i = 0; i < list->num_properties; ++i) {
    if (properties[i].identifier == default_name) {
      styles->index_.emplace_back(default_name, 0);
      continue;
    }
    // The index is the place the next push_back fills, so it must be taken before the style is
    // added.
    styles->index_.emplace_back(properties[i].identifier, static_cast<int>(styles->styles_.size()));
    styles->styles_.push_back(styles->Derive(w, styles->styles_.front(), properties[i], fonts));
  }
  // IndexOf searches by bisection. Sorting moves only these pairs; the style numbers they hold
  // stay valid.
  std::sort(styles->index_.begin(), styles->index_.end());
  const LineMetrics base_metrics = styles->BaseMetrics();
  // One style reaching higher or lower than the default clears uniform_, which makes Metrics walk
  // the entities of a line.
  for (const Style& style : styles->styles_) {
    const LineMetrics of = MetricsOf(style);
    styles->uniform_ =
        styles->uniform_ && of.ascent <= base_metrics.ascent && of.descent <= base_metrics.descent;
  }
  Widget parent = XtParent(w);
  for (Style& style : styles->styles_) {
    XGCValues values;
    values.graphics_exposures = False;
    const XtGCMask mask = GCForeground | GCBackground | GCGraphicsExposures;
    // A style with a face passes neither font nor font set to its GCs, even if it inherited one.
    const bool fontset = style.fontset != nullptr && !style.face;
    const XFontStruct* font = style.face ? nullptr : style.font;
    values.foreground = style.foreground;
    values.background = style.background;
    style.normal = GetTextGC(parent, mask, values, font, fontset);
    values.foreground = style.background;
    values.background = style.foreground;
    style.inverse = GetTextGC(parent, mask, values, font, fontset);
  }
  Sink(w).property_styles = styles;
}

void Styles::Remove(Widget w) {
  auto* styles = static_cast<Styles*>(Sink(w).property_styles);
  if (!styles) return;
  Widget parent = XtParent(w);
  for (Style& style : styles->styles_) {
    ReleaseGC(parent, style.normal);
    ReleaseGC(parent, style.inverse);
    // Styles that merely borrow a face, from the sink or from the default style, must leave it
    // alone.
    if (style.own_face) ReleaseFace(style.face);
  }
  delete styles;
  Sink(w).property_styles = nullptr;
}

int Styles::IndexOf(XrmQuark property) const {
  // INT_MIN sorts before any style number, so the search lands on the first pair with this quark.
  // An unknown property gets the default style, 0.
  auto found = std::lower_bound(index_.begin(), index_.end(), std::make_pair(property, INT_MIN));
  return found != index_.end() && found->first == property ? found->second : 0;
}

LineMetrics Styles::Metrics(Widget source, KivTextPosition start, KivTextPosition end) const {
  // A line is at least as tall as the default style. Ascent and descent grow separately: 12/3 with
  // runs of 10/5 and 14/2 gives 14/5.
  LineMetrics metrics = BaseMetrics();
  if (uniform_) return metrics;
  const EntityStore* entities =
      source && XtIsSubclass(source, textSrcObjectClass) ? EntitiesOf(source) : nullptr;
  if (!entities || start >= end) return metrics;
  for (EntityStore::Walk walk(*entities, start); !walk.Done() && walk.Start() < end; walk.Next()) {
    const int index = IndexOf(walk.Property());
    if (index == 0) continue;
    const LineMetrics of = MetricsOf(styles_[static_cast<size_t>(index)]);
    metrics.ascent = std::max(metrics.ascent, of.ascent);
    metrics.descent = std::max(metrics.descent, of.descent);
  }
  return metrics;
}

// Measures the whole displayed line holding pos, so that redrawing part of it keeps the same
// baseline. If pos is on no displayed line, just pos to end is measured.
LineMetrics Styles::LineAround(Widget w, Widget source, KivTextPosition pos,
                               KivTextPosition end) const {
  if (HasText(w)) {
    const TextPart& text = TextOf(w)->text;
    const KivTextLineTable& lt = text.line_table;
    for (int i = 0; lt.info && i < lt.lines; ++i) {
      // Reads one entry past the last line, so the table must hold lines + 1 entries.
      const KivTextPosition start = lt.info[i].position, next = lt.info[i + 1].position;
      // A start of 0 after the first row marks rows past the end of the text.
      if (i > 0 && start == 0) break;
      if (start <= pos && pos < next)
        return Metrics(source, start, std::min(next, text.text_length));
    }
  }
  return Metrics(source, pos, end);
}

RunLook Styles::Look(int index, bool highlight, int top, const LineMetrics& line) const {
  const Style& style = styles_[static_cast<size_t>(index)];
  RunLook look;
  look.gc = highlight ? style.inverse : style.normal;
  // Filling uses a GC's foreground, so the opposite GC paints this style's background.
  look.fill = highlight ? style.normal : style.inverse;
  look.ink = highlight ? style.background : style.foreground;
  look.top = top;
  look.height = line.Height();
  // Top 100, line ascent 14 and shift -4 give baseline 110.
  look.baseline = top + line.ascent + style.shift;
  // An image draw covers just the font's own ascent and descent, so on a taller line or with a
  // shift the background must be filled separately.
  look.image = style.shift == 0 && style.ascent == line.ascent && style.descent == line.descent;
  look.flags = style.flags;
  look.underline = style.underline;
  look.thickness = style.thickness;
  look.strike = style.strike;
  return look;
}

StyleCursor::StyleCursor(const Styles& styles, Widget source)
    : styles_(styles),
      entities_(source && XtIsSubclass(source, textSrcObjectClass) ? EntitiesOf(source) : nullptr) {
}

StyleCursor::~StyleCursor() {
  // Leaves the walk in the Styles for the next cursor, so the Styles must outlive this one. A
  // cursor that never walked keeps what was saved before.
  if (!walking_) return;
  styles_.walked_ = entities_;
  styles_.walked_version_ = entities_->Version();
  styles_.walked_to_ = walked_to_;
  styles_.walk_ = walk_;
}

// Returns the style at pos and sets start_ and end_ to a range around it with that style. With one
// entity over 5 to 10, Seek(3) gives 3 to 5 in style 0, Seek(7) gives 5 to 10, and Seek(10) gives
// 10 to INT_MAX.
int StyleCursor::Seek(KivTextPosition pos) {
  if (!entities_) {
    start_ = INT_MIN;
    end_ = INT_MAX;
    return style_ = 0;
  }
  // The walk only moves forward, so a position before the last one needs another starting point.
  if (!walking_ || pos < walked_to_) {
    // From where the cursor before stopped, when nothing changed since and
    // it stopped at or before pos.
    if (styles_.walked_ == entities_ && styles_.walked_version_ == entities_->Version() &&
        styles_.walked_to_ <= pos) {
      walk_ = styles_.walk_;
    } else {
      walk_ = EntityStore::Walk(*entities_, pos);
    }
    walking_ = true;
  }
  while (!walk_.Done() && walk_.End() <= pos) walk_.Next();
  walked_to_ = pos;
  if (walk_.Done()) {
    start_ = pos;
    end_ = INT_MAX;
    style_ = 0;
  } else if (walk_.Start() <= pos) {
    start_ = walk_.Start();
    end_ = walk_.End();
    style_ = styles_.IndexOf(walk_.Property());
  } else {
    // In a gap the range starts at pos, not at the gap's real beginning, which the walk doesn't
    // know.
    start_ = pos;
    end_ = walk_.Start();
    style_ = 0;
  }
  return style_;
}

}  // namespace kiv::sink
