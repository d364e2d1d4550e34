// Labels: plain, several lines, justified, a bitmap, a colour pixmap, a left
// bitmap, insensitive, and a sunken frame, once with stippled shadows
// ("beNiceToColormap" True, the default) and once with computed colours.
#include <X11/IntrinsicP.h>
#include <X11/Composite.h>
#include <X11/StringDefs.h>
#include <kiv/LabelP.h>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <vector>

#include "Sections.h"

namespace {

// A Label framed sunken instead of raised: what a subclass does through the
// draw_shadows class method.
void SunkenRedisplay(Widget w, XEvent* event, Region region) {
  labelClassRec.core_class.expose(w, event, region);
  reinterpret_cast<ThreeDWidgetClass>(XtClass(w))->threeD_class.draw_shadows(w, event, region,
                                                                             False);
}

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
    0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00, 0x70, 0x00, 0x38, 0x00, 0x1c,
    0x00, 0x0e, 0x06, 0x07, 0x8e, 0x03, 0xdc, 0x01, 0xf8, 0x00, 0x70, 0x00,
    0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Rows of a 32x32 bitmap drawn as text: '#' set, anything else clear.
const char* const kBulb[] = {
    "                                ", "            ########            ",
    "          ###      ###          ", "        ##            ##        ",
    "       #                #       ", "      #      ####        #      ",
    "     #     ##             #     ", "     #    #                #     ",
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
    "                                ", "                                "};

Pixmap BitmapFromRows(Widget w, const char* const* rows, int size) {
  std::vector<unsigned char> bits(static_cast<size_t>(size / 8 * size), 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (rows[y][x] == '#') bits[static_cast<size_t>(y * size / 8 + x / 8)] |= 1 << (x % 8);
  return XCreateBitmapFromData(XtDisplay(w), RootWindowOfScreen(XtScreen(w)),
                               reinterpret_cast<char*>(bits.data()), size, size);
}

// A 48x24 pixmap of the screen's depth: colour bands, copied as it is.
Pixmap ColourSwatch(Widget w) {
  Display* dpy = XtDisplay(w);
  Screen* screen = XtScreen(w);
  Pixmap p = XCreatePixmap(dpy, RootWindowOfScreen(screen), 48, 24,
                           static_cast<unsigned>(DefaultDepthOfScreen(screen)));
  GC gc = XCreateGC(dpy, p, 0, nullptr);
  const char* colours[] = {"#c83c3c", "#e0a030", "#4a9a4a", "#3c6ec8"};
  for (int i = 0; i < 4; ++i) {
    XColor c, exact;
    XAllocNamedColor(dpy, DefaultColormapOfScreen(screen), colours[i], &c, &exact);
    XSetForeground(dpy, gc, c.pixel);
    XFillRectangle(dpy, p, gc, i * 12, 0, 12, 24);
  }
  XFreeGC(dpy, gc);
  return p;
}

// Lays widgets out left to right from (x, y), `gap` apart, top-aligned;
// returns the bottom of the row.
int Row(const std::vector<Widget>& widgets, int x, int y, int gap) {
  int bottom = y;
  for (Widget w : widgets) {
    XtMoveWidget(w, static_cast<Position>(x), static_cast<Position>(y));
    int width = w->core.width + 2 * w->core.border_width;
    int height = w->core.height + 2 * w->core.border_width;
    x += width + gap;
    bottom = std::max(bottom, y + height);
  }
  return bottom;
}

// One row of labels in one shadow mode; returns its bottom and widest x.
std::pair<int, int> MakeRow(Widget area, int y, Boolean be_nice, Pixmap check, Pixmap bulb,
                            Pixmap swatch) {
  const char* caption = be_nice ? "Stippled shadows (beNiceToColormap True)"
                                : "Computed shadow colours (beNiceToColormap False)";
  static const char kBold[] = "-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1";
  Widget title = XtVaCreateManagedWidget("caption", labelWidgetClass, area, XtNlabel, caption,
                                         XtNborderWidth, 0, XtNjustify, XtJustifyLeft,
                                         XtNinternalWidth, 0, XtVaTypedArg, XtNfont, XtRString,
                                         kBold, sizeof kBold, nullptr);
  XtMoveWidget(title, 12, static_cast<Position>(y));
  y += title->core.height + 6;

  // Every label is created with its final resources: the plain Composite
  // holding them grants no later size changes.
  auto framed = [&](const char* name, std::vector<Arg> args,
                    WidgetClass wc = labelWidgetClass) {
    const Arg common[] = {{const_cast<char*>(XtNshadowWidth), 2},
                          {const_cast<char*>(XtNborderWidth), 0},
                          {const_cast<char*>(XtNbeNiceToColormap), be_nice},
                          {const_cast<char*>(XtNinternalWidth), 8},
                          {const_cast<char*>(XtNinternalHeight), 6}};
    args.insert(args.begin(), std::begin(common), std::end(common));
    return XtCreateManagedWidget(name, wc, area, args.data(), static_cast<Cardinal>(args.size()));
  };
  auto arg = [](const char* name, auto value) {
    if constexpr (std::is_pointer_v<decltype(value)>)
      return Arg{const_cast<char*>(name), reinterpret_cast<XtArgVal>(value)};
    else
      return Arg{const_cast<char*>(name), static_cast<XtArgVal>(value)};
  };

  Widget plain = framed("plain", {arg(XtNlabel, "Plain label")});
  Widget lines = framed("lines", {arg(XtNlabel, "Several\nlines of\ntext")});

  // Three labels of one width, stacked, show the justifications.
  Widget column[3];
  const std::pair<const char*, XtJustify> justified[] = {
      {"Left", XtJustifyLeft}, {"Center", XtJustifyCenter}, {"Right", XtJustifyRight}};
  for (int i = 0; i < 3; ++i)
    column[i] = framed("justified", {arg(XtNlabel, justified[i].first),
                                     arg(XtNjustify, justified[i].second), arg(XtNwidth, 96),
                                     arg(XtNinternalHeight, 1)});

  Widget bitmap = framed("bitmap", {arg(XtNbitmap, bulb)});
  Widget pixmap = framed("pixmap", {arg(XtNbitmap, swatch)});
  Widget left = framed("leftBitmap", {arg(XtNlabel, "Left bitmap"), arg(XtNleftBitmap, check)});
  Widget insensitive =
      framed("insensitive", {arg(XtNlabel, "Insensitive"), arg(XtNsensitive, False)});
  Widget sunken = framed("sunken", {arg(XtNlabel, "Sunken frame")},
                         reinterpret_cast<WidgetClass>(&sunkenLabelClassRec));

  // The justified column counts as one item of the row, as tall as the
  // multi-line label.
  int column_height = 0;
  for (Widget w : column) column_height += w->core.height;
  int bottom = Row({plain, lines}, 12, y, 12);
  int column_x = lines->core.x + lines->core.width + 12;
  int cy = y;
  for (Widget w : column) {
    XtMoveWidget(w, static_cast<Position>(column_x), static_cast<Position>(cy));
    cy += w->core.height + 2;
  }
  bottom = std::max(bottom, cy - 2);
  int rest_x = column_x + 96 + 12;
  bottom = std::max(bottom, Row({bitmap, pixmap, left, insensitive, sunken}, rest_x, y, 12));
  return {bottom, sunken->core.x + sunken->core.width};
}

}  // namespace

Widget MakeLabelsSection(Widget parent) {
  Widget area = XtVaCreateManagedWidget("labelsSection", compositeWidgetClass, parent, XtNwidth,
                                        10, XtNheight, 10, XtNborderWidth, 0, nullptr);
  Pixmap check = XCreateBitmapFromData(XtDisplay(area), RootWindowOfScreen(XtScreen(area)),
                                       reinterpret_cast<const char*>(kCheckBits), 16, 16);
  Pixmap bulb = BitmapFromRows(area, kBulb, 32);
  Pixmap swatch = ColourSwatch(area);

  auto [first_bottom, first_right] = MakeRow(area, 10, True, check, bulb, swatch);
  auto [bottom, right] = MakeRow(area, first_bottom + 16, False, check, bulb, swatch);
  XtResizeWidget(area, static_cast<Dimension>(std::max(first_right, right) + 12),
                 static_cast<Dimension>(bottom + 12), 0);
  return area;
}
