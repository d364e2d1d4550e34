// SPDX-License-Identifier: MIT
// Grip: a raised ThreeD handle whose one action hands the event and the
// action's parameters to its callback.  The Paned gives each grip its
// translations and listens to the callback.
#include <kiv/GripP.h>

#include "init/Resources.h"

// ---------------------------------------------------------------------------
// Resources

static XtResource resources[] = {
    KIV_RESOURCE(XtNwidth, XtCWidth, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(GripRec, core.width), XtRImmediate, 8),
    KIV_RESOURCE(XtNheight, XtCHeight, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(GripRec, core.height), XtRImmediate, 8),
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel),
                 XtOffsetOf(GripRec, core.background_pixel), XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNborderWidth, XtCBorderWidth, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(GripRec, core.border_width), XtRImmediate, 0),
    KIV_RESOURCE(XtNcallback, XtCCallback, XtRCallback, sizeof(XtPointer),
                 XtOffsetOf(GripRec, grip.grip_action), XtRCallback, nullptr),
};

// ---------------------------------------------------------------------------
// Actions

static void GripAction(Widget, XEvent*, String*, Cardinal*);

// Translations refer to the action by this string, so renaming it breaks each translation table
// that binds it. The class record below has no default table, so events reach GripAction only once
// an instance is given translations.
static XtActionsRec actions[] = {
    {const_cast<char*>("GripAction"), GripAction},
};

// ---------------------------------------------------------------------------
// Class record

extern "C" {

// Xt chains initialize, set_values and destroy from superclass to subclass or back, so null there
// just means Grip adds nothing of its own. Realize, resize and expose are not chained: they need
// the XtInherit values to get the ThreeD behaviour, and a null expose would leave the bevel
// undrawn. The foreground resource is stored in the core background pixel, so that colour fills
// the whole window.
GripClassRec gripClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&threeDClassRec),
            .class_name = const_cast<char*>("Grip"),
            .widget_size = sizeof(GripRec),
            .class_initialize = KivInitializeWidgetSet,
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
            .compress_motion = True,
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
            .tm_table = nullptr,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .threeD_class = {.draw_shadows = XtInheritDrawShadows},
    .grip_class = {.extension = nullptr},
};

WidgetClass gripWidgetClass = reinterpret_cast<WidgetClass>(&gripClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static void GripAction(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  // The record lives on the stack and borrows the event and parameter pointers, so a callback must
  // copy whatever it wants to keep after returning. The count is read without a test, so
  // num_params must not be null. A translation GripAction(Start, 1) arrives as two strings with a
  // count of 2, GripAction() with a count of 0.
  KivGripCallDataRec call_data{event, params, *num_params};
  // Nothing reads the widget after this call, so a callback may destroy the grip.
  XtCallCallbacks(w, XtNcallback, &call_data);
}
