// SPDX-License-Identifier: MIT
// SimpleMenu: the popup menu, an override-redirect shell holding windowless
// entries in one column.  While a button is held it highlights the entry
// under the pointer; the release pops it down and notifies that entry.  The
// global action "KivPositionSimpleMenu" places a menu under the pointer.
// Entries with a "menuName" open submenus beside themselves (Cascade.cpp).
#include <kiv/Init.h>
#include <kiv/SimpleMenuP.h>
#include <kiv/SmeBSB.h>
#include <kiv/SmeLine.h>

#include <X11/Xmu/Converters.h>
#include <X11/Xmu/Initer.h>

#include <X11/Xmu/CharSet.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/EventPoint.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "init/Translations.h"
#include "menus/Cascade.h"
#include "menus/MenuLookup.h"
#include "scrolling/Wheel.h"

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
    KIV_RESOURCE(XtNstayUpOnClick, XtCStayUpOnClick, XtRBoolean, sizeof(Boolean),
                 OFFSET(stay_up_on_click), XtRImmediate, False),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Actions and translations

void Highlight(Widget, XEvent*, String*, Cardinal*);
void Unhighlight(Widget, XEvent*, String*, Cardinal*);
void Notify(Widget, XEvent*, String*, Cardinal*);
void Press(Widget, XEvent*, String*, Cardinal*);
void Track(Widget, XEvent*, String*, Cardinal*);
void Move(Widget, XEvent*, String*, Cardinal*);
void Activate(Widget, XEvent*, String*, Cardinal*);
void Popdown(Widget, XEvent*, String*, Cardinal*);
void PositionMenuAction(Widget, XEvent*, String*, Cardinal*);

XtActionsRec actions[] = {
    {const_cast<char*>("notify"), Notify},
    {const_cast<char*>("highlight"), Highlight},
    {const_cast<char*>("unhighlight"), Unhighlight},
    {const_cast<char*>("press"), Press},
    {const_cast<char*>("track"), Track},
    {const_cast<char*>("move"), Move},
    {const_cast<char*>("activate"), Activate},
    {const_cast<char*>("popdown"), Popdown},
};

// Registered with every application context that has a menu.
XtActionsRec globalActions[] = {
    {const_cast<char*>("KivPositionSimpleMenu"), PositionMenuAction},
};

// The order on release matters: notify reads the active entry and unhighlight clears it, so
// swapping the two would notify nobody. The popdown comes first, so the menu is told to go before
// the entry's callbacks run.
char defaultTranslations[] =
    ":<EnterWindow>:     highlight()             \n"
    "     :<LeaveWindow>:     unhighlight()           \n"
    "     :<BtnMotion>:       highlight()             \n"
    "     :<BtnUp>:           MenuPopdown() notify() unhighlight()";

// Beside the classic table: every press (the wheel, and clicks while the
// menu stays up), motion without a button held, and the keys of a menu that
// stays up.
const char stayUpTranslations[] =
    "<BtnDown>:     press()\n"
    "<Motion>:      track()\n"
    "<Key>Up:       move(previous)\n"
    "<Key>Down:     move(next)\n"
    "<Key>Home:     move(first)\n"
    "<Key>End:      move(last)\n"
    "<Key>Right:    move(into)\n"
    "<Key>Left:     move(out)\n"
    "<Key>Return:   activate()\n"
    "<Key>KP_Enter: activate()\n"
    "<Key>space:    activate()\n"
    "<Key>Escape:   popdown()";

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
// The cast is unchecked, so `w` must be a SimpleMenu. The public functions test the class before
// they come here, and Layout passes the parent when it is given an entry.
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
  // A width fixed by the application wins, however wide the entries are.
  if (PartOf(w).width_fixed) return w->core.width;
  Dimension widest = 0;
  ForEachManaged(w, [&](Widget child) {
    Dimension width = child->core.width;
    // The current entry is not queried: GeometryManager has put the requested width into its
    // record, and a query would answer with the preferred width instead of the one under
    // negotiation.
    if (child != current) {
      XtWidgetGeometry preferred;
      XtQueryGeometry(child, nullptr, &preferred);
      // An entry that states no preferred width counts with the width it has now.
      if (preferred.request_mode & CWWidth) width = preferred.width;
    }
    widest = std::max(widest, width);
  });
  // This is 0 when nothing is managed; Realize raises it to 1 before the window is made.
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
  // Dimension has 16 bits, so the sum is made in int and capped: a height of 70000 would otherwise
  // wrap to 4464.
  return static_cast<Dimension>(std::min(height, 65535));
}

// The null region tells Redisplay to clear the window and draw all managed entries, not just an
// exposed part.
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
  // GeometryManager passes both slots and gets a report; the other callers pass null and have the
  // layout applied.
  const bool perform = width_return == nullptr || height_return == nullptr;
  // Before the menu has a window its size can be set freely; afterwards the shell's resource
  // decides.
  const bool may_resize = !XtIsRealized(menu) || AsMenu(menu)->shell.allow_shell_resize;
  Widget label = reinterpret_cast<Widget>(part.label);

  int height = 0;
  if (part.height_fixed) {
    height = menu->core.height;
  } else if (perform) {
    // Entries are stacked from the top margin down, and a row height applies to all but the label.
    // With margins of 5, a label 30 high, a row height of 20 and three entries, the label sits at
    // 5, the entries at 35, 55 and 75, and the total is 100.
    height = part.top_margin;
    ForEachManaged(menu, [&](Widget child) {
      if (part.row_height != 0 && child != label) child->core.height = part.row_height;
      // Position is a signed 16-bit type: an offset of 40000 would wrap to -25536 and put the
      // entry above the menu, so offsets stop at 32767.
      child->core.y = static_cast<Position>(std::min(height, 32767));
      child->core.x = 0;
      height += child->core.height;
    });
    height += part.bottom_margin;
  } else if (part.row_height != 0 && current != label) {
    // For a report, a uniform row height is what can overrule an entry's height. Otherwise
    // `height` stays 0, which means no objection, and the caller's slot keeps the height it came
    // with.
    height = part.row_height;
  }
  const Dimension new_height = static_cast<Dimension>(std::min(height, 65535));

  const Dimension width =
      !part.width_fixed && may_resize ? MenuWidth(menu, current) : menu->core.width;

  if (perform) {
    // The entries are widened only after MenuWidth has run, since it may fall back on their
    // present widths, and before the size request, which can redraw them.
    ForEachManaged(menu, [&](Widget child) { child->core.width = width; });
    if (may_resize) RequestNewSize(menu, width, new_height);
  } else {
    *width_return = width;
    if (new_height != 0) *height_return = new_height;
  }
}

void CreateLabel(Widget w) {
  SimpleMenuPart& part = PartOf(w);
  // A label is made only when there is a text for it and no label yet; otherwise the call warns
  // and leaves the menu as it is.
  if (part.label_string == nullptr || part.label != nullptr) {
    kiv::Warning(w, {"labelNotCreated", "simpleMenu", kiv::kWarningClass},
                 "Kiv Simple Menu Widget: %s or %s, %s",
                 {"label string is NULL", "label already exists", "no label is being created."});
    return;
  }
  Widget label = XtVaCreateWidget("menuLabel", part.label_class, w, XtNlabel, part.label_string,
                                  XtNjustify, XtJustifyCenter, nullptr);
  // The label is recorded before it is managed, because managing it can run Layout, which compares
  // children with part.label to spare the label the row height.
  part.label = reinterpret_cast<SmeObject>(label);
  // The label goes first, so that the layout always puts it on top; it is
  // managed once it is there, so that a menu already up lays it out first.
  CompositePart& composite = AsMenu(w)->composite;
  // The child list is read after the creation, since inserting a child can move the array.
  WidgetList children = composite.children;
  Widget* end = children + composite.num_children;
  Widget* at = std::find(children, end, label);
  // The rotation moves only the label and keeps the order of the rest: A, B, label becomes label,
  // A, B.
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
  // For example, a menu 100 wide at 1900 on a screen of 1920 moves to 1820; one 2000 wide would
  // land at -80 and is put at 0, so that its start stays visible.
  if (position + size > limit) position = std::max(limit - size, 0);
  return position;
}

void MoveMenu(Widget w, int x, int y) {
  if (PartOf(w).menu_on_screen) {
    // The core size leaves out the border, while x and y place the border's outer corner, so both
    // sides of the border are added.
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
    // XQueryPointer returns False when the pointer is on another screen. The menu then stays where
    // it is, after a warning.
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
  // The popup entry takes precedence over the label; with neither, the menu's top edge goes to the
  // pointer.
  Widget centred = reinterpret_cast<Widget>(part.popup_entry ? part.popup_entry : part.label);
  int y = location->y;
  // With the pointer at 300 and an entry at 40 that is 20 high, y becomes 300 - (40 + 10) = 250,
  // which brings the middle of the entry to 300. MoveMenu may still shift the menu to keep it on
  // the screen.
  if (centred) y -= centred->core.y + centred->core.height / 2;
  MoveMenu(w, x, y);
}

// The pointer grab of a popped-up menu reports presses and releases and
// shows the menu's cursor.
void ChangeCursorOnGrab(Widget w, XtPointer, XtPointer) {
  // This changes a grab the client already holds and does nothing without one. It runs from the
  // popup callback that Initialize adds.
  XChangeActivePointerGrab(XtDisplay(w), ButtonPressMask | ButtonReleaseMask, PartOf(w).cursor,
                           XtLastTimestampProcessed(XtDisplay(w)));
}

// ---------------------------------------------------------------------------
// Staying up

void ForgetEntering(Widget w, XtPointer, XtPointer) { PartOf(w).entered = False; }

void EndStayingUp(Widget w, XtPointer, XtPointer) {
  SimpleMenuPart& part = PartOf(w);
  part.entered = False;
  if (!part.stays_up) return;
  part.stays_up = False;
  XtUngrabPointer(w, XtLastTimestampProcessed(XtDisplay(w)));
  XtUngrabKeyboard(w, XtLastTimestampProcessed(XtDisplay(w)));
}

bool IsUp(Widget w) { return AsMenu(w)->shell.popped_up; }

// The menu stays up with no button held: it takes the pointer (its
// submenus still hear it over them; elsewhere the menu does) and all of the
// keyboard.  A menu that cannot take them pops down.
void StayUp(Widget w, Time time) {
  SimpleMenuPart& part = PartOf(w);
  const unsigned mask =
      ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  if (XtGrabPointer(w, True, mask, GrabModeAsync, GrabModeAsync, None, part.cursor, time) !=
      GrabSuccess) {
    XtPopdown(w);
    return;
  }
  XtGrabKeyboard(w, False, GrabModeAsync, GrabModeAsync, time);
  part.stays_up = True;
  part.key_menu = w;
}

// The first menu of the chain a menu is in (itself when it is no submenu).
Widget ChainTop(Widget w) {
  while (PartOf(w).parent_menu) w = PartOf(w).parent_menu;
  return w;
}

bool ChainStaysUp(Widget w) { return PartOf(ChainTop(w)).stays_up; }

// The menu of the chain that the keys move in: the top one, or a submenu
// the keys went into while it is still up.
Widget KeyMenu(Widget top) {
  for (Widget menu = top; menu; menu = PartOf(menu).submenu)
    if (menu == PartOf(top).key_menu) return menu;
  return top;
}

// The event with its position in w's window, taken from its root position:
// events come to a menu that stays up from any window.
XEvent InMenu(Widget w, const XEvent* event) {
  XEvent moved = *event;
  const int border = w->core.border_width;
  if (event->type == MotionNotify) {
    moved.xmotion.x = event->xmotion.x_root - w->core.x - border;
    moved.xmotion.y = event->xmotion.y_root - w->core.y - border;
  } else if (event->type == ButtonPress || event->type == ButtonRelease) {
    moved.xbutton.x = event->xbutton.x_root - w->core.x - border;
    moved.xbutton.y = event->xbutton.y_root - w->core.y - border;
  }
  return moved;
}

// Whether a root position lies outside the menu's window.
bool OutsideMenu(Widget w, int x_root, int y_root) {
  const int border = 2 * w->core.border_width;
  return x_root < w->core.x || y_root < w->core.y || x_root >= w->core.x + w->core.width + border ||
         y_root >= w->core.y + w->core.height + border;
}

// Whether a root position lies outside every menu of w's chain.
bool OutsideChain(Widget w, int x_root, int y_root) {
  for (Widget menu = ChainTop(w); menu; menu = PartOf(menu).submenu)
    if (!OutsideMenu(menu, x_root, y_root)) return false;
  return true;
}

// Ahead of the translations: notes the pointer entering the menu; keeps
// the wheel's releases from popping the menu down; turns the release of a
// click on the button that popped the menu up into a menu that stays up;
// and lets through only the keys the menu took itself (the Intrinsics also
// hand a spring-loaded menu the key that popped it up).
void WatchPointer(Widget w, XtPointer, XEvent* event, Boolean* continue_to_dispatch) {
  SimpleMenuPart& part = PartOf(w);
  if (event->type == KeyPress) {
    if (event->xkey.window != XtWindow(w)) *continue_to_dispatch = False;
    return;
  }
  if (event->type == EnterNotify || event->type == LeaveNotify) {
    const bool normal = event->xcrossing.mode == NotifyNormal;
    if (event->type == EnterNotify && normal) part.entered = True;
    // The crossings of taking the pointer say nothing of where it is.
    if (!normal && ChainStaysUp(w)) *continue_to_dispatch = False;
    return;
  }
  if (event->type != ButtonRelease) return;
  const XButtonEvent& release = event->xbutton;
  if (release.button > Button3) {
    *continue_to_dispatch = False;
    return;
  }
  if (part.stay_up_on_click && !part.entered && !part.stays_up && !part.parent_menu && IsUp(w) &&
      OutsideMenu(w, release.x_root, release.y_root)) {
    *continue_to_dispatch = False;
    StayUp(w, release.time);
  }
}

// Entries the keyboard moves through: managed, sensitive, neither the
// label nor a line.
bool IsSelectable(Widget w, Widget entry) {
  return XtIsManaged(entry) && XtIsSensitive(entry) &&
         entry != reinterpret_cast<Widget>(PartOf(w).label) &&
         !XtIsSubclass(entry, smeLineObjectClass);
}

// A menu taller than the screen moves so that more of it shows: by
// `pixels` (positive shows what lies below), never leaving space above its
// top or below its bottom.
void ScrollMenu(Widget w, int pixels) {
  const int screen_height = HeightOfScreen(XtScreen(w));
  const int height = w->core.height + 2 * w->core.border_width;
  if (height <= screen_height) return;
  const int y = std::clamp(w->core.y - pixels, screen_height - height, 0);
  if (y != w->core.y) XtVaSetValues(w, XtNy, y, nullptr);
}

// Moves a menu taller than the screen so that the whole entry shows.
void ShowEntry(Widget w, Widget entry) {
  const int screen_height = HeightOfScreen(XtScreen(w));
  const int top = w->core.y + w->core.border_width + entry->core.y;
  if (top < 0)
    ScrollMenu(w, top);
  else if (top + entry->core.height > screen_height)
    ScrollMenu(w, top + entry->core.height - screen_height);
}

// Makes `entry` (or none) the highlighted one; an entry with a submenu
// opens it, and another entry closes the submenu the highlighted one
// opened.
void HighlightEntry(Widget w, Widget entry) {
  SimpleMenuPart& part = PartOf(w);
  if (entry == reinterpret_cast<Widget>(part.active_entry)) return;
  if (entry != nullptr) kiv::menus::CloseSubmenu(w);
  Unhighlight(w, nullptr, nullptr, nullptr);
  if (entry == nullptr || !XtIsSensitive(entry)) return;
  part.active_entry = reinterpret_cast<SmeObject>(entry);
  EntryClass(entry)->sme_class.highlight(entry);
  kiv::menus::OpenSubmenu(entry);
}

// The keys' highlight: the entry also comes into view.
void Select(Widget w, Widget entry) {
  HighlightEntry(w, entry);
  ShowEntry(w, entry);
}

// Xmu calls this once for each application context, through the list that ClassInitialize adds it
// to.
void AddGlobalActions(XtAppContext app, XPointer) {
  XtAppAddActions(app, globalActions, XtNumber(globalActions));
}

}  // namespace

extern "C" void KivSimpleMenuAddGlobalActions(XtAppContext app) {
  // The class must be initialized first, because that is what puts AddGlobalActions on Xmu's list;
  // the next call then runs the list for `app`. An application can thus use the positioning action
  // before it has created a menu.
  XtInitializeWidgetClass(simpleMenuWidgetClass);
  XmuCallInitializers(app);
}

extern "C" Widget KivSimpleMenuGetActiveEntry(Widget w) {
  if (!kiv::IsWidgetOf(w, simpleMenuWidgetClass, "KivSimpleMenuGetActiveEntry")) return nullptr;
  return reinterpret_cast<Widget>(PartOf(w).active_entry);
}

extern "C" void KivSimpleMenuClearActiveEntry(Widget w) {
  if (!kiv::IsWidgetOf(w, simpleMenuWidgetClass, "KivSimpleMenuClearActiveEntry")) return;
  // The entry's unhighlight method is not called, so its look does not change here; a later notify
  // finds no entry and does nothing.
  PartOf(w).active_entry = nullptr;
}

namespace {

// ---------------------------------------------------------------------------
// Methods

void ClassInitialize() {
  KivInitializeWidgetSet();
  XtAddConverter(XtRString, XtRBackingStore, XmuCvtStringToBackingStore, nullptr, 0);
  XmuAddInitializer(AddGlobalActions, nullptr);
  static char* table = kiv::JoinTranslations({defaultTranslations, stayUpTranslations});
  simpleMenuClassRec.core_class.tm_table = table;
}

// Lets windowless entries be children: the class's composite extension
// chain starts with a record that accepts objects.
void ClassPartInitialize(WidgetClass wc) {
  auto c = reinterpret_cast<SimpleMenuWidgetClass>(wc);
  // Xt calls this for SimpleMenu and again for each subclass, so each class gets a record of its
  // own. XtNew does not clear the memory, hence all fields are set. The record is not freed, as
  // class records last as long as the program.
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
  part.entered = part.stays_up = False;
  part.key_menu = nullptr;
  XtAddCallback(new_w, XtNpopupCallback, ForgetEntering, nullptr);
  XtAddCallback(new_w, XtNpopdownCallback, EndStayingUp, nullptr);
  // Ahead of the translations, which would pop the menu down on any release.
  XtInsertEventHandler(new_w, KeyPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask,
                       False, WatchPointer, nullptr, XtListHead);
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
  // A value outside these three, such as the default, clears the bit, and the server then uses its
  // own setting.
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
  // The superclass method creates the window, so the attributes and a usable size must be ready
  // before it. It is read from the superclass record at run time, when Xt has filled in the
  // inherited methods.
  overrideShellClassRec.core_class.realize(w, mask, attributes);
}

void Redisplay(Widget w, XEvent*, Region region) {
  if (!XtIsRealized(w)) return;
  // A call without a region comes from the menu itself: what was drawn may be out of date, so it
  // is wiped first.
  if (region == nullptr) XClearWindow(XtDisplay(w), XtWindow(w));
  ForEachManaged(w, [&](Widget child) {
    if (region != nullptr && XRectInRegion(region, child->core.x, child->core.y, child->core.width,
                                           child->core.height) == RectangleOut)
      return;
    // The entries have no windows and get no exposures from the server, so the menu passes them
    // on. An entry touched by the region is drawn whole, and one without an expose method is
    // skipped.
    if (XtExposeProc expose = XtClass(child)->core_class.expose) expose(child, nullptr, nullptr);
  });
}

void Resize(Widget w) {
  if (!XtIsRealized(w)) return;
  // Only the widths follow the menu; heights and positions are Layout's work.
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
  // `w` is the entry that asks. The column decides where entries go, so a request that names
  // neither width nor height is refused.
  if (!(mode & (CWWidth | CWHeight))) return XtGeometryNo;

  const Dimension old_width = w->core.width, old_height = w->core.height;
  const Dimension width = (mode & CWWidth) ? request->width : old_width;
  const Dimension height = (mode & CWHeight) ? request->height : old_height;
  // The requested size is tried out in the entry's own record, where Layout and MenuWidth read it;
  // `restore` takes it back unless the request is granted.
  w->core.width = width;
  w->core.height = height;
  reply->width = width;
  reply->height = height;
  // Say the entry is 80 wide and another prefers 100. A request for 120 comes back as 120 and is
  // granted; one for 90 comes back as 100, and the answer is Almost with that width.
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
    // The whole menu is laid out with the new size in place. Done, rather than Yes, tells Xt that
    // the entry's record already holds the result.
    Layout(XtParent(w), nullptr, nullptr);
    return XtGeometryDone;
  }
  restore();
  // Here the dimension asked for would be accepted, but the one not asked for would have to
  // change, so there is no compromise to offer. With a row height of 20, an entry 15 high that
  // asks only for a width gets No.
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

  // Only a size set from outside fixes the menu, and setting 0 hands that dimension back to the
  // layout. Sizes from RequestNewSize arrive with the flag up and are passed over.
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

  // The strings are compared by pointer, so a new copy of the same text also updates the label.
  if (part.label_string != old_part.label_string) {
    // The application may have destroyed the label entry itself.
    if (part.label_string == nullptr) {
      if (part.label != nullptr) XtDestroyWidget(reinterpret_cast<Widget>(part.label));
      // Xt may put off the destruction until the current event is dispatched, so the menu drops
      // the label at once.
      part.label = nullptr;
    } else if (old_part.label_string == nullptr || part.label == nullptr) {
      CreateLabel(new_w);
    } else {
      XtVaSetValues(reinterpret_cast<Widget>(part.label), XtNlabel, part.label_string, nullptr);
    }
  }
  // The class is read only when a label is created, so an existing label keeps its class.
  if (part.label_class != old_part.label_class)
    kiv::Warning(new_w, {"fixedLabelClass", "simpleMenu", kiv::kWarningClass},
                 "No Dynamic class change of the SimpleMenu Label.");
  if (part.top_margin != old_part.top_margin || part.bottom_margin != old_part.bottom_margin)
    layout = redisplay = true;

  // The layout comes last, so that it sees the new margins, the fixed flags and the label.
  if (layout) Layout(new_w, nullptr, nullptr);
  return redisplay;
}

Boolean SetValuesHook(Widget w, ArgList args, Cardinal* num_args) {
  // Starting from the present size leaves a dimension the list does not name as it is: a 200 by
  // 100 menu given only a width of 250 asks for 250 by 100.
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

void Highlight(Widget w, XEvent* event, String*, Cardinal*) {
  if (XtIsSensitive(w)) HighlightEntry(w, EntryAt(w, event));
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

// "press()": the wheel scrolls a menu taller than the screen by three
// rows; while the menu stays up a press outside its menus pops them down
// and one inside highlights the entry under the pointer.
void Press(Widget w, XEvent* event, String*, Cardinal*) {
  SimpleMenuPart& part = PartOf(w);
  if (const auto notch = kiv::wheel::NotchOf(event)) {
    if (notch->dy == 0) return;
    int row = part.row_height;
    ForEachManaged(w, [&](Widget child) {
      if (row == 0 && IsSelectable(w, child)) row = child->core.height;
    });
    ScrollMenu(w, notch->dy * 3 * std::max(row, 1));
    return;
  }
  if (event == nullptr || event->type != ButtonPress || !ChainStaysUp(w)) return;
  if (OutsideChain(w, event->xbutton.x_root, event->xbutton.y_root)) {
    Widget top = ChainTop(w);
    Unhighlight(top, nullptr, nullptr, nullptr);
    XtPopdown(top);
    return;
  }
  XEvent in_menu = InMenu(w, event);
  Highlight(w, &in_menu, nullptr, nullptr);
}

// "track()": while the menu stays up, the entry under the pointer is
// highlighted as it moves.
void Track(Widget w, XEvent* event, String*, Cardinal*) {
  if (event == nullptr || event->type != MotionNotify || !ChainStaysUp(w)) return;
  XEvent in_menu = InMenu(w, event);
  Highlight(w, &in_menu, nullptr, nullptr);
}

// "move(previous|next|first|last|into|out)": the highlight goes to that
// sensitive entry, wrapping around at either end; "into" goes into the
// submenu of the highlighted entry, "out" back to the menu that opened it.
// The keys of a chain come to its first menu and move in the menu they
// went into.
void Move(Widget w, XEvent*, String* params, Cardinal* num_params) {
  if (!IsUp(w) || num_params == nullptr || *num_params != 1) return;
  Widget top = ChainTop(w);
  Widget menu = KeyMenu(top);
  if (!XtIsSensitive(menu)) return;
  SimpleMenuPart& part = PartOf(menu);
  const char* where = params[0];
  if (XmuCompareISOLatin1(where, "into") == 0) {
    Widget entry = reinterpret_cast<Widget>(part.active_entry);
    if (entry && !kiv::menus::SubmenuIsUp(entry)) kiv::menus::OpenSubmenu(entry);
    if (entry && kiv::menus::SubmenuIsUp(entry)) {
      PartOf(top).key_menu = part.submenu;
      String first = const_cast<char*>("first");
      Cardinal one = 1;
      Move(top, nullptr, &first, &one);
    }
    return;
  }
  if (XmuCompareISOLatin1(where, "out") == 0) {
    if (Widget parent = part.parent_menu) {
      kiv::menus::CloseSubmenu(parent);
      PartOf(top).key_menu = parent;
    }
    return;
  }
  std::vector<Widget> entries;
  ForEachManaged(menu, [&](Widget child) {
    if (IsSelectable(menu, child)) entries.push_back(child);
  });
  if (entries.empty()) return;
  const auto active =
      std::find(entries.begin(), entries.end(), reinterpret_cast<Widget>(part.active_entry));
  const long count = static_cast<long>(entries.size());
  const long at = active == entries.end() ? -1 : active - entries.begin();
  long to;
  if (XmuCompareISOLatin1(where, "next") == 0)
    to = (at + 1) % count;
  else if (XmuCompareISOLatin1(where, "previous") == 0)
    to = at < 0 ? count - 1 : (at + count - 1) % count;
  else if (XmuCompareISOLatin1(where, "first") == 0)
    to = 0;
  else if (XmuCompareISOLatin1(where, "last") == 0)
    to = count - 1;
  else
    return;
  Select(menu, entries[static_cast<size_t>(to)]);
}

// "activate()": the highlighted entry of the menu the keys move in: one
// with a submenu takes the keys into it; any other pops the menus down and
// is notified.
void Activate(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (!IsUp(w)) return;
  Widget menu = KeyMenu(ChainTop(w));
  Widget entry = reinterpret_cast<Widget>(PartOf(menu).active_entry);
  if (entry == nullptr) return;
  if (kiv::menus::OpensSubmenu(entry)) {
    String into = const_cast<char*>("into");
    Cardinal one = 1;
    Move(w, event, &into, &one);
    return;
  }
  XtPopdown(menu);
  Notify(menu, event, params, num_params);
  Unhighlight(menu, event, params, num_params);
}

// "popdown()": leaves the submenu the keys went into, else pops the menus
// down, notifying nothing.
void Popdown(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (!IsUp(w)) return;
  Widget top = ChainTop(w);
  if (KeyMenu(top) != top) {
    String out = const_cast<char*>("out");
    Cardinal one = 1;
    Move(w, event, &out, &one);
    return;
  }
  Unhighlight(top, event, params, num_params);
  XtPopdown(top);
}

}  // namespace

void kiv::menus::PopupStayingUp(Widget menu, Time time) {
  // Spring-loaded: the menu hears the pointer over the program's other
  // windows, and so a click there pops it down.
  XtPopupSpringLoaded(menu);
  if (!XtIsSubclass(menu, simpleMenuWidgetClass)) return;
  StayUp(menu, time);
  if (!IsUp(menu)) return;
  String first = const_cast<char*>("first");
  Cardinal one = 1;
  Move(menu, nullptr, &first, &one);
}
