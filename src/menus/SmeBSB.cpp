// SPDX-License-Identifier: MIT
// SmeBSB: the ordinary menu entry, a label between an optional left and
// right bitmap.  It sizes itself to its label and font, draws itself into the
// menu's window at x 0, and is highlighted with SmeThreeD's raised frame, or
// by inverting its row when it has no shadow.  With a "menuName" it opens a
// submenu (menus/Cascade.cpp) and draws a mark pointing to it.
#include <kiv/Init.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeBSBP.h>

#include <X11/Xmu/Converters.h>

#include <algorithm>
#include <cstring>

#include "base/Faces.h"
#include "base/Graphics.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "menus/Entries.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(SmeBSBRec, sme_bsb.field)

// The vertical space is a percentage added to the line height, not a pixel count: DefaultSize
// multiplies by (100 + vertSpace) / 100. The margins are pixels, and the bitmaps are centred in
// them. A null menuName means an entry without a submenu.
XtResource resources[] = {
    KIV_RESOURCE(XtNlabel, XtCLabel, XtRString, sizeof(String), OFFSET(label), XtRString, nullptr),
    KIV_RESOURCE(XtNvertSpace, XtCVertSpace, XtRInt, sizeof(int), OFFSET(vert_space), XtRImmediate,
                 25),
    KIV_RESOURCE(XtNleftBitmap, XtCLeftBitmap, XtRBitmap, sizeof(Pixmap), OFFSET(left_bitmap),
                 XtRImmediate, None),
    KIV_RESOURCE(XtNjustify, XtCJustify, XtRJustify, sizeof(XtJustify), OFFSET(justify),
                 XtRImmediate, XtJustifyLeft),
    KIV_RESOURCE(XtNrightBitmap, XtCRightBitmap, XtRBitmap, sizeof(Pixmap), OFFSET(right_bitmap),
                 XtRImmediate, None),
    KIV_RESOURCE(XtNleftMargin, XtCHorizontalMargins, XtRDimension, sizeof(Dimension),
                 OFFSET(left_margin), XtRImmediate, 4),
    KIV_RESOURCE(XtNrightMargin, XtCHorizontalMargins, XtRDimension, sizeof(Dimension),
                 OFFSET(right_margin), XtRImmediate, 4),
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel), OFFSET(foreground),
                 XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNfont, XtCFont, XtRFontStruct, sizeof(XFontStruct*), OFFSET(font), XtRString,
                 XtDefaultFont),
    KIV_RESOURCE(XtNfontSet, XtCFontSet, XtRFontSet, sizeof(XFontSet), OFFSET(fontset), XtRString,
                 XtDefaultFontSet),
    KIV_FACE_RESOURCES(OFFSET(face_name), OFFSET(face_size)),
    KIV_RESOURCE(XtNmenuName, XtCMenuName, XtRString, sizeof(String), OFFSET(menu_name), XtRString,
                 nullptr),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Destroy(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
void FlipColors(Widget);

}  // namespace

extern "C" {

// Highlight and unhighlight share one function that toggles, so the two calls have to alternate.
// The notify and draw_shadows slots hold inherit tokens that the superclasses'
// class_part_initialize methods resolve, which is why this class needs none of its own.
SmeBSBClassRec smeBSBClassRec = {
    .rect_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&smeThreeDClassRec),
            .class_name = const_cast<char*>("SmeBSB"),
            .widget_size = sizeof(SmeBSBRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .rect1 = nullptr,
            .rect2 = nullptr,
            .rect3 = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .rect4 = False,
            .rect5 = False,
            .rect6 = False,
            .rect7 = False,
            .destroy = Destroy,
            .resize = nullptr,
            .expose = Redisplay,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .rect9 = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .rect10 = nullptr,
            .query_geometry = QueryGeometry,
            .rect11 = nullptr,
            .extension = nullptr,
        },
    .sme_class =
        {
            .highlight = FlipColors,
            .unhighlight = FlipColors,
            .notify = XtInheritNotify,
            .extension = nullptr,
        },
    .sme_threeD_class = {.draw_shadows = XtInheritSmeDrawShadows},
    .sme_bsb_class = {.extension = nullptr},
};

WidgetClass smeBSBObjectClass = reinterpret_cast<WidgetClass>(&smeBSBClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Helpers

SmeBSBObject AsEntry(Widget w) { return reinterpret_cast<SmeBSBObject>(w); }
// This is a reference into the instance record, so writes through it change the entry. In
// SetValues the old and the new record each give their own part.
SmeBSBPart& PartOf(Widget w) { return AsEntry(w)->sme_bsb; }
int ShadowOf(Widget w) { return AsEntry(w)->sme_threeD.shadow_width; }
bool IsInternational(Widget w) { return AsEntry(w)->sme.international; }

// The ascent and height of a text line in the entry's font or font set.
struct LineMetrics {
  int ascent, height;
};

// A face takes precedence over the font set, and the font set over the plain font. TextWidth and
// Redisplay choose in the same order; if one of them differed, the entry would be measured in one
// font and drawn in another.
LineMetrics MetricsOf(Widget w) {
  SmeBSBPart& part = PartOf(w);
  if (part.face) return {kiv::FaceAscent(part.face), kiv::FaceHeight(part.face)};
  if (IsInternational(w)) {
    // The extents are relative to the baseline with y growing downwards, so the top of the ink
    // normally has a negative y. An ink.y of -12 gives an ascent of 12.
    const XRectangle& ink = XExtentsOfFontSet(part.fontset)->max_ink_extent;
    return {ink.y < 0 ? -ink.y : ink.y, ink.height};
  }
  return {part.font->max_bounds.ascent,
          part.font->max_bounds.ascent + part.font->max_bounds.descent};
}

// A null label has no width. The face path measures decoded characters, while the two older paths
// take the bytes of the string as they are.
int TextWidth(Widget w) {
  SmeBSBPart& part = PartOf(w);
  if (part.label == nullptr) return 0;
  if (part.face) {
    std::u32string chars;
    kiv::DecodeLocale(part.label, chars);
    return kiv::TextAdvance(part.face, chars);
  }
  const int bytes = static_cast<int>(std::strlen(part.label));
  if (IsInternational(w)) return XmbTextEscapement(part.fontset, part.label, bytes);
  return XTextWidth(part.font, part.label, bytes);
}

// The label antialiased in the entry's face, in the colour of `gc`: the
// foreground, the menu's background when highlighted, or the gray between
// them when insensitive.
void DrawFaceLabel(Widget w, GC gc, int x, int baseline) {
  SmeBSBPart& part = PartOf(w);
  Widget menu = kiv::menus::MenuOf(w);
  const Pixel background = menu->core.background_pixel;
  // The GC serves here only as a sign of the entry's state. Redisplay picks one of three GCs, and
  // comparing it with the stored ones tells which colour the antialiased text needs, since the
  // face painter takes a colour and not a GC.
  const XftColor color = gc == part.norm_gray_gc ? kiv::FaceGray(menu, part.foreground, background)
                         : gc == part.rev_gc     ? kiv::FaceColor(menu, background)
                                                 : kiv::FaceColor(menu, part.foreground);
  std::u32string chars;
  kiv::DecodeLocale(part.label, chars);
  kiv::FacePainter(menu, XtWindow(menu)).Draw(part.face, color, x, baseline, chars);
}

struct Size {
  Dimension width, height;
};

// The submenu mark: a triangle pointing right, its size from the font,
// drawn where there is no right bitmap.
bool HasSubmenuMark(Widget w) {
  return PartOf(w).menu_name != nullptr && PartOf(w).right_bitmap == None;
}
// The integer division and multiplication make the size even, so that half of it, the triangle's
// width, is exact. An ascent of 11 gives 11 / 2 * 2 - 2 = 8, and small fonts stop at 4.
int SubmenuMarkSize(Widget w) { return std::max(4, MetricsOf(w).ascent / 2 * 2 - 2); }

// The room right of the label: the right margin, or the mark's with a gap.
int RightSpace(Widget w) {
  // With a mark of size 8 and a right margin of 4 this is max(4, 8 / 2 + 8) = 12. DefaultSize, the
  // label's placing and DrawSubmenuMark all use this value, which keeps the label clear of the
  // mark.
  const int margin = PartOf(w).right_margin;
  return HasSubmenuMark(w) ? std::max(margin, SubmenuMarkSize(w) / 2 + 8) : margin;
}

void DrawSubmenuMark(Widget w, GC gc) {
  const int size = SubmenuMarkSize(w), space = RightSpace(w);
  // This centres the triangle in the space right of the label. With a space of 12 and a size of 8
  // it starts 8 pixels from the inner edge of the shadow and its tip ends 4 pixels from it,
  // leaving 4 pixels on either side.
  const int x = w->core.width - ShadowOf(w) - (space + size / 2) / 2;
  const int y = w->core.y + (w->core.height - size) / 2;
  XPoint points[] = {{static_cast<short>(x), static_cast<short>(y)},
                     {static_cast<short>(x), static_cast<short>(y + size)},
                     {static_cast<short>(x + size / 2), static_cast<short>(y + size / 2)}};
  XFillPolygon(XtDisplayOfObject(w), XtWindowOfObject(w), gc, points, 3, Convex, CoordModeOrigin);
}

// The bitmaps do not count here: an entry with a wide bitmap needs a margin set wide enough to
// hold it.
Size DefaultSize(Widget w) {
  SmeBSBPart& part = PartOf(w);
  const int shadows = 2 * ShadowOf(w);
  const int width = TextWidth(w) + part.left_margin + RightSpace(w) + shadows;
  // For a line height of 16, a vertSpace of 25 and a shadow of 2 this is 16 * 125 / 100 + 4 = 24.
  // The multiplication comes before the division so that the percentage is not lost to integer
  // rounding.
  const int height = MetricsOf(w).height * (100 + part.vert_space) / 100 + shadows;
  return {static_cast<Dimension>(width), static_cast<Dimension>(height)};
}

void SetDefaultSize(Widget w) {
  Size size = DefaultSize(w);
  w->core.width = size.width;
  w->core.height = size.height;
}

// The text GCs are got through the menu, whose screen and depth the entry
// draws in; the Intrinsics' cache shares them with every equal entry.
kiv::TextGCs TextGCsOf(Widget w) {
  // The returned object refers to the entry's own GC fields, which is how its Make fills them and
  // its Release finds them again.
  SmeBSBPart& part = PartOf(w);
  return {part.norm_gc, part.norm_gray_gc, part.gray_tile};
}

void MakeGCs(Widget w) {
  SmeBSBPart& part = PartOf(w);
  Widget menu = kiv::menus::MenuOf(w);
  const Pixel background = menu->core.background_pixel;
  // An international entry draws with its font set, so its GCs are made without a font. This is
  // also why SetValues ignores a change of the plain font for such an entry.
  const XFontStruct* font = IsInternational(w) ? nullptr : part.font;
  TextGCsOf(w).Make(menu, part.foreground, background, font, IsInternational(w));

  // The reversed GC swaps the two colours. It draws text and bitmaps on the row that Redisplay has
  // filled with the foreground.
  XGCValues values;
  values.foreground = background;
  values.background = part.foreground;
  values.graphics_exposures = False;
  part.rev_gc = kiv::GetTextGC(menu, GCForeground | GCBackground | GCGraphicsExposures, values,
                               font, IsInternational(w));

  // Filling with foreground ^ background under GXxor turns each of the two colours into the other,
  // and a second fill restores the row. With foreground 0x00 and background 0xff the fill value is
  // 0xff, which maps 0xff to 0x00 and back. It depends on both colours, so SetValues remakes the
  // GCs when the foreground changes.
  values.function = GXxor;
  values.foreground = part.foreground ^ background;
  values.background = 0;
  part.invert_gc = kiv::GetSharedGC(
      menu, GCFunction | GCForeground | GCBackground | GCGraphicsExposures, values);
}

// This gives back everything MakeGCs got, and through the same menu. Each MakeGCs needs exactly
// one matching call, because the GCs are shared.
void ReleaseGCs(Widget w) {
  SmeBSBPart& part = PartOf(w);
  Widget menu = kiv::menus::MenuOf(w);
  TextGCsOf(w).Release(menu);
  kiv::ReleaseGC(menu, part.rev_gc);
  kiv::ReleaseGC(menu, part.invert_gc);
}

enum class Side { Left, Right };

// Records the size of a bitmap; one that cannot be read or is not one bit
// deep cannot be drawn with XCopyPlane, and stops the program.
void ReadBitmapInfo(Widget w, Side side) {
  SmeBSBPart& part = PartOf(w);
  const bool left = side == Side::Left;
  Pixmap bitmap = left ? part.left_bitmap : part.right_bitmap;
  // Without a bitmap the recorded size is left alone. Initialize has set it to zero, and after a
  // change to None the old size does no harm because draw_bitmap returns first.
  if (bitmap == None) return;
  Window root;
  int x, y;
  unsigned width, height, border, depth;
  // XGetGeometry returns zero when it fails, and the variables it should have filled are then not
  // set.
  if (!XGetGeometry(XtDisplayOfObject(w), bitmap, &root, &x, &y, &width, &height, &border, &depth))
    kiv::Error(w, {"bitmapGeometry", "smeBSB", kiv::kErrorClass},
               "Kiv SmeBSB Object: %s %s \"%s\".",
               {"Could not",
                left ? "get Left Bitmap geometry information for menu entry "
                     : "get Right Bitmap geometry information for menu entry ",
                XtName(w)});
  if (depth != 1)
    kiv::Error(w, {"bitmapDepth", "smeBSB", kiv::kErrorClass}, "Kiv SmeBSB Object: %s \"%s\"%s.",
               {left ? "Left Bitmap of entry " : "Right Bitmap of entry ", XtName(w),
                " is not one bit deep."});
  (left ? part.left_bitmap_width : part.right_bitmap_width) = static_cast<Dimension>(width);
  (left ? part.left_bitmap_height : part.right_bitmap_height) = static_cast<Dimension>(height);
}

// A copy of the label that the entry owns, or the entry's name (not copied).
void TakeLabel(Widget w) {
  // A label equal to the XtName pointer is borrowed, and any other label is a private copy. The
  // caller's string may go away after the call, so it cannot be kept. FreeLabel relies on the same
  // pointer comparison.
  SmeBSBPart& part = PartOf(w);
  if (part.label == nullptr)
    part.label = XtName(w);
  else if (part.label != XtName(w))
    part.label = XtNewString(part.label);
}

// The comparison is by address, not by text: a copied label that happens to spell the entry's name
// is still freed.
void FreeLabel(Widget w, String label) {
  if (label != XtName(w)) XtFree(label);
}

// ---------------------------------------------------------------------------
// Methods

void ClassInitialize() {
  // Xt runs class_initialize before it converts the resources of the first entry, so the justify
  // converter is registered in time for a justify value given as a string.
  KivInitializeWidgetSet();
  XtAddConverter(XtRString, XtRJustify, XmuCvtStringToJustify, nullptr, 0);
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  SmeBSBPart& part = PartOf(new_w);
  TakeLabel(new_w);
  // The face comes before SetDefaultSize, since the metrics and the text width prefer a face when
  // there is one.
  part.face = kiv::AcquireFace(new_w, part.face_name, part.face_size);
  if (part.face) part.face_name = kiv::PatternOf(part.face);
  if (part.menu_name) part.menu_name = XtNewString(part.menu_name);
  part.submenu_refused = False;
  // This overwrites a width or height given at creation; the entry starts at the size its label
  // and font ask for.
  SetDefaultSize(new_w);
  MakeGCs(new_w);
  part.left_bitmap_width = part.left_bitmap_height = 0;
  part.right_bitmap_width = part.right_bitmap_height = 0;
  ReadBitmapInfo(new_w, Side::Left);
  ReadBitmapInfo(new_w, Side::Right);
}

// Xt destroys children before their parent, so the menu through which the GCs were got can still
// be used here. XtFree accepts the null menu name of an entry without a submenu.
void Destroy(Widget w) {
  ReleaseGCs(w);
  FreeLabel(w, PartOf(w).label);
  kiv::ReleaseFace(PartOf(w).face);
  XtFree(PartOf(w).menu_name);
}

// The entry draws itself completely, whatever the event and region.
void Redisplay(Widget w, XEvent*, Region) {
  SmeBSBPart& part = PartOf(w);
  Widget menu = kiv::menus::MenuOf(w);
  Display* dpy = XtDisplayOfObject(w);
  Window window = XtWindowOfObject(w);
  const int s = ShadowOf(w);
  const int y0 = w->core.y, width = w->core.width, height = w->core.height;
  // The entry is being redrawn from scratch, so from here on FlipColors may again change what is
  // on the window.
  part.set_values_area_cleared = False;

  GC gc = part.norm_gray_gc;
  // The menu is tested as well as the entry, so an insensitive menu shows all its entries gray. An
  // insensitive entry is also never filled as the active one.
  if (XtIsSensitive(w) && XtIsSensitive(menu)) {
    gc = part.norm_gc;
    // An entry may sit in another parent, which has no active entry.
    if (XtIsSubclass(menu, simpleMenuWidgetClass) && w == KivSimpleMenuGetActiveEntry(menu)) {
      // The sizes become unsigned in the call, so a row no larger than its shadows would turn into
      // a huge rectangle without this test.
      if (width > 2 * s && height > 2 * s)
        XFillRectangle(dpy, window, part.norm_gc, s, y0 + s, static_cast<unsigned>(width - 2 * s),
                       static_cast<unsigned>(height - 2 * s));
      gc = part.rev_gc;
    }
  }

  if (part.label != nullptr) {
    const int text_width = TextWidth(w);
    int x;
    switch (part.justify) {
      case XtJustifyCenter:
        // For an entry 200 wide without a shadow, with a left margin of 4, a right space of 4 and
        // a text width of 60, centring gives 4 + (200 - 4 - 4 - 60) / 2 = 70.
        x = part.left_margin + (width - part.left_margin - RightSpace(w) - text_width) / 2;
        break;
      case XtJustifyRight: x = width - (RightSpace(w) + text_width); break;
      default: x = part.left_margin; break;
    }
    const LineMetrics line = MetricsOf(w);
    // The line is centred in the row, and the ascent then leads from its top to its baseline. With
    // y0 40, height 20, line height 16 and ascent 12 this is 40 + 2 + 12 = 54.
    const int baseline = y0 + (height - line.height) / 2 + line.ascent;
    const int bytes = static_cast<int>(std::strlen(part.label));
    if (part.face)
      DrawFaceLabel(w, gc, x + s, baseline);
    else if (IsInternational(w))
      XmbDrawString(dpy, window, part.fontset, gc, x + s, baseline, part.label, bytes);
    else
      XDrawString(dpy, window, gc, x + s, baseline, part.label, bytes);
  }

  auto draw_bitmap = [&](Pixmap bitmap, int x, Dimension bitmap_width, Dimension bitmap_height) {
    if (bitmap == None) return;
    const int y = y0 + (height - static_cast<int>(bitmap_height)) / 2;
    // XCopyPlane paints set bits in the GC's foreground and clear bits in its background, so the
    // bitmap follows the entry's normal, gray or reversed colours. Plane 1 is the only one there
    // is, as ReadBitmapInfo has checked the depth.
    XCopyPlane(dpy, bitmap, window, gc, 0, 0, bitmap_width, bitmap_height, x, y, 1);
  };
  // The bitmap is centred in the left margin: a margin of 20 and a width of 12 put it 4 pixels
  // inside the shadow. The subtraction is done in int, so a bitmap wider than the margin gives a
  // negative offset and does not wrap around.
  draw_bitmap(part.left_bitmap, s + (part.left_margin - part.left_bitmap_width) / 2,
              part.left_bitmap_width, part.left_bitmap_height);
  // With width 200, no shadow, a margin of 20 and a bitmap 12 wide, x is 200 - 16 = 184. The
  // bitmap then covers 184 to 196, the middle of the margin.
  draw_bitmap(part.right_bitmap, width - s - (part.right_margin + part.right_bitmap_width) / 2,
              part.right_bitmap_width, part.right_bitmap_height);
  if (HasSubmenuMark(w)) DrawSubmenuMark(w, gc);
}

// Highlight and unhighlight both: the frame comes and goes with each call;
// without a shadow the row is inverted, and inverted back.
void FlipColors(Widget w) {
  SmeBSBPart& part = PartOf(w);
  SmeThreeDPart& frame = AsEntry(w)->sme_threeD;
  // The flag is set between a SetValues that changed something and the next Redisplay. Toggling
  // the frame or inverting the row in that time would act on pixels that are about to vanish and
  // leave the state out of step.
  if (part.set_values_area_cleared) {
    // The area is about to be redrawn from scratch.
    frame.shadowed = False;
    return;
  }
  if (frame.shadow_width != 0) {
    // The flag is flipped before the drawing, so draw_shadows finds the new state in the instance.
    frame.shadowed = !frame.shadowed;
    // The method is looked up in the entry's actual class, so a subclass with its own draw_shadows
    // gets it called here.
    reinterpret_cast<SmeBSBObjectClass>(XtClass(w))->sme_threeD_class.draw_shadows(w);
    return;
  }
  Widget menu = kiv::menus::MenuOf(w);
  // An unrealized menu has no window to draw in yet.
  if (!XtIsRealized(menu)) return;
  if (part.face) {
    // Antialiased text cannot be inverted in place: the row is drawn anew,
    // filled while the entry is the active one.
    XClearArea(XtDisplay(menu), XtWindow(menu), 0, w->core.y, w->core.width, w->core.height, False);
    // Redisplay asks the menu for its active entry, so on this path the result depends on which
    // entry is active at the time of the call and not on how often the function was called.
    Redisplay(w, nullptr, nullptr);
    return;
  }
  // The fill covers the whole row and must cover the same rectangle on the next call, or part of
  // the row would stay inverted.
  XFillRectangle(XtDisplay(menu), XtWindow(menu), part.invert_gc, 0, w->core.y, w->core.width,
                 w->core.height);
}

// Xt passes a copy of the old record as current and the changed one as new_w. Strings are compared
// by pointer: an untouched resource keeps its old pointer, which is already the entry's own, and
// only a different one is copied.
Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  SmeBSBPart& old_part = PartOf(current);
  SmeBSBPart& part = PartOf(new_w);
  bool changed = false;

  if (part.label != old_part.label) {
    FreeLabel(current, old_part.label);
    if (part.label != nullptr && part.label != XtName(new_w)) part.label = XtNewString(part.label);
    changed = true;
  }
  if (XtIsSensitive(current) != XtIsSensitive(new_w)) changed = true;
  if (part.left_bitmap != old_part.left_bitmap) {
    ReadBitmapInfo(new_w, Side::Left);
    changed = true;
  }
  if (part.right_bitmap != old_part.right_bitmap) {
    ReadBitmapInfo(new_w, Side::Right);
    changed = true;
  }
  if (part.foreground != old_part.foreground ||
      (!IsInternational(new_w) && part.font != old_part.font)) {
    // The old GCs are released through the old record, and MakeGCs then overwrites the same
    // pointers in the new one. Making them first and releasing through new_w would give up the new
    // GCs instead.
    ReleaseGCs(current);
    MakeGCs(new_w);
    changed = true;
  }
  // The GCs are made without the font set, so a new one needs only a new size and a redraw.
  if (IsInternational(new_w) && part.fontset != old_part.fontset) changed = true;
  if (kiv::UpdateFace(new_w, part.face, old_part.face_name, old_part.face_size, part.face_name,
                      part.face_size))
    changed = true;
  if (part.menu_name != old_part.menu_name) {
    XtFree(old_part.menu_name);
    if (part.menu_name) part.menu_name = XtNewString(part.menu_name);
    // The flag belongs to the previous menu name, so a new name starts with it cleared, as in
    // Initialize.
    part.submenu_refused = False;
    changed = true;
  }
  if (changed) {
    // The size is computed after all the updates above, because label, face, font and menu name
    // all enter into it. Xt compares the new size with the old one afterwards and asks the parent
    // for the change.
    SetDefaultSize(new_w);
    part.set_values_area_cleared = True;
  }
  // Returning True makes Xt clear the entry's area in the parent's window and have it exposed,
  // which leads to Redisplay when the menu is realized.
  return changed;
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* intended, XtWidgetGeometry* preferred) {
  const Size size = DefaultSize(w);
  preferred->request_mode = 0;
  // A dimension is marked in the reply when the parent did not propose it or proposed another
  // value. If the preferred size is 120 by 24 and the parent offers only width 120, the reply asks
  // for height 24 and the result is XtGeometryAlmost.
  if (!(intended->request_mode & CWWidth) || intended->width != size.width) {
    preferred->request_mode |= CWWidth;
    preferred->width = size.width;
  }
  if (!(intended->request_mode & CWHeight) || intended->height != size.height) {
    preferred->request_mode |= CWHeight;
    preferred->height = size.height;
  }
  if (preferred->request_mode == 0) return XtGeometryYes;
  // Neither dimension was matched, yet the entry already has its preferred size, so the answer is
  // that it would rather stay as it is.
  if (preferred->request_mode == (CWWidth | CWHeight) && w->core.width == size.width &&
      w->core.height == size.height)
    return XtGeometryNo;
  return XtGeometryAlmost;
}

}  // namespace
