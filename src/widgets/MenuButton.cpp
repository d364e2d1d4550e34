// SPDX-License-Identifier: MIT
// MenuButton: a Command that pops up a menu instead of calling callbacks.
// Any button press finds the menu named by "menuName", places it directly
// below the button, kept on the screen, and pops it up spring-loaded: the
// press's passive grab becomes the popup's grab, so the menu receives the
// rest of the press and the release.
#include <kiv/Init.h>
#include <kiv/MenuButtonP.h>

#include <X11/Xmu/CharSet.h>

#include "init/Messages.h"
#include "init/Resources.h"
#include "menus/MenuLookup.h"

// ---------------------------------------------------------------------------
// Resources

static XtResource resources[] = {
    KIV_RESOURCE(XtNmenuName, XtCMenuName, XtRString, sizeof(String),
                 XtOffsetOf(MenuButtonRec, menu_button.menu_name), XtRString, "menu"),
};

// ---------------------------------------------------------------------------
// Actions and translations

static void PopupMenu(Widget, XEvent*, String*, Cardinal*);

static XtActionsRec actions[] = {
    {const_cast<char*>("PopupMenu"), PopupMenu},
};

static char defaultTranslations[] =
    "<EnterWindow>: highlight()\n"
    " <LeaveWindow>: reset()\n"
    " Any<BtnDown>:  reset() PopupMenu()";

// ---------------------------------------------------------------------------
// Class record

static void ClassInitialize();

extern "C" {

MenuButtonClassRec menuButtonClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&commandClassRec),
            .class_name = const_cast<char*>("MenuButton"),
            .widget_size = sizeof(MenuButtonRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = nullptr,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
            .actions = actions,
            .num_actions = XtNumber(actions),
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = False,
            .compress_exposure = True,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = nullptr,
            .resize = XtInheritResize,
            .expose = XtInheritExpose,
            .set_values = nullptr,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = defaultTranslations,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .threeD_class = {.draw_shadows = XtInheritDrawShadows},
    .label_class = {.draw_frame = XtInheritDrawFrame, .extension = nullptr},
    .command_class = {.extension = nullptr},
    .menuButton_class = {.extension = nullptr},
};

WidgetClass menuButtonWidgetClass = reinterpret_cast<WidgetClass>(&menuButtonClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static void ClassInitialize() {
  KivInitializeWidgetSet();
  // The Intrinsics turn the press's passive grab into the popup's grab.
  XtRegisterGrabAction(PopupMenu, True, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                       GrabModeAsync);
}

// Keeps [position, position + size) on a screen side of `limit` pixels; a
// start already off the near edge is only brought back to 0.
static int KeepOnScreen(int position, int size, int limit) {
  if (position >= 0 && position + size > limit) position = limit - size;
  return position < 0 ? 0 : position;
}

// ---------------------------------------------------------------------------
// Actions

// "PopupMenu()" pops the menu up spring-loaded, for the press that runs it;
// "PopupMenu(keyboard)" pops it up to stay up with its first entry
// highlighted, for a key.
static void PopupMenu(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  const char* name = reinterpret_cast<MenuButtonWidget>(w)->menu_button.menu_name;
  Widget menu = kiv::menus::FindMenu(w, name);
  if (menu == nullptr) {
    kiv::Warning(w, {"noMenu", "menuButton", kiv::kWarningClass}, "MenuButton: %s %s.",
                 {"Could not find menu widget named", name ? name : "(null)"});
    return;
  }
  if (!XtIsRealized(menu)) XtRealizeWidget(menu);  // so that its size is known

  const int menu_width = menu->core.width + 2 * menu->core.border_width;
  const int menu_height = menu->core.height + 2 * menu->core.border_width;
  const int button_height = w->core.height + 2 * w->core.border_width;
  Position root_x, root_y;
  XtTranslateCoords(w, 0, 0, &root_x, &root_y);
  Screen* screen = XtScreen(menu);
  const int x = KeepOnScreen(root_x, menu_width, WidthOfScreen(screen));
  const int y = KeepOnScreen(root_y + button_height, menu_height, HeightOfScreen(screen));
  XtVaSetValues(menu, XtNx, x, XtNy, y, nullptr);
  if (num_params && *num_params == 1 && XmuCompareISOLatin1(params[0], "keyboard") == 0) {
    const Time time = event && (event->type == KeyPress || event->type == KeyRelease)
                          ? event->xkey.time
                          : CurrentTime;
    kiv::menus::PopupStayingUp(menu, time);
    return;
  }
  XtPopupSpringLoaded(menu);
}
