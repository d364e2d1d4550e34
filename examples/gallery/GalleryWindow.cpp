// SPDX-License-Identifier: MIT
#include "GalleryWindow.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Form.h>
#include <kiv/Label.h>
#include <kiv/Text.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Rows.h"
#include "Sections.h"

// The window is a calm gray; each section is a lighter panel with a thin
// frame.  Every edge is chained to the top left, so nothing moves or
// stretches when the window is resized, except that the panels and the title
// band keep their right edges at the window's margin.
const char* const kGalleryFallbacks[] = {
    "Gallery*background: #d9d9d6",
    "Gallery.gallery.background: #c3c5c2",
    "Gallery.gallery.Label.background: #c3c5c2",
    "Gallery.gallery.galleryTitle.background: #4b5a68",
    "Gallery.gallery.galleryTitle.foreground: #f4f4f0",
    "Gallery.gallery.?.borderWidth: 1",
    "Gallery.gallery.?.borderColor: #8c8f8b",
    "Gallery*top: chainTop",
    "Gallery*bottom: chainTop",
    "Gallery*left: chainLeft",
    "Gallery*right: chainLeft",
    "Gallery*Simple.borderWidth: 4",
    "Gallery*Simple.width: 80",
    "Gallery*Simple.height: 48",
    nullptr,
};

namespace {

// Top to bottom, in two columns that fit a 1920x1080 screen.
const GallerySection kSections[] = {
    {"simple", MakeSimpleSection, "Simple and ThreeD"},
    {"labels", MakeLabelsSection, "Label"},
    {"buttons", MakeButtonsSection, "Command, Toggle and radio groups"},
    {"timed", MakeTimedSection, "Repeater and StripChart"},
    {"scrolling", MakeScrollingSection, "Scrolling"},
    {"layout", MakeLayoutSection, "Layout"},
    {"menus", MakeMenusSection, "Menus and Dialog", true},
    {"panes", MakePanesSection, "Paned, List and Tree"},
    {"text", MakeTextSection, "Text"},
    {"faces", MakeFacesSection, "Antialiased text (faceName)"},
};

// The title band across the top and the section containers, column by column.
struct GalleryPanels {
  Widget banner;
  std::vector<std::vector<Widget>> columns;  // the section containers
  std::vector<std::vector<Widget>> titles;   // and their titles
};

// Stacks the gallery's sections in a Form, each below its own title, in
// columns under a title band.
GalleryPanels MakeGallery(Widget top) {
  Widget form = XtVaCreateManagedWidget("gallery", formWidgetClass, top, XtNdefaultDistance,
                                        kGap + kGap / 2, nullptr);
  // A band across the top of the window; the largest font of the base X fonts.
  static const char kBannerFont[] = "-misc-fixed-medium-r-normal--20-*-*-*-*-*-iso8859-1";
  GalleryPanels panels;
  panels.banner = XtVaCreateManagedWidget(
      "galleryTitle", labelWidgetClass, form, XtNlabel, "Kiv widget gallery", XtNborderWidth, 0,
      XtNjustify, XtJustifyLeft, XtNinternalWidth, kGap, XtNinternalHeight, kGap / 2, XtNresizable,
      True, XtNright, KivChainRight, XtVaTypedArg, XtNfont, XtRString, kBannerFont,
      sizeof kBannerFont, nullptr);
  Widget above = panels.banner;
  for (const GallerySection& section : kSections) {
    if (section.new_column) above = panels.banner;
    if (above == panels.banner) {
      panels.columns.emplace_back();
      panels.titles.emplace_back();
    }
    const std::string title_name = std::string(section.name) + "Title";
    Widget title = MakeTitle(form, title_name.c_str(), section.title ? section.title : section.name,
                             TitleSize::Section);
    XtVaSetValues(title, XtNfromVert, above, XtNvertDistance, kGap + kGap / 2, nullptr);
    Widget w = section.make(form);
    XtVaSetValues(w, XtNfromVert, title, XtNvertDistance, kGap / 2, XtNresizable, True, nullptr);
    panels.columns.back().push_back(w);
    panels.titles.back().push_back(title);
    above = w;
  }
  return panels;
}

// Gives every panel of a column the width of the column's widest, so their
// edges line up, places each column right of the widest panel of the one
// before, and stretches the title band over all of them.  Done once the
// containers have laid themselves out, that is after realizing.
void AlignColumns(const GalleryPanels& panels) {
  Widget widest_of_previous = nullptr;
  for (size_t c = 0; c < panels.columns.size(); ++c) {
    const std::vector<Widget>& column = panels.columns[c];
    Widget widest = *std::max_element(column.begin(), column.end(), [](Widget a, Widget b) {
      return a->core.width < b->core.width;
    });
    const Dimension width = widest->core.width;
    for (Widget w : column)
      if (w->core.width != width) XtVaSetValues(w, XtNwidth, width, nullptr);
    if (widest_of_previous) {
      for (Widget w : column) XtVaSetValues(w, XtNfromHoriz, widest_of_previous, nullptr);
      for (Widget w : panels.titles[c]) XtVaSetValues(w, XtNfromHoriz, widest_of_previous, nullptr);
    }
    widest_of_previous = widest;
  }
  const Widget last = panels.columns.back().front();
  const int banner_width = last->core.x + last->core.width + 2 * last->core.border_width -
                           panels.banner->core.x - 2 * panels.banner->core.border_width;
  if (banner_width > 0 && banner_width != panels.banner->core.width)
    XtVaSetValues(panels.banner, XtNwidth, banner_width, nullptr);
}

}  // namespace

void MakeGalleryWindow(Widget top) {
  // Lining the columns up widens the window.
  XtVaSetValues(top, XtNallowShellResize, True, nullptr);
  GalleryPanels panels = MakeGallery(top);
  // The window is shown only once the sections have their final widths.
  XtSetMappedWhenManaged(top, False);
  XtRealizeWidget(top);
  PrepareTextSection();
  AlignColumns(panels);
  XtMapWidget(top);
}

void ShowGalleryPopups(XtAppContext app, bool menus) {
  if (menus) ShowMenusSection(app);
  ShowTextSection(app);
}

std::vector<Widget> GalleryObjects(Widget root) {
  std::vector<Widget> objects;
  auto add = [&](auto&& self, Widget w) -> void {
    if (!w) return;
    objects.push_back(w);
    if (XtIsWidget(w))
      for (Cardinal i = 0; i < w->core.num_popups; ++i) self(self, w->core.popup_list[i]);
    if (XtIsComposite(w)) {
      const CompositePart& composite = reinterpret_cast<CompositeWidget>(w)->composite;
      for (Cardinal i = 0; i < composite.num_children; ++i) self(self, composite.children[i]);
    }
    if (XtIsSubclass(w, textWidgetClass)) {
      Widget source = nullptr, sink = nullptr;
      XtVaGetValues(w, XtNtextSource, &source, XtNtextSink, &sink, nullptr);
      self(self, source);
      self(self, sink);
    }
  };
  add(add, root);
  return objects;
}
