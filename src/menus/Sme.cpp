// SPDX-License-Identifier: MIT
// Sme: the base of the windowless menu entries.  It defines the highlight,
// unhighlight and notify methods through which a SimpleMenu drives its
// entries, and the "callback" list that its notify calls.
#include <kiv/Init.h>
#include <kiv/SmeP.h>

#include <initializer_list>

#include "init/Inherit.h"
#include "init/Resources.h"
#include "menus/Entries.h"

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(SmeRec, sme.field)

// Offsets are taken from the start of the whole SmeRec, because Xt stores resource values relative
// to the instance record and not to the sme part. Without settings an entry has no callbacks and
// is not international.
static XtResource resources[] = {
    KIV_RESOURCE(XtNcallback, XtCCallback, XtRCallback, sizeof(XtCallbackList), OFFSET(callbacks),
                 XtRCallback, nullptr),
    KIV_RESOURCE(XtNinternational, XtCInternational, XtRBoolean, sizeof(Boolean),
                 OFFSET(international), XtRImmediate, False),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

static void ClassPartInitialize(WidgetClass);
// Xt chains initialize from superclass to subclass, so this runs before the initialize method of a
// derived entry such as SmeBSB.
static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void DoNothing(Widget);
static void Notify(Widget);

extern "C" {

// A plain Sme has no expose method and draws nothing. Its highlight and unhighlight slots hold a
// real function that does nothing, so they can be called without a null test and can be inherited.
SmeClassRec smeClassRec = {
    .rect_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&rectObjClassRec),
            .class_name = const_cast<char*>("Sme"),
            .widget_size = sizeof(SmeRec),
            .class_initialize = KivInitializeWidgetSet,
            .class_part_initialize = ClassPartInitialize,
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
            .destroy = nullptr,
            .resize = nullptr,
            .expose = nullptr,
            .set_values = nullptr,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .rect9 = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .rect10 = nullptr,
            .query_geometry = kiv::menus::PreferWidthOne,
            .rect11 = nullptr,
            .extension = nullptr,
        },
    .sme_class =
        {
            .highlight = DoNothing,
            .unhighlight = DoNothing,
            .notify = Notify,
            .extension = nullptr,
        },
};

// ClassPartInitialize compares against this pointer to recognise the base class itself.
WidgetClass smeObjectClass = reinterpret_cast<WidgetClass>(&smeClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static void ClassPartInitialize(WidgetClass wc) {
  if (wc == smeObjectClass) return;  // RectObj's record ends before this part
  // Xt runs this for Sme and again for each class derived from it, superclasses first. The
  // superclass's slots are therefore already resolved when a subclass takes them over.
  auto c = reinterpret_cast<SmeObjectClass>(wc);
  auto super = reinterpret_cast<SmeObjectClass>(wc->core_class.superclass);
  // A subclass that puts an inherit token in a slot, as SmeBSB does with XtInheritNotify, gets its
  // superclass's method here. A method added to SmeClassPart needs its own place in this list, or
  // its token would stay unresolved.
  for (KivSmeProc SmeClassPart::*slot :
       {&SmeClassPart::highlight, &SmeClassPart::unhighlight, &SmeClassPart::notify})
    kiv::InheritSlot(c->sme_class.*slot, super->sme_class.*slot);
}

// Entries sit edge to edge in the menu's column: they never have a border.
static void Initialize(Widget, Widget new_w, ArgList, Cardinal*) { new_w->core.border_width = 0; }

static void DoNothing(Widget) {}

// The callbacks receive null as call data, and with an empty list nothing happens.
static void Notify(Widget w) { XtCallCallbacks(w, XtNcallback, nullptr); }
