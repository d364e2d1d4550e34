// SPDX-License-Identifier: MIT
// SimpleMenu: the popup menu, an override-redirect shell holding windowless
// entries in one column.  While a button is held it highlights the entry
// under the pointer; the release pops it down and notifies that entry.  The
// global action "KivPositionSimpleMenu" places a menu under the pointer.
// Entries with a "menuName" open submenus beside themselves (Cascade.cpp).
#include <kiv/Init.h>
#include <kiv/SimpleMenuP.h>
#include <kiv/SmeBSB.h>

#include <X11/Xmu/Converters.h>
#include <X11/Xmu/Initer.h>

#include <algorithm>
#include <optional>

#include "base/EventPoint.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "menus/Cascade.h"
#include "menus/MenuLookup.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

// NotUseful + WhenMapped + Always: none of the three, the server's default.
constexpr int kServerBackingStore = NotUseful + WhenMapped + Always;

#define OFFSET(field) XtOffsetOf(SimpleMenuRec, simple_menu.field)

XtResource resources[] = {
    KIV_RESOURCE(XtNlabel, XtCLabel, XtRString, sizeof(String), OFFSET(label_string), XtRString,
                 nullptr),
    KIV_RESOURCE(XtNlabelClass, XtCLabelClass, XtRPointer, sizeof(WidgetClass), OFFSET(label_class),
                 XtRImmediate, nullptr),
    KIV_RESOURCE(XtNrowHeight, XtCRowHeight, XtRDimension, sizeof(Dimension), OFFSET(row_height),
                 XtRImmediate, 0),
    KIV_RESOURCE(XtNtopMargin, XtCVerticalMargins, XtRDimension, sizeof(Dimension),
                 OFFSET(top_margin), XtRImmediate, 0),
    KIV_RESOURCE(XtNbottomMargin, XtCVerticalMargins, XtRDimension, sizeof(Dimension),
                 OFFSET(bottom_margin), XtRImmediate, 0),
    KIV_RESOURCE(XtNallowShellResize, XtCAllowShellResize, XtRBoolean, sizeof(Boolean),
                 XtOffsetOf(SimpleMenuRec, shell.allow_shell_resize), XtRImmediate, True),
    KIV_RESOURCE(XtNcursor, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(cursor), XtRImmediate,
                 None),
    KIV_RESOURCE(XtNmenuOnScreen, XtCMenuOnScreen, XtRBoolean, sizeof(Boolean),
                 OFFSET(menu_on_screen), XtRImmediate, True),
    KIV_RESOURCE(XtNpopupOnEntry, XtCPopupOnEntry, XtRWidget, sizeof(Widget), OFFSET(popup_entry),
                 XtRWidget, nullptr),
    KIV_RESOURCE(XtNbackingStore, XtCBackingStore, XtRBackingStore, sizeof(int),
                 OFFSET(backing_store), XtRImmediate, kServerBackingStore),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Actions and translations

void Highlight(Widget, XEvent*, String*, Cardinal*);
void Unhighlight(Widget, XEvent*, String*, Cardinal*);
void Notify(Widget, XEvent*, String*, Cardinal*);
void PositionMenuAction(Widget, XEvent*, String*, Cardinal*);

XtActionsRec actions[] = {
    {const_cast<char*>("notify"), Notify},
    {const_cast<char*>("highlight"), Highlight},
    {const_cast<char*>("unhighlight"), Unhighlight},
};

// Registered with every application context that has a menu.
XtActionsRec globalActions[] = {
    {const_cast<char*>("KivPositionSimpleMenu"), PositionMenuAction},
};

char defaultTranslations[] =
    ":<EnterWindow>:     highlight()             \n"
    "     :<LeaveWindow>:     unhighlight()           \n"
    "     :<BtnMotion>:       highlight()             \n"
    "     :<BtnUp>:           MenuPopdown() notify() unhighlight()";

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void ClassPartInitialize(WidgetClass);
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Destroy(Widget);
void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
void Resize(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
Boolean SetValuesHook(Widget, ArgList, Cardinal*);
XtGeometryResult GeometryManager(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
void ChangeManaged(Widget);
void DeleteChild(Widget);

}  // namespace

extern "C" {

SimpleMenuClassRec simpleMenuClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&overrideShellClassRec),
            .class_name = const_cast<char*>("SimpleMenu"),
            .widget_size = sizeof(SimpleMenuRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = ClassPartInitialize,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = Realize,
            .actions = actions,
            .num_actions = XtNumber(actions),
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = True,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = Destroy,
            .resize = Resize,
            .expose = Redisplay,
            .set_values = SetValues,
            .set_values_hook = SetValuesHook,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = defaultTranslations,
            .query_geometry = nullptr,
            .display_accelerator = nullptr,
            .extension = nullptr,
        },
    .composite_class =
        {
            .geometry_manager = GeometryManager,
            .change_managed = ChangeManaged,
            .insert_child = XtInheritInsertChild,
            .delete_child = DeleteChild,
            .extension = nullptr,
        },
    .shell_class = {.extension = nullptr},
    .override_shell_class = {.extension = nullptr},
    .simpleMenu_class = {.extension = nullptr},
};

WidgetClass simpleMenuWidgetClass = reinterpret_cast<WidgetClass>(&simpleMenuClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Helpers

SimpleMenuWidget AsMenu(Widget w) { return reinterpret_cast<SimpleMenuWidget>(w); }
SimpleMenuPart& PartOf(Widget w) { return AsMenu(w)->simple_menu; }
SmeObjectClass EntryClass(Widget entry) { return reinterpret_cast<SmeObjectClass>(XtClass(entry)); }

// The managed children in child order.
template <class Fn>
void ForEachManaged(Widget w, Fn&& fn) {
  CompositePart& composite = AsMenu(w)->composite;
  for (Cardinal i = 0; i < composite.num_children; ++i)
    if (XtIsManaged(composite.children[i])) fn(composite.children[i]);
}

// The widest preferred width among the managed entries; `current`, the
// entry the layout is computed for, counts with the width it has.
Dimension MenuWidth(Widget w, Widget current) {
  if (PartOf(w).width_fixed) return w->core.width;
  Dimension widest = 0;
  ForEachManaged(w, [&](Widget child) {
    Dimension width = child->core.width;
    if (child != current) {
      XtWidgetGeometry preferred;
      XtQueryGeometry(child, nullptr, &preferred);
      if (preferred.request_mode & CWWidth) width = preferred.width;
    }
    widest = std::max(widest, width);
  });
  return widest;
}

Dimension MenuHeight(Widget w) {
  SimpleMenuPart& part = PartOf(w);
  if (part.height_fixed) return w->core.height;
  int height = part.top_margin + part.bottom_margin;
  if (part.row_height != 0) {
    height += part.row_height * static_cast<int>(AsMenu(w)->composite.num_children);
  } else {
    ForEachManaged(w, [&](Widget child) { height += child->core.height; });
  }
  return static_cast<Dimension>(std::min(height, 65535));
}

void RedrawAll(Widget w) { Redisplay(w, nullptr, nullptr); }

// Asks for the menu's new size through its own set values, which then
// neither fixes the size nor lays the menu out again.  A menu without
// entries asks for 1x1: X has no windows of size 0.
void RequestNewSize(Widget w, Dimension width, Dimension height) {
  SimpleMenuPart& part = PartOf(w);
  width = std::max<Dimension>(width, 1);
  height = std::max<Dimension>(height, 1);
  if (!part.size_request_in_progress) {
    if (width != w->core.width || height != w->core.height) {
      part.size_request_in_progress = True;
      XtVaSetValues(w, XtNwidth, width, XtNheight, height, nullptr);
    } else if (XtIsRealized(w)) {
      RedrawAll(w);
    }
  }
  part.size_request_in_progress = False;
}

// Lays out the menu (`w` the menu) or computes the layout on behalf of one
// entry (`w` the entry).  With both result slots the size is only reported:
// the width, and the height when the entry's height would change.
void Layout(Widget w, Dimension* width_return, Dimension* height_return) {
  const bool for_entry = !XtIsSubclass(w, simpleMenuWidgetClass);
  Widget menu = for_entry ? XtParent(w) : w;
  Widget current = for_entry ? w : nullptr;
  SimpleMenuPart& part = PartOf(menu);
  const bool perform = width_return == nullptr || height_return == nullptr;
  const bool may_resize = !XtIsRealized(menu) || AsMenu(menu)->shell.allow_shell_resize;
  Widget label = reinterpret_cast<Widget>(part.label);

  int height = 0;
  if (part.height_fixed) {
    height = menu->core.height;
  } else if (perform) {
    height = part.top_margin;
    ForEachManaged(menu, [&](Widget child) {
      if (part.row_height != 0 && child != label) child->core.height = part.row_height;
      child->core.y = static_cast<Position>(std::min(height, 32767));
      child->core.x = 0;
      height += child->core.height;
    });
    height += part.bottom_margin;
  } else if (part.row_height != 0 && current != label) {
    height = part.row_height;
  }
  const Dimension new_height = static_cast<Dimension>(std::min(height, 65535));

  const Dimension width =
      !part.width_fixed && may_resize ? MenuWidth(menu, current) : menu->core.width;

  if (perform) {
    ForEachManaged(menu, [&](Widget child) { child->core.width = width; });
    if (may_resize) RequestNewSize(menu, width, new_height);
  } else {
    *width_return = width;
    if (new_height != 0) *height_return = new_height;
  }
}

void CreateLabel(Widget w) {
  SimpleMenuPart& part = PartOf(w);
  if (part.label_string == nullptr || part.label != nullptr) {
    kiv::Warning(w, {"labelNotCreated", "simpleMenu", kiv::kWarningClass},
                 "Kiv Simple Menu Widget: %s or %s, %s",
                 {"label string is NULL", "label already exists", "no label is being created."});
    return;
  }
  Widget label = XtVaCreateWidget("menuLabel", part.label_class, w, XtNlabel, part.label_string,
                                  XtNjustify, XtJustifyCenter, nullptr);
  part.label = reinterpret_cast<SmeObject>(label);
  // The label goes first, so that the layout always puts it on top; it is
  // managed once it is there, so that a menu already up lays it out first.
  CompositePart& composite = AsMenu(w)->composite;
  WidgetList children = composite.children;
  Widget* end = children + composite.num_children;
  Widget* at = std::find(children, end, label);
  if (at != end) std::rotate(children, at, at + 1);
  XtManageChild(label);
}

// The entry under the pointer position of `event`, never the label.  An
// action called without an event has no entry.
Widget EntryAt(Widget w, XEvent* event) {
  if (event == nullptr) return nullptr;
  const std::optional<kiv::EventPoint> at = kiv::PointOf(event);
  if (!at || at->key)
    kiv::Error(w, {"unknownEvent", "simpleMenu", kiv::kErrorClass},
               "Unknown event type in GetEventEntry().");
  const int x = at->x, y = at->y;
  if (x < 0 || y < 0 || x >= w->core.width || y >= w->core.height) return nullptr;
  Widget found = nullptr;
  CompositePart& composite = AsMenu(w)->composite;
  for (Cardinal i = 0; i < composite.num_children && !found; ++i) {
    Widget child = composite.children[i];
    if (XtIsManaged(child) && child->core.y < y && y < child->core.y + child->core.height)
      found = child;
  }
  return found == reinterpret_cast<Widget>(PartOf(w).label) ? nullptr : found;
}

// Keeps [position, position + size) inside [0, limit) when it fits, else
// at 0.
int KeepInside(int position, int size, int limit) {
  if (position < 0) return 0;
  if (position + size > limit) position = std::max(limit - size, 0);
  return position;
}

void MoveMenu(Widget w, int x, int y) {
  if (PartOf(w).menu_on_screen) {
    const int border = 2 * w->core.border_width;
    x = KeepInside(x, w->core.width + border, WidthOfScreen(XtScreen(w)));
    y = KeepInside(y, w->core.height + border, HeightOfScreen(XtScreen(w)));
  }
  XtVaSetValues(w, XtNx, x, XtNy, y, nullptr);
}

// Places the menu so that the popup entry's (or the label's) middle, or
// else its top edge, is at `location`, the pointer when there is none.
void PositionMenu(Widget w, std::optional<XPoint> location) {
  if (!location) {
    Window root, child;
    int root_x, root_y, window_x, window_y;
    unsigned buttons;
    if (!XQueryPointer(XtDisplay(w), RootWindowOfScreen(XtScreen(w)), &root, &child, &root_x,
                       &root_y, &window_x, &window_y, &buttons)) {
      kiv::Warning(w, {"noPointer", "simpleMenu", kiv::kWarningClass}, "%s %s",
                   {"Kiv Simple Menu Widget:", "Could not find location of mouse pointer"});
      return;
    }
    location = XPoint{static_cast<short>(root_x), static_cast<short>(root_y)};
  }
  XtRealizeWidget(w);  // so that its size is known
  SimpleMenuPart& part = PartOf(w);
  const int x = location->x - w->core.width / 2;
  Widget centred = reinterpret_cast<Widget>(part.popup_entry ? part.popup_entry : part.label);
  int y = location->y;
  if (centred) y -= centred->core.y + centred->core.height / 2;
  MoveMenu(w, x, y);
}

// The pointer grab of a popped-up menu reports presses and releases and
// shows the menu's cursor.
void ChangeCursorOnGrab(Widget w, XtPointer, XtPointer) {
  XChangeActivePointerGrab(XtDisplay(w), ButtonPressMask | ButtonReleaseMask, PartOf(w).cursor,
                           XtLastTimestampProcessed(XtDisplay(w)));
}

void AddGlobalActions(XtAppContext app, XPointer) {
  XtAppAddActions(app, globalActions, XtNumber(globalActions));
}

}  // namespace

extern "C" void KivSimpleMenuAddGlobalActions(XtAppContext app) {
  XtInitializeWidgetClass(simpleMenuWidgetClass);
  XmuCallInitializers(app);
}

extern "C" Widget KivSimpleMenuGetActiveEntry(Widget w) {
  if (!kiv::IsWidgetOf(w, simpleMenuWidgetClass, "KivSimpleMenuGetActiveEntry")) return nullptr;
  return reinterpret_cast<Widget>(PartOf(w).active_entry);
}

extern "C" void KivSimpleMenuClearActiveEntry(Widget w) {
  if (!kiv::IsWidgetOf(w, simpleMenuWidgetClass, "KivSimpleMenuClearActiveEntry")) return;
  PartOf(w).active_entry = nullptr;
}

namespace {

// ---------------------------------------------------------------------------
// Methods

void ClassInitialize() {
  KivInitializeWidgetSet();
  XtAddConverter(XtRString, XtRBackingStore, XmuCvtStringToBackingStore, nullptr, 0);
  XmuAddInitializer(AddGlobalActions, nullptr);
}

// Lets windowless entries be children: the class's composite extension
// chain starts with a record that accepts objects.
void ClassPartInitialize(WidgetClass wc) {
  auto c = reinterpret_cast<SimpleMenuWidgetClass>(wc);
  auto extension = XtNew(CompositeClassExtensionRec);
  extension->next_extension = c->composite_class.extension;
  extension->record_type = NULLQUARK;
  extension->version = XtCompositeExtensionVersion;
  extension->record_size = sizeof(CompositeClassExtensionRec);
  extension->accepts_objects = True;
  extension->allows_change_managed_set = False;
  c->composite_class.extension = extension;
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  SimpleMenuPart& part = PartOf(new_w);
  XmuCallInitializers(XtWidgetToApplicationContext(new_w));
  if (part.label_class == nullptr) part.label_class = smeBSBObjectClass;
  part.label = nullptr;
  part.active_entry = nullptr;
  part.size_request_in_progress = False;
  if (part.label_string != nullptr) CreateLabel(new_w);

  part.width_fixed = new_w->core.width != 0;
  if (!part.width_fixed) new_w->core.width = MenuWidth(new_w, nullptr);
  part.height_fixed = new_w->core.height != 0;
  if (!part.height_fixed) new_w->core.height = MenuHeight(new_w);

  XtAddCallback(new_w, XtNpopupCallback, ChangeCursorOnGrab, nullptr);
  part.submenu = part.submenu_entry = part.parent_menu = nullptr;
  XtAddCallback(new_w, XtNpopdownCallback, kiv::menus::MenuPoppedDown, nullptr);
}

// A menu of a chain that goes leaves the others without it.
void Destroy(Widget w) {
  SimpleMenuPart& part = PartOf(w);
  if (part.submenu) PartOf(part.submenu).parent_menu = nullptr;
  if (Widget parent = part.parent_menu) {
    PartOf(parent).submenu = PartOf(parent).submenu_entry = nullptr;
  }
}

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  SimpleMenuPart& part = PartOf(w);
  attributes->cursor = part.cursor;
  *mask |= CWCursor;
  if (part.backing_store == NotUseful || part.backing_store == WhenMapped ||
      part.backing_store == Always) {
    attributes->backing_store = part.backing_store;
    *mask |= CWBackingStore;
  } else {
    *mask &= ~CWBackingStore;
  }
  // A menu without entries still needs a window, and X has none of size 0.
  if (w->core.width == 0) w->core.width = 1;
  if (w->core.height == 0) w->core.height = 1;
  overrideShellClassRec.core_class.realize(w, mask, attributes);
}

void Redisplay(Widget w, XEvent*, Region region) {
  if (!XtIsRealized(w)) return;
  if (region == nullptr) XClearWindow(XtDisplay(w), XtWindow(w));
  ForEachManaged(w, [&](Widget child) {
    if (region != nullptr && XRectInRegion(region, child->core.x, child->core.y, child->core.width,
                                           child->core.height) == RectangleOut)
      return;
    if (XtExposeProc expose = XtClass(child)->core_class.expose) expose(child, nullptr, nullptr);
  });
}

void Resize(Widget w) {
  if (!XtIsRealized(w)) return;
  ForEachManaged(w, [&](Widget child) { child->core.width = w->core.width; });
  RedrawAll(w);
}

void ChangeManaged(Widget w) { Layout(w, nullptr, nullptr); }

// The menu forgets an entry it refers to before the entry goes away.
void DeleteChild(Widget child) {
  SimpleMenuPart& part = PartOf(XtParent(child));
  auto entry = reinterpret_cast<SmeObject>(child);
  if (part.active_entry == entry) part.active_entry = nullptr;
  if (part.label == entry) part.label = nullptr;
  if (part.popup_entry == entry) part.popup_entry = nullptr;
  if (part.submenu_entry == child) kiv::menus::CloseSubmenu(XtParent(child));
  overrideShellClassRec.composite_class.delete_child(child);
}

XtGeometryResult GeometryManager(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  const XtGeometryMask mode = request->request_mode;
  if (!(mode & (CWWidth | CWHeight))) return XtGeometryNo;

  const Dimension old_width = w->core.width, old_height = w->core.height;
  const Dimension width = (mode & CWWidth) ? request->width : old_width;
  const Dimension height = (mode & CWHeight) ? request->height : old_height;
  w->core.width = width;
  w->core.height = height;
  reply->width = width;
  reply->height = height;
  Layout(w, &reply->width, &reply->height);

  auto restore = [&] {
    w->core.width = old_width;
    w->core.height = old_height;
  };
  if (reply->width == width && reply->height == height) {
    if (mode & XtCWQueryOnly) {
      restore();
      return XtGeometryYes;
    }
    Layout(XtParent(w), nullptr, nullptr);
    return XtGeometryDone;
  }
  restore();
  if ((reply->width == width && !(mode & CWHeight)) ||
      (reply->height == height && !(mode & CWWidth)))
    return XtGeometryNo;
  reply->request_mode = 0;
  if (reply->width != width) reply->request_mode |= CWWidth;
  if (reply->height != height) reply->request_mode |= CWHeight;
  return XtGeometryAlmost;
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  if (!XtIsRealized(current)) return False;
  SimpleMenuPart& old_part = PartOf(current);
  SimpleMenuPart& part = PartOf(new_w);
  bool layout = false, redisplay = false;

  if (!part.size_request_in_progress) {
    if (new_w->core.width != current->core.width) {
      part.width_fixed = new_w->core.width != 0;
      layout = true;
    }
    if (new_w->core.height != current->core.height) {
      part.height_fixed = new_w->core.height != 0;
      layout = true;
    }
  }
  if (part.cursor != old_part.cursor) XDefineCursor(XtDisplay(new_w), XtWindow(new_w), part.cursor);

  if (part.label_string != old_part.label_string) {
    // The application may have destroyed the label entry itself.
    if (part.label_string == nullptr) {
      if (part.label != nullptr) XtDestroyWidget(reinterpret_cast<Widget>(part.label));
      part.label = nullptr;
    } else if (old_part.label_string == nullptr || part.label == nullptr) {
      CreateLabel(new_w);
    } else {
      XtVaSetValues(reinterpret_cast<Widget>(part.label), XtNlabel, part.label_string, nullptr);
    }
  }
  if (part.label_class != old_part.label_class)
    kiv::Warning(new_w, {"fixedLabelClass", "simpleMenu", kiv::kWarningClass},
                 "No Dynamic class change of the SimpleMenu Label.");
  if (part.top_margin != old_part.top_margin || part.bottom_margin != old_part.bottom_margin)
    layout = redisplay = true;

  if (layout) Layout(new_w, nullptr, nullptr);
  return redisplay;
}

Boolean SetValuesHook(Widget w, ArgList args, Cardinal* num_args) {
  Dimension width = w->core.width, height = w->core.height;
  kiv::ForEachArg(args, *num_args, XtNwidth,
                  [&](Arg& arg) { width = static_cast<Dimension>(arg.value); });
  kiv::ForEachArg(args, *num_args, XtNheight,
                  [&](Arg& arg) { height = static_cast<Dimension>(arg.value); });
  if (width != w->core.width || height != w->core.height) RequestNewSize(w, width, height);
  return False;
}

// ---------------------------------------------------------------------------
// Actions

void Highlight(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (!XtIsSensitive(w)) return;
  SimpleMenuPart& part = PartOf(w);
  Widget entry = EntryAt(w, event);
  if (entry == reinterpret_cast<Widget>(part.active_entry)) return;
  // Another entry closes the submenu the highlighted one opened.
  if (entry != nullptr) kiv::menus::CloseSubmenu(w);
  Unhighlight(w, event, params, num_params);
  if (entry == nullptr || !XtIsSensitive(entry)) return;
  part.active_entry = reinterpret_cast<SmeObject>(entry);
  EntryClass(entry)->sme_class.highlight(entry);
  kiv::menus::OpenSubmenu(entry);
}

// An entry whose submenu is up stays highlighted while the pointer is away.
void Unhighlight(Widget w, XEvent*, String*, Cardinal*) {
  SimpleMenuPart& part = PartOf(w);
  Widget entry = reinterpret_cast<Widget>(part.active_entry);
  if (entry == nullptr || kiv::menus::SubmenuIsUp(entry)) return;
  part.active_entry = nullptr;
  EntryClass(entry)->sme_class.unhighlight(entry);
}

void Notify(Widget w, XEvent*, String*, Cardinal*) {
  Widget entry = reinterpret_cast<Widget>(PartOf(w).active_entry);
  if (entry != nullptr && XtIsSensitive(entry) && !kiv::menus::OpensSubmenu(entry))
    EntryClass(entry)->sme_class.notify(entry);
}

void PositionMenuAction(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (num_params == nullptr || *num_params != 1) {
    kiv::Warning(w, {"badParameters", "positionMenu", kiv::kWarningClass}, "%s %s",
                 {"Kiv - SimpleMenuWidget: position menu action expects only one",
                  "parameter which is the name of the menu."});
    return;
  }
  // Only a SimpleMenu can be positioned: another widget of that name is no
  // menu, whatever its record holds.
  Widget menu = kiv::menus::FindMenu(w, params[0]);
  if (menu == nullptr || !XtIsSubclass(menu, simpleMenuWidgetClass)) {
    kiv::Warning(w, {"noMenu", "positionMenu", kiv::kWarningClass}, "%s '%s'",
                 {"Kiv - SimpleMenuWidget: could not find menu named: ", params[0]});
    return;
  }
  std::optional<XPoint> location;
  if (const auto at = kiv::PointOf(event); at && !at->key)
    location = XPoint{static_cast<short>(at->x_root), static_cast<short>(at->y_root)};
  PositionMenu(menu, location);
}

}  // namespace
