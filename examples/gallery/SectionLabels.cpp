// SPDX-License-Identifier: MIT
// Labels: plain, several lines, justified, a bitmap, a colour pixmap, a left
// bitmap, insensitive, and a sunken frame, once with stippled shadows
// ("beNiceToColormap" True, the default) and once with computed colours.
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <kiv/Form.h>
#include <kiv/LabelP.h>

#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "Rows.h"
#include "Sections.h"

namespace {

// A Label framed sunken instead of raised: what a subclass does through the
// draw_shadows class method.
void SunkenRedisplay(Widget w, XEvent* event, Region region) {
  // Label's own expose runs first, called straight through its class record, so the text or bitmap
  // is painted before the frame. The frame comes second so that it lies on top of anything Label
  // drew along the edges.
  labelClassRec.core_class.expose(w, event, region);
  // The method is taken from the widget's own class record rather than named directly, so a
  // further subclass with another draw_shadows would have that one used here. The last argument,
  // False, is what makes the frame sunken.
  reinterpret_cast<ThreeDWidgetClass>(XtClass(w))
      ->threeD_class.draw_shadows(w, event, region, False);
}

// Only expose is new: there are no resources of its own, and widget_size is that of a plain Label,
// so no instance field may be added without a larger record. The XtInherit entries are filled in
// from the superclass when the Intrinsics initialise the class, which they do once, at the first
// widget made. They write to the record then, so it cannot be const.
LabelClassRec sunkenLabelClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&labelClassRec),
            .class_name = const_cast<char*>("SunkenLabel"),
            .widget_size = sizeof(LabelRec),
            .class_initialize = nullptr,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = nullptr,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = nullptr,
            .num_resources = 0,
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = XtExposeCompressSeries,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = nullptr,
            .resize = XtInheritResize,
            .expose = SunkenRedisplay,
            .set_values = nullptr,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .threeD_class = {.draw_shadows = XtInheritDrawShadows},
    .label_class = {.extension = nullptr},
};

// 16x16 check mark and 32x32 light bulb, X bitmap order.
const unsigned char kCheckBits[] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00, 0x70, 0x00, 0x38, 0x00, 0x1c, 0x00, 0x0e, 0x06, 0x07,
    0x8e, 0x03, 0xdc, 0x01, 0xf8, 0x00, 0x70, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Rows of a 32x32 bitmap drawn as text: '#' set, anything else clear.
const char* const kBulb[] = {
    "                                ",  "            ########            ",
    "          ###      ###          ",  "        ##            ##        ",
    "       #                #       ",  "      #      ####        #      ",
    "     #     ##             #     ",  "     #    #                #     ",
    "    #    #                  #    ", "    #    #                  #    ",
    "    #   #                   #    ", "    #                       #    ",
    "    #                       #    ", "     #                     #     ",
    "     #                     #     ", "      #                   #      ",
    "       #                 #       ", "        #               #        ",
    "         #             #         ", "          #           #          ",
    "          #   #####   #          ", "          #           #          ",
    "          #############          ", "          #           #          ",
    "          #############          ", "          #           #          ",
    "          #############          ", "           #         #           ",
    "            #########            ", "              #####              ",
    "                                ",  "                                "};

// The caller gets a new pixmap of depth one. `size` must be a multiple of 8, since each row is
// packed into size / 8 bytes without padding, and `rows` must hold `size` strings of at least
// `size` characters; neither is checked.
Pixmap BitmapFromRows(Widget w, const char* const* rows, int size) {
  // For a size of 32 this is 4 bytes in each of 32 rows, 128 in all. They start at zero because
  // the loop only sets bits.
  std::vector<unsigned char> bits(static_cast<size_t>(size / 8 * size), 0);
  // The leftmost pixel goes into the lowest bit, as X bitmap data requires. The first '#' of the
  // bulb is at y 1, x 12: byte 1 * 32 / 8 + 12 / 8 = 5, bit 12 % 8 = 4, so 0x10 is set in byte 5.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (rows[y][x] == '#') bits[static_cast<size_t>(y * size / 8 + x / 8)] |= 1 << (x % 8);
  // The bits are sent to the server during this call, so the vector may go away on return.
  return XCreateBitmapFromData(XtDisplay(w), RootWindowOfScreen(XtScreen(w)),
                               reinterpret_cast<char*>(bits.data()), size, size);
}

// A 48x24 pixmap of the screen's depth: colour bands, copied as it is.
Pixmap ColourSwatch(Widget w) {
  Display* dpy = XtDisplay(w);
  Screen* screen = XtScreen(w);
  // A new pixmap has undefined contents; the bands below must cover all of it.
  Pixmap p = XCreatePixmap(dpy, RootWindowOfScreen(screen), 48, 24,
                           static_cast<unsigned>(DefaultDepthOfScreen(screen)));
  // The GC is made for the pixmap itself, so that it has the same depth and can draw into it.
  GC gc = XCreateGC(dpy, p, 0, nullptr);
  const char* colours[] = {"#c83c3c", "#e0a030", "#4a9a4a", "#3c6ec8"};
  // Four bands of 12 pixels fill the 48 exactly: the third starts at 2 * 12 = 24 and the last ends
  // at 48. Another colour needs a wider pixmap or narrower bands.
  for (int i = 0; i < 4; ++i) {
    XColor c, exact;
    // `c` receives the nearest colour the screen can show, with the pixel value to draw in;
    // `exact` is filled because the call asks for it and is not used.
    XAllocNamedColor(dpy, DefaultColormapOfScreen(screen), colours[i], &c, &exact);
    XSetForeground(dpy, gc, c.pixel);
    XFillRectangle(dpy, p, gc, i * 12, 0, 12, 24);
  }
  // The drawn pixels do not depend on the GC. The pixmap itself passes to the caller.
  XFreeGC(dpy, gc);
  return p;
}

// One row of labels in one shadow mode, below `above`; returns the row.
Widget MakeLabelRow(Widget section, Widget above, Boolean be_nice, Pixmap check, Pixmap bulb,
                    Pixmap swatch) {
  // The three pixmaps are only lent to the row: both rows show the same ones, so they must not be
  // freed here.
  Widget row = MakeRow(section, above, be_nice ? "stippled" : "computed",
                       be_nice ? "Stippled shadows (beNiceToColormap True)"
                               : "Computed shadow colours (beNiceToColormap False)");

  // Makes one managed label from the arguments all labels share and those given by the caller.
  // `be_nice` is taken from the enclosing call, which is how the whole row gets one shadow mode.
  auto framed = [&](Widget parent, const char* name, std::vector<Arg> args,
                    WidgetClass wc = labelWidgetClass) {
    const Arg common[] = {{const_cast<char*>(XtNshadowWidth), 2},
                          {const_cast<char*>(XtNborderWidth), 0},
                          {const_cast<char*>(XtNbeNiceToColormap), be_nice},
                          {const_cast<char*>(XtNinternalWidth), 8},
                          {const_cast<char*>(XtNinternalHeight), 6}};
    // The shared arguments go in front because the Intrinsics let the last setting of a resource
    // win. The justified labels rely on this: their internal height of 0 follows the common 6 and
    // replaces it.
    args.insert(args.begin(), std::begin(common), std::end(common));
    return XtCreateManagedWidget(name, wc, parent, args.data(), static_cast<Cardinal>(args.size()));
  };
  // Packs a value of any type used here into an Arg. Strings and widgets are pointers and need
  // reinterpret_cast; numbers, enums and Pixmap ids are not, and take static_cast. Neither cast
  // compiles for both kinds, hence the choice at compile time.
  auto arg = [](const char* name, auto value) {
    if constexpr (std::is_pointer_v<decltype(value)>)
      return Arg{const_cast<char*>(name), reinterpret_cast<XtArgVal>(value)};
    else
      return Arg{const_cast<char*>(name), static_cast<XtArgVal>(value)};
  };

  framed(row, "plain", {arg(XtNlabel, "Plain label")});
  framed(row, "lines", {arg(XtNlabel, "Several\nlines of\ntext")});

  // Three labels of one width stacked in a Form show the justifications;
  // together they are exactly as tall as the three lines beside them.
  Widget column = XtVaCreateManagedWidget("justified", formWidgetClass, row, XtNdefaultDistance, 0,
                                          XtNborderWidth, 0, nullptr);
  // A local record, so that the three labels differ only in the table below.
  struct Justified {
    const char* name;
    const char* text;
    XtJustify justify;
  };
  const Justified justified[] = {{"left", "Left", XtJustifyLeft},
                                 {"center", "Center", XtJustifyCenter},
                                 {"right", "Right", XtJustifyRight}};
  // Null for the first label, which therefore gets no neighbour above and stays at the top of the
  // Form.
  Widget upper = nullptr;
  for (const Justified& j : justified) {
    // The fixed width leaves spare room beside the short texts; without it the justification would
    // not show. The heights add up for a text line of height h: three labels of h + 4, with their
    // shadows, and two gaps of 2 make 3h + 16, and so do three lines with 12 of internal height
    // and 4 of shadow.
    std::vector<Arg> args = {arg(XtNlabel, j.text), arg(XtNjustify, j.justify), arg(XtNwidth, 96),
                             arg(XtNinternalHeight, 0)};
    // The gap of 2 is set just for the second and third label. Changing it, the shadow width or
    // the common internal height breaks the equal heights.
    if (upper) args.insert(args.end(), {arg(XtNfromVert, upper), arg(XtNvertDistance, 2)});
    upper = framed(column, j.name, std::move(args));
  }

  // The same resource takes both kinds of pixmap: the bulb has depth one, the swatch on the next
  // line the depth of the screen.
  framed(row, "bitmap", {arg(XtNbitmap, bulb)});
  framed(row, "pixmap", {arg(XtNbitmap, swatch)});
  framed(row, "leftBitmap", {arg(XtNlabel, "Left bitmap"), arg(XtNleftBitmap, check)});
  framed(row, "insensitive", {arg(XtNlabel, "Insensitive"), arg(XtNsensitive, False)});
  // The one label that names its class; the others use the default argument, labelWidgetClass.
  framed(row, "sunken", {arg(XtNlabel, "Sunken frame")},
         reinterpret_cast<WidgetClass>(&sunkenLabelClassRec));
  return row;
}

}  // namespace

Widget MakeLabelsSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "labelsSection");
  // Made once, from the section's display and screen, before any label needs it.
  Pixmap check = XCreateBitmapFromData(XtDisplay(section), RootWindowOfScreen(XtScreen(section)),
                                       reinterpret_cast<const char*>(kCheckBits), 16, 16);
  Pixmap bulb = BitmapFromRows(section, kBulb, 32);
  Pixmap swatch = ColourSwatch(section);

  // With no row above, this one goes to the top; the second call uses the row returned here as its
  // anchor.
  Widget stippled = MakeLabelRow(section, nullptr, True, check, bulb, swatch);
  MakeLabelRow(section, stippled, False, check, bulb, swatch);
  return section;
}
