// SPDX-License-Identifier: MIT
// Label: text of one or several lines, or a pixmap, with an optional bitmap to
// its left, justified inside a ThreeD frame and stippled while insensitive.
// Command and its subclasses reuse the measuring and positioning through
// Label's resize, and the drawing through RedisplayLabel.
#include <kiv/LabelP.h>

#include <X11/Xmu/Converters.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/Faces.h"
#include "base/Graphics.h"
#include "init/Geometry.h"
#include "init/Resources.h"
#include "widgets/LabelDrawing.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(LabelRec, label.field)

XtResource resources[] = {
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel), OFFSET(foreground),
                 XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNfont, XtCFont, XtRFontStruct, sizeof(XFontStruct*), OFFSET(font), XtRString,
                 XtDefaultFont),
    KIV_RESOURCE(XtNfontSet, XtCFontSet, XtRFontSet, sizeof(XFontSet), OFFSET(fontset), XtRString,
                 XtDefaultFontSet),
    KIV_RESOURCE(XtNlabel, XtCLabel, XtRString, sizeof(String), OFFSET(label), XtRString, nullptr),
    KIV_RESOURCE(XtNencoding, XtCEncoding, XtRUnsignedChar, sizeof(unsigned char), OFFSET(encoding),
                 XtRImmediate, 0),
    KIV_RESOURCE(XtNjustify, XtCJustify, XtRJustify, sizeof(XtJustify), OFFSET(justify),
                 XtRImmediate, XtJustifyCenter),
    KIV_RESOURCE(XtNinternalWidth, XtCWidth, XtRDimension, sizeof(Dimension),
                 OFFSET(internal_width), XtRImmediate, 4),
    KIV_RESOURCE(XtNinternalHeight, XtCHeight, XtRDimension, sizeof(Dimension),
                 OFFSET(internal_height), XtRImmediate, 2),
    KIV_RESOURCE(XtNleftBitmap, XtCLeftBitmap, XtRBitmap, sizeof(Pixmap), OFFSET(left_bitmap),
                 XtRImmediate, None),
    KIV_RESOURCE(XtNbitmap, XtCPixmap, XtRBitmap, sizeof(Pixmap), OFFSET(pixmap), XtRImmediate,
                 None),
    KIV_RESOURCE(XtNresize, XtCResize, XtRBoolean, sizeof(Boolean), OFFSET(resize), XtRImmediate,
                 True),
    KIV_RESOURCE(XtNshadowWidth, XtCShadowWidth, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(LabelRec, threeD.shadow_width), XtRImmediate, 0),
    KIV_RESOURCE(XtNborderWidth, XtCBorderWidth, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(LabelRec, core.border_width), XtRImmediate, 1),
    KIV_FACE_RESOURCES(OFFSET(face_name), OFFSET(face_size)),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void ClassPartInitialize(WidgetClass);
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Resize(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
void Destroy(Widget);
XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
void DrawFrame(Widget, XEvent*, Region);

}  // namespace

extern "C" {

LabelClassRec labelClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&threeDClassRec),
            .class_name = const_cast<char*>("Label"),
            .widget_size = sizeof(LabelRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = ClassPartInitialize,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = XtExposeCompressSeries,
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
            .tm_table = nullptr,
            .query_geometry = QueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .threeD_class = {.draw_shadows = XtInheritDrawShadows},
    .label_class = {.draw_frame = DrawFrame, .extension = nullptr},
};

WidgetClass labelWidgetClass = reinterpret_cast<WidgetClass>(&labelClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Helpers

LabelPart& PartOf(Widget w) { return reinterpret_cast<LabelWidget>(w)->label; }
ThreeDPart& FrameOf(Widget w) { return reinterpret_cast<LabelWidget>(w)->threeD; }
bool IsInternational(Widget w) { return reinterpret_cast<LabelWidget>(w)->simple.international; }

kiv::TextGCs GCsOf(Widget w) {
  LabelPart& part = PartOf(w);
  return {part.normal_gc, part.gray_gc, part.stipple};
}

void MakeGCs(Widget w) {
  LabelPart& part = PartOf(w);
  GCsOf(w).Make(w, part.foreground, w->core.background_pixel, part.font, IsInternational(w));
}

// Calls `line` for every line of `text`: each piece ended by a newline, then
// the text after the last newline when it is not empty.  A trailing newline
// thus adds no empty line; two newlines in a row make an empty one.
template <class LineFn>
void ForEachLine(std::string_view text, LineFn&& line) {
  for (;;) {
    auto end = text.find('\n');
    if (end == std::string_view::npos) {
      if (!text.empty()) line(text);
      return;
    }
    line(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
}

std::string_view TextOf(const LabelPart& part) {
  return part.label ? std::string_view(part.label) : std::string_view();
}

// A line of the text as characters, for drawing in a face: 2-byte
// characters with an encoding, else the locale's multibyte text.
void Decode(const LabelPart& part, std::string_view line, std::u32string& out) {
  if (part.encoding)
    kiv::DecodeUcs2(line, out);
  else
    kiv::DecodeLocale(line, out);
}

int LineWidth(Widget w, std::string_view line) {
  LabelPart& part = PartOf(w);
  if (part.face) {
    std::u32string chars;
    Decode(part, line, chars);
    return kiv::TextAdvance(part.face, chars);
  }
  int bytes = static_cast<int>(line.size());
  if (IsInternational(w)) return XmbTextEscapement(part.fontset, line.data(), bytes);
  if (part.encoding)
    return XTextWidth16(part.font, reinterpret_cast<const XChar2b*>(line.data()), bytes / 2);
  return XTextWidth(part.font, line.data(), bytes);
}

int LineHeight(Widget w) {
  LabelPart& part = PartOf(w);
  if (part.face) return kiv::FaceHeight(part.face);
  if (IsInternational(w)) return XExtentsOfFontSet(part.fontset)->max_ink_extent.height;
  return part.font->max_bounds.ascent + part.font->max_bounds.descent;
}

// Sizes beyond the 16-bit range stop at its top instead of wrapping to a
// small size.
Dimension ToDimension(long value) { return static_cast<Dimension>(std::clamp(value, 0L, 65535L)); }

struct PixmapGeometry {
  unsigned width, height, depth;
};

// None, or a pixmap whose geometry cannot be read, has no geometry.
std::optional<PixmapGeometry> GeometryOf(Widget w, Pixmap pixmap) {
  Window root;
  int x, y;
  unsigned border;
  PixmapGeometry g;
  if (pixmap == None ||
      !XGetGeometry(XtDisplay(w), pixmap, &root, &x, &y, &g.width, &g.height, &border, &g.depth))
    return std::nullopt;
  return g;
}

// Sets label width, height and length from the pixmap or the text.
void Measure(Widget w) {
  LabelPart& part = PartOf(w);
  if (auto pixmap = GeometryOf(w, part.pixmap)) {
    part.label_width = static_cast<Dimension>(pixmap->width);
    part.label_height = static_cast<Dimension>(pixmap->height);
    part.label_len = static_cast<Dimension>(pixmap->depth);
    return;
  }

  std::string_view text = TextOf(part);
  int widest = 0, lines = 0;
  ForEachLine(text, [&](std::string_view line) {
    widest = std::max(widest, LineWidth(w, line));
    ++lines;
  });
  part.label_width = ToDimension(widest);
  part.label_height = ToDimension(static_cast<long>(std::max(lines, 1)) * LineHeight(w));
  // A one-line length is kept below the several-lines mark.
  constexpr size_t kLongestOneLine = KIV_LABEL_MULTI_LINE - 1;
  part.label_len = text.find('\n') != std::string_view::npos
                       ? KIV_LABEL_MULTI_LINE
                       : static_cast<Dimension>(std::min(text.size(), kLongestOneLine));
}

Dimension PreferredWidth(Widget w) {
  LabelPart& part = PartOf(w);
  long width = part.label_width + 2 * part.internal_width + 2 * FrameOf(w).shadow_width;
  if (part.left_bitmap != None) width += static_cast<long>(part.lbm_width) + part.internal_width;
  return ToDimension(width);
}

Dimension PreferredHeight(Widget w) {
  LabelPart& part = PartOf(w);
  return ToDimension(part.label_height + 2 * part.internal_height + 2 * FrameOf(w).shadow_width);
}

// The left bitmap's offset below the top margin, centring it in the inside;
// negative when the bitmap is taller than the inside.
void PlaceLeftBitmap(Widget w) {
  LabelPart& part = PartOf(w);
  part.lbm_y = part.lbm_height == 0
                   ? 0
                   : (static_cast<int>(w->core.height) - static_cast<int>(part.lbm_height) -
                      2 * part.internal_height - 2 * FrameOf(w).shadow_width) /
                         2;
}

void RecordLeftBitmap(Widget w) {
  LabelPart& part = PartOf(w);
  auto bitmap = GeometryOf(w, part.left_bitmap);
  part.lbm_width = bitmap ? bitmap->width : 0;
  part.lbm_height = bitmap ? bitmap->height : 0;
  PlaceLeftBitmap(w);
}

// Places the contents for a window of width x height.  Justification moves
// the block as a whole, and never left of the left margin or the left
// bitmap: a label too wide for its window overflows on the right.
void PlaceContents(Widget w, int width, int height) {
  LabelPart& part = PartOf(w);
  int s = FrameOf(w).shadow_width;
  int left_edge = s + part.internal_width;
  if (part.left_bitmap != None) left_edge += static_cast<int>(part.lbm_width) + part.internal_width;

  int x;
  switch (part.justify) {
    case XtJustifyLeft: x = left_edge; break;
    case XtJustifyRight: x = width - (part.label_width + part.internal_width + s); break;
    default: x = (width - part.label_width) / 2; break;
  }
  part.label_x = static_cast<Position>(std::max(x, left_edge));
  part.label_y = static_cast<Position>((height - part.label_height) / 2);
}

// Text is drawn in pieces of at most this many bytes: one request cannot
// carry a line of any length.  Even, so that 2-byte characters stay whole.
constexpr size_t kPieceBytes = 512;

// The bytes of the first piece of `text`.  Multibyte text ends its piece on
// a character boundary of the locale's encoding (a byte that starts no valid
// character counts as one).
size_t PieceLength(std::string_view text, bool multibyte) {
  if (!multibyte || text.size() <= kPieceBytes) return std::min(text.size(), kPieceBytes);
  std::mblen(nullptr, 0);
  size_t length = 0;
  while (length < text.size()) {
    int n = std::mblen(text.data() + length, text.size() - length);
    size_t bytes = n > 0 ? static_cast<size_t>(n) : 1;
    if (length + bytes > kPieceBytes) break;
    length += bytes;
  }
  return length;
}

// Draws the lines of the text antialiased in the widget's face, in the
// colour `gc` draws with (the gray between foreground and background for the
// insensitive GC), only as far as the window shows them.
void DrawFaceText(Widget w, GC gc) {
  LabelPart& part = PartOf(w);
  XftColor color;
  if (gc == part.gray_gc) {
    color = kiv::FaceGray(w, part.foreground, w->core.background_pixel);
  } else {
    XGCValues values;
    XGetGCValues(XtDisplay(w), gc, GCForeground, &values);
    color = kiv::FaceColor(w, values.foreground);
  }
  kiv::FacePainter painter(w, XtWindow(w));
  const int right = std::min<int>(w->core.width, 32767);
  const int bottom = std::min<int>(w->core.height, 32767);
  const int ascent = kiv::FaceAscent(part.face), line_height = kiv::FaceHeight(part.face);
  std::u32string chars;
  int top = part.label_y;
  ForEachLine(TextOf(part), [&](std::string_view line) {
    if (top < bottom && top + line_height > 0) {
      Decode(part, line, chars);
      painter.Draw(part.face, color, part.label_x, top + ascent, chars, right);
    }
    top += line_height;
  });
}

// Draws the lines of the text through `gc`, only as far as a window can show
// them: X positions are 16-bit, so nothing right of the window's width (or
// of 32767) or below its height is sent, and each line goes in pieces.
void DrawText(Widget w, GC gc) {
  if (PartOf(w).face) return DrawFaceText(w, gc);
  LabelPart& part = PartOf(w);
  Display* dpy = XtDisplay(w);
  Window window = XtWindow(w);
  const bool international = IsInternational(w);
  const int right = std::min<int>(w->core.width, 32767);
  const int bottom = std::min<int>(w->core.height, 32767);
  int ascent, line_height;
  if (international) {
    const XRectangle& ink = XExtentsOfFontSet(part.fontset)->max_ink_extent;
    ascent = std::abs(ink.y);
    line_height = ink.height;
  } else {
    ascent = part.font->max_bounds.ascent;
    line_height = part.font->max_bounds.ascent + part.font->max_bounds.descent;
  }

  auto draw_piece = [&](int x, int baseline, std::string_view piece) {
    int bytes = static_cast<int>(piece.size());
    if (international)
      XmbDrawString(dpy, window, part.fontset, gc, x, baseline, piece.data(), bytes);
    else if (part.encoding)
      XDrawString16(dpy, window, gc, x, baseline, reinterpret_cast<const XChar2b*>(piece.data()),
                    bytes / 2);
    else
      XDrawString(dpy, window, gc, x, baseline, piece.data(), bytes);
  };

  int top = part.label_y;
  ForEachLine(TextOf(part), [&](std::string_view line) {
    if (top < bottom && top + line_height > 0) {
      for (int x = part.label_x; !line.empty() && x < right;) {
        std::string_view piece = line.substr(0, PieceLength(line, international));
        draw_piece(x, top + ascent, piece);
        x += LineWidth(w, piece);
        line.remove_prefix(piece.size());
      }
    }
    top += line_height;
  });
}

// ---------------------------------------------------------------------------
// Methods

void ClassInitialize() {
  KivInitializeWidgetSet();
  XtAddConverter(XtRString, XtRJustify, XmuCvtStringToJustify, nullptr, 0);
}

void ClassPartInitialize(WidgetClass wc) {
  if (wc == labelWidgetClass) return;  // ThreeD's record ends before this part
  auto c = reinterpret_cast<LabelWidgetClass>(wc);
  auto super = reinterpret_cast<LabelWidgetClass>(wc->core_class.superclass);
  KivLabelDrawFrameProc& draw_frame = c->label_class.draw_frame;
  if (draw_frame == XtInheritDrawFrame || draw_frame == nullptr)
    draw_frame = super->label_class.draw_frame;
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  LabelPart& part = PartOf(new_w);
  const char* text = part.label ? part.label : new_w->core.name;
  part.label = text ? XtNewString(text) : nullptr;
  part.face = kiv::AcquireFace(new_w, part.face_name, part.face_size);
  if (part.face) part.face_name = kiv::PatternOf(part.face);

  MakeGCs(new_w);
  Measure(new_w);
  if (new_w->core.height == 0) new_w->core.height = PreferredHeight(new_w);
  RecordLeftBitmap(new_w);
  if (new_w->core.width == 0) new_w->core.width = PreferredWidth(new_w);

  part.label_x = part.label_y = 0;
  XtClass(new_w)->core_class.resize(new_w);
}

void Resize(Widget w) {
  PlaceContents(w, w->core.width, w->core.height);
  PlaceLeftBitmap(w);
}

void DrawFrame(Widget w, XEvent* event, Region region) {
  if (FrameOf(w).shadow_width != 0)
    reinterpret_cast<ThreeDWidgetClass>(XtClass(w))
        ->threeD_class.draw_shadows(w, event, region, True);
}

}  // namespace

void kiv::RedisplayLabel(Widget w, XEvent* event, Region region, GC gc) {
  LabelPart& part = PartOf(w);
  reinterpret_cast<LabelWidgetClass>(XtClass(w))->label_class.draw_frame(w, event, region);

  if (region) {
    // The contents' box, reaching back over the left bitmap when there is one.
    int x = part.label_x, width = part.label_width;
    if (part.lbm_width != 0) {
      x = part.internal_width;
      if (part.label_x > part.internal_width) width += part.label_x - part.internal_width;
    }
    if (XRectInRegion(region, x, part.label_y, static_cast<unsigned>(width), part.label_height) ==
        RectangleOut)
      return;
  }

  Display* dpy = XtDisplay(w);
  if (part.pixmap != None) {
    if (part.label_len == 1)
      XCopyPlane(dpy, part.pixmap, XtWindow(w), gc, 0, 0, part.label_width, part.label_height,
                 part.label_x, part.label_y, 1L);
    else
      XCopyArea(dpy, part.pixmap, XtWindow(w), gc, 0, 0, part.label_width, part.label_height,
                part.label_x, part.label_y);
    return;
  }

  if (part.left_bitmap != None && part.lbm_width != 0) {
    int s = FrameOf(w).shadow_width;
    XCopyPlane(dpy, part.left_bitmap, XtWindow(w), gc, 0, 0, part.lbm_width, part.lbm_height,
               part.internal_width + s, part.internal_height + s + part.lbm_y, 1L);
  }
  DrawText(w, gc);
}

namespace {

void Redisplay(Widget w, XEvent* event, Region region) {
  LabelPart& part = PartOf(w);
  kiv::RedisplayLabel(w, event, region, XtIsSensitive(w) ? part.normal_gc : part.gray_gc);
}

Font FontId(const XFontStruct* font) { return font ? font->fid : None; }

Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList args, Cardinal* num_args) {
  LabelPart& old_part = PartOf(current);
  LabelPart& part = PartOf(new_w);
  const bool bitmap_given = kiv::HasArg(args, *num_args, XtNbitmap);
  const bool width_given = kiv::HasArg(args, *num_args, XtNwidth);
  const bool height_given = kiv::HasArg(args, *num_args, XtNheight);
  bool content_changed = false, redisplay = false;

  if (part.label == nullptr) part.label = new_w->core.name;

  if (part.left_bitmap != old_part.left_bitmap || part.encoding != old_part.encoding ||
      (IsInternational(new_w) && part.fontset != old_part.fontset))
    content_changed = true;
  if (kiv::UpdateFace(new_w, part.face, old_part.face_name, old_part.face_size, part.face_name,
                      part.face_size))
    content_changed = true;

  if (part.label != old_part.label) {
    // Copy before freeing: the new text may point into the old one.
    if (part.label != new_w->core.name) part.label = XtNewString(part.label);
    if (old_part.label != current->core.name) XtFree(old_part.label);
    content_changed = true;
  }

  if (content_changed || part.font != old_part.font || part.justify != old_part.justify ||
      bitmap_given) {
    Measure(new_w);
    content_changed = true;
  }

  if (content_changed) {
    if (part.resize && request->core.height == current->core.height && !height_given)
      new_w->core.height = PreferredHeight(new_w);
    // The left bitmap's size is needed for drawing even when the widget
    // keeps its size.
    RecordLeftBitmap(new_w);
    if (part.resize && request->core.width == current->core.width && !width_given)
      new_w->core.width = PreferredWidth(new_w);
  }

  if (part.foreground != old_part.foreground ||
      new_w->core.background_pixel != current->core.background_pixel ||
      FontId(part.font) != FontId(old_part.font)) {
    GCsOf(new_w).Release(new_w);
    MakeGCs(new_w);
    redisplay = true;
  }

  if (part.internal_width != old_part.internal_width ||
      part.internal_height != old_part.internal_height || content_changed)
    PlaceContents(new_w, current->core.width, current->core.height);

  return content_changed || redisplay || XtIsSensitive(current) != XtIsSensitive(new_w);
}

void Destroy(Widget w) {
  LabelPart& part = PartOf(w);
  if (part.label != w->core.name) XtFree(part.label);
  GCsOf(w).Release(w);
  kiv::ReleaseFace(part.face);
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* intended, XtWidgetGeometry* preferred) {
  return kiv::geometry::AnswerPreferredSize(w, intended, preferred, PreferredWidth(w),
                                            PreferredHeight(w));
}

}  // namespace
