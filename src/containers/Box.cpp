// SPDX-License-Identifier: MIT
// Box: packs its managed children in rows, left to right, each child at the
// size it asks for, and negotiates its own size with its parent.
#include <kiv/BoxP.h>

#include <algorithm>

#include "init/Geometry.h"
#include "init/GeometryTrace.h"
#include "init/Resources.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(BoxRec, box.field)

XtResource resources[] = {
    KIV_RESOURCE(XtNhSpace, XtCHSpace, XtRDimension, sizeof(Dimension), OFFSET(h_space),
                 XtRImmediate, 4),
    KIV_RESOURCE(XtNvSpace, XtCVSpace, XtRDimension, sizeof(Dimension), OFFSET(v_space),
                 XtRImmediate, 4),
    KIV_RESOURCE(XtNorientation, XtCOrientation, XtROrientation, sizeof(XtOrientation),
                 OFFSET(orientation), XtRImmediate, XtorientVertical),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
void Resize(Widget);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
XtGeometryResult GeometryManager(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
void ChangeManaged(Widget);

}  // namespace

extern "C" {

BoxClassRec boxClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&compositeClassRec),
            .class_name = const_cast<char*>("Box"),
            .widget_size = sizeof(BoxRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = Realize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = True,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = nullptr,
            .resize = Resize,
            .expose = nullptr,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = kiv::trace::TracedQuery<QueryGeometry>,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .composite_class =
        {
            .geometry_manager = kiv::trace::TracedManager<GeometryManager>,
            .change_managed = ChangeManaged,
            .insert_child = XtInheritInsertChild,
            .delete_child = XtInheritDeleteChild,
            .extension = nullptr,
        },
    .box_class = {.empty = 0},
};

WidgetClass boxWidgetClass = reinterpret_cast<WidgetClass>(&boxClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Methods

using kiv::geometry::Wide;

struct Size {
  Dimension width, height;
  bool operator==(const Size&) const = default;
};

// What a layout needs, before it is clamped to what a window can be.
struct Extent {
  Wide width, height;
  Size Clamped() const {
    return {kiv::geometry::ToDimension(width), kiv::geometry::ToDimension(height)};
  }
};

BoxWidget AsBox(Widget w) { return reinterpret_cast<BoxWidget>(w); }

bool HasOwnWindow(Widget child) { return XtIsWidget(child) && XtIsRealized(child); }

// Maps the children after a positioning pass: all subwindows at once when
// every child is to be mapped, otherwise each one that should be.
void MapChildren(BoxWidget box, Cardinal mapped_count) {
  if (mapped_count == box->composite.num_children) {
    XMapSubwindows(XtDisplay(box), XtWindow(box));
    return;
  }
  for (Cardinal i = 0; i < box->composite.num_children; ++i) {
    Widget child = box->composite.children[i];
    if (HasOwnWindow(child) && XtIsManaged(child) && child->core.mapped_when_managed)
      XMapWindow(XtDisplay(child), XtWindow(child));
  }
}

// Moves the children in a positioning pass.  A moving child is unmapped
// while it moves, so that it does not show at both places.  When many move,
// the Box's own window is unmapped instead, once, and mapped again when the
// pass is over: the server's work for unmapping, moving or mapping one of
// many siblings grows with their number, while children of a window that is
// not viewable move at no such cost.
class Mover {
 public:
  explicit Mover(BoxWidget box) : box_(box) {}
  ~Mover() {
    if (box_hidden_) XMapWindow(XtDisplay(box_), XtWindow(box_));
  }
  Mover(const Mover&) = delete;
  Mover& operator=(const Mover&) = delete;

  void Move(Widget child, Position x, Position y) {
    if (HasOwnWindow(child) && child->core.mapped_when_managed && !box_hidden_) {
      // (A Box that is not viewable is asked once; its children then move
      // one by one, which costs the server little.)
      if (++unmapped_ == kMovesBeforeHidingTheBox + 1 && BoxIsViewable()) {
        XUnmapWindow(XtDisplay(box_), XtWindow(box_));
        box_hidden_ = true;
      } else {
        XUnmapWindow(XtDisplay(child), XtWindow(child));
      }
    }
    XtMoveWidget(child, x, y);
  }

 private:
  static constexpr int kMovesBeforeHidingTheBox = 64;

  bool BoxIsViewable() const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(XtDisplay(box_), XtWindow(box_), &attributes) &&
           attributes.map_state == IsViewable;
  }

  BoxWidget box_;
  int unmapped_ = 0;
  bool box_hidden_ = false;
};

// The layout computation.  Measures the size the children need when the Box
// is offered (width, height); given a mover it also moves the children.
// The sums are wide, so that no spacing or child size can wrap them around
// (which would make the width never fit); positions are clamped to 16 bits.
Extent DoLayout(BoxWidget box, Wide width, Wide height, Mover* mover) {
  const bool position = mover != nullptr;
  using kiv::geometry::OuterHeight;
  using kiv::geometry::OuterWidth;
  using kiv::geometry::ToPosition;
  const bool vertical = box->box.orientation == XtorientVertical;
  const Wide hspace = box->box.h_space;
  const Wide vspace = box->box.v_space;
  const Cardinal num_children = box->composite.num_children;
  WidgetList children = box->composite.children;

  // The Box is never narrower than its widest child, managed or not.
  Wide w = 0;
  for (Cardinal i = 0; i < num_children; ++i) w = std::max<Wide>(w, children[i]->core.width);
  w += hspace;
  if (width < w) width = w;

  Wide h = vspace;
  Wide line_height = 0;
  Wide line_width = hspace;
  Cardinal mapped_count = 0;

  for (Cardinal i = 0; i < num_children; ++i) {
    Widget child = children[i];
    if (!XtIsManaged(child)) continue;
    if (child->core.mapped_when_managed) ++mapped_count;
    const Wide bw = OuterWidth(child) + hspace;

    if (line_width + bw > width) {
      if (line_width > hspace) {
        w = std::max(w, line_width);
        if (vertical) {  // a horizontal Box keeps going on the same row
          h += line_height + vspace;
          line_height = 0;
          line_width = hspace;
        }
      } else if (!position) {
        // The child alone is wider than the offer: measure again around it.
        return DoLayout(box, line_width + bw, height, nullptr);
      }
    }

    const Position x = ToPosition(line_width), y = ToPosition(h);
    if (position && (child->core.x != x || child->core.y != y)) mover->Move(child, x, y);
    line_width += bw;
    line_height = std::max(line_height, OuterHeight(child));
  }

  // A horizontal Box offered more height than one row re-flows into rows at
  // the narrowest width that still keeps within that height.
  if (!vertical && width != 0 && line_width > width && line_height < height) {
    const XtOrientation saved = box->box.orientation;
    box->box.orientation = XtorientVertical;
    Extent s{line_width, line_height};
    Wide needed = width;
    while (s.height < height && s.width > width) {
      needed = s.width;
      s = DoLayout(box, s.width - 1, height, nullptr);
      // Below the widest child the measure cannot get narrower: stop there.
      if (s.width >= needed) break;
    }
    if (s.height < height) needed = s.width;
    if (needed != line_width) {
      Extent result = DoLayout(box, needed, height, mover);
      box->box.orientation = saved;
      return result;
    }
    box->box.orientation = saved;
  }

  // A positioning pass that had to place an over-wide child alone on its row
  // lays out again at the width that holds it.
  if (vertical && (width < w || width < line_width)) {
    w = std::max(w, line_width);
    return DoLayout(box, w, height, mover);
  }

  if (position && XtIsRealized(reinterpret_cast<Widget>(box))) MapChildren(box, mapped_count);

  if (line_width > hspace) {
    w = std::max(w, line_width);
    h += line_height + vspace;
  }
  return {std::max<Wide>(w, 1), std::max<Wide>(h, 1)};
}

// The size the children need at an offer, as a window can have it.
Size Measure(BoxWidget box, Wide width, Wide height) {
  return DoLayout(box, width, height, nullptr).Clamped();
}

Size CoreSize(Widget w) { return {w->core.width, w->core.height}; }

// Fits the Box to its children, asking the parent for the size they need.
// Accepts a compromise when it holds the children; gives up after ten rounds.
bool TryNewLayout(BoxWidget box) {
  Widget self = reinterpret_cast<Widget>(box);
  Size needed = Measure(box, box->core.width, box->core.height);
  if (needed == CoreSize(self)) return true;

  Size proposed = needed;
  for (int attempt = 0; attempt < 10; ++attempt) {
    switch (kiv::trace::MakeResizeRequest(self, proposed.width, proposed.height, &proposed.width,
                                          &proposed.height)) {
      case XtGeometryYes: return true;
      case XtGeometryNo:
        if (attempt > 0) needed = Measure(box, box->core.width, box->core.height);
        return needed.width <= box->core.width && needed.height <= box->core.height;
      case XtGeometryAlmost:
        if (proposed.height >= needed.height && proposed.width >= needed.width) {
          kiv::trace::MakeResizeRequest(self, proposed.width, proposed.height, nullptr, nullptr);
          return true;
        }
        if (proposed.width != needed.width) {
          needed = Measure(box, proposed.width, 0);
          proposed.height = needed.height;
        } else {
          // Only the height is short: refresh the preferred size for it.
          XtWidgetGeometry constraint{}, reply{};
          constraint.request_mode = CWHeight;
          constraint.height = proposed.height;
          QueryGeometry(self, &constraint, &reply);
          proposed.width = needed.width;
        }
        break;
      default:  // XtGeometryDone decides nothing
        break;
    }
  }
  return false;
}

void ClassInitialize() {
  KivInitializeWidgetSet();
  XtAddConverter(XtRString, XtROrientation, XmuCvtStringToOrientation, nullptr, 0);
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  BoxWidget box = AsBox(new_w);
  box->box.last_query_mode = CWWidth | CWHeight;
  box->box.last_query_width = box->box.last_query_height = 0;
  box->box.preferred_width = std::max<Dimension>(box->box.h_space, 1);
  box->box.preferred_height = std::max<Dimension>(box->box.v_space, 1);
  if (new_w->core.width == 0) new_w->core.width = box->box.preferred_width;
  if (new_w->core.height == 0) new_w->core.height = box->box.preferred_height;
}

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  // Children stay put when the window grows or shrinks; the layout moves them.
  attributes->bit_gravity = NorthWestGravity;
  *mask |= CWBitGravity;
  XtCreateWindow(w, InputOutput, static_cast<Visual*>(CopyFromParent), *mask, attributes);
}

void Resize(Widget w) {
  {
    Mover mover(AsBox(w));
    DoLayout(AsBox(w), w->core.width, w->core.height, &mover);
  }
  kiv::trace::Layout(w);
}

Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*) {
  // New spacing and orientation take effect at the next layout.
  return False;
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* constraint,
                               XtWidgetGeometry* preferred) {
  BoxWidget box = AsBox(w);
  constraint->request_mode &= CWWidth | CWHeight;
  const XtGeometryMask mode = constraint->request_mode;
  if (mode == 0) return XtGeometryYes;

  const bool same_query = mode == box->box.last_query_mode &&
                          (!(mode & CWWidth) || constraint->width == box->box.last_query_width) &&
                          (!(mode & CWHeight) || constraint->height == box->box.last_query_height);

  if (!same_query) {
    box->box.last_query_mode = mode;
    box->box.last_query_width = constraint->width;
    box->box.last_query_height = constraint->height;

    Wide width = constraint->width;
    if (!(mode & CWWidth)) {
      width = 0;
      constraint->width = 65535;  // unbounded
    }
    Extent s = DoLayout(box, width, 0, nullptr);

    // Asked for a height only: find the narrowest width whose rows fit it,
    // doubling the width first, then stepping down one pixel at a time for
    // as long as the rows still get narrower.
    if ((mode & CWHeight) && s.height > constraint->height && constraint->width >= s.width) {
      Wide try_width = s.width;
      do {
        try_width = std::min<Wide>(2 * try_width, constraint->width);
        s = DoLayout(box, try_width, 0, nullptr);
      } while (s.height > constraint->height && try_width < constraint->width);
      if (try_width != constraint->width) {
        do {
          try_width = s.width;
          s = DoLayout(box, s.width - 1, 0, nullptr);
        } while (s.height < constraint->height && s.width < try_width);
        s = DoLayout(box, try_width, 0, nullptr);
      }
    }
    const Size preferred = s.Clamped();
    box->box.preferred_width = preferred.width;
    box->box.preferred_height = preferred.height;
  }

  preferred->request_mode = CWWidth | CWHeight;
  preferred->width = box->box.preferred_width;
  preferred->height = box->box.preferred_height;
  if (mode == (CWWidth | CWHeight) && constraint->width == preferred->width &&
      constraint->height == preferred->height)
    return XtGeometryYes;
  return XtGeometryAlmost;
}

// Answers a query-only request of a child without changing any geometry:
// granted when the rows with the child at its asked size fit the Box as it
// is, or the parent says it would give the Box the size they need.
XtGeometryResult QueryChildRequest(BoxWidget box, Widget child, const XtWidgetGeometry& request) {
  const Dimension saved_width = child->core.width, saved_height = child->core.height,
                  saved_border = child->core.border_width;
  child->core.width = request.width;
  child->core.height = request.height;
  child->core.border_width = request.border_width;
  Size needed = Measure(box, box->core.width, box->core.height);
  child->core.width = saved_width;
  child->core.height = saved_height;
  child->core.border_width = saved_border;

  if (needed.width <= box->core.width && needed.height <= box->core.height) return XtGeometryYes;
  XtWidgetGeometry ask{}, reply{};
  ask.request_mode = CWWidth | CWHeight | XtCWQueryOnly;
  ask.width = needed.width;
  ask.height = needed.height;
  return kiv::trace::MakeGeometryRequest(reinterpret_cast<Widget>(box), &ask, &reply) ==
                 XtGeometryYes
             ? XtGeometryYes
             : XtGeometryNo;
}

XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry*) {
  BoxWidget box = AsBox(XtParent(child));
  XtGeometryMask mode = request->request_mode;

  // The Box alone chooses positions.
  if (((mode & CWX) && request->x != child->core.x) ||
      ((mode & CWY) && request->y != child->core.y))
    return XtGeometryNo;
  if (!(mode & (CWWidth | CWHeight | CWBorderWidth))) return XtGeometryYes;

  if (!(mode & CWWidth)) request->width = child->core.width;
  if (!(mode & CWHeight)) request->height = child->core.height;
  if (!(mode & CWBorderWidth)) request->border_width = child->core.border_width;

  if (mode & XtCWQueryOnly) return QueryChildRequest(box, child, *request);

  const Dimension saved_width = child->core.width, saved_height = child->core.height,
                  saved_border = child->core.border_width;
  child->core.width = request->width;
  child->core.height = request->height;
  child->core.border_width = request->border_width;

  if (TryNewLayout(box)) {
    XtClass(reinterpret_cast<Widget>(box))->core_class.resize(reinterpret_cast<Widget>(box));
    return XtGeometryYes;
  }
  child->core.width = saved_width;
  child->core.height = saved_height;
  child->core.border_width = saved_border;
  return XtGeometryNo;
}

void ChangeManaged(Widget w) {
  TryNewLayout(AsBox(w));
  Resize(w);
}

}  // namespace
