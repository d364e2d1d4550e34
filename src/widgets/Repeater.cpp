// SPDX-License-Identifier: MIT
// Repeater: a Command that calls its callbacks repeatedly while button 1 is
// held.  The press calls them at once and starts a timer of the initial
// delay; each repetition calls them again and starts the next timer, whose
// interval shrinks by the decay down to the minimum delay.  The release, a
// loss of sensitivity and destruction end the sequence.
#include <kiv/RepeaterP.h>

#include <algorithm>
#include <climits>

#include "init/Resources.h"
#include "base/CallbackSurvival.h"

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(RepeaterRec, repeater.field)

static XtResource resources[] = {
    KIV_RESOURCE(XtNdecay, XtCDecay, XtRInt, sizeof(int), OFFSET(decay), XtRImmediate, 5),
    KIV_RESOURCE(XtNinitialDelay, XtCDelay, XtRInt, sizeof(int), OFFSET(initial_delay),
                 XtRImmediate, 200),
    KIV_RESOURCE(XtNminimumDelay, XtCMinimumDelay, XtRInt, sizeof(int), OFFSET(minimum_delay),
                 XtRImmediate, 10),
    KIV_RESOURCE(XtNrepeatDelay, XtCDelay, XtRInt, sizeof(int), OFFSET(repeat_delay), XtRImmediate,
                 50),
    KIV_RESOURCE(XtNflash, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(flash), XtRImmediate,
                 False),
    KIV_RESOURCE(XtNstartCallback, XtCStartCallback, XtRCallback, sizeof(XtCallbackList),
                 OFFSET(start_callbacks), XtRCallback, nullptr),
    KIV_RESOURCE(XtNstopCallback, XtCStopCallback, XtRCallback, sizeof(XtCallbackList),
                 OFFSET(stop_callbacks), XtRCallback, nullptr),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Actions and translations

static void Start(Widget, XEvent*, String*, Cardinal*);
static void Stop(Widget, XEvent*, String*, Cardinal*);

static XtActionsRec actions[] = {
    {const_cast<char*>("start"), Start},
    {const_cast<char*>("stop"), Stop},
};

// Leaving while pressed only drops the highlight: the release still comes
// to this widget through the grab of the press, and stops the repetitions.
static char defaultTranslations[] =
    "<EnterWindow>:     highlight() \n"
    "   <LeaveWindow>:     unhighlight() \n"
    "   <Btn1Down>:        set() start() \n"
    "   <Btn1Up>:          stop() unset() ";

// ---------------------------------------------------------------------------
// Class record

static void Initialize(Widget, Widget, ArgList, Cardinal*);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static void Destroy(Widget);

extern "C" {

RepeaterClassRec repeaterClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&commandClassRec),
            .class_name = const_cast<char*>("Repeater"),
            .widget_size = sizeof(RepeaterRec),
            .class_initialize = KivInitializeWidgetSet,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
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
            .destroy = Destroy,
            .resize = XtInheritResize,
            .expose = XtInheritExpose,
            .set_values = SetValues,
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
    .label_class = {.extension = nullptr},
    .command_class = {.extension = nullptr},
    .repeater_class = {.extension = nullptr},
};

WidgetClass repeaterWidgetClass = reinterpret_cast<WidgetClass>(&repeaterClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static RepeaterWidget AsRepeater(Widget w) { return reinterpret_cast<RepeaterWidget>(w); }

static void RemoveTimer(RepeaterWidget rw) {
  if (rw->repeater.timer != 0) XtRemoveTimeOut(rw->repeater.timer);
  rw->repeater.timer = 0;
}

static void Repeat(XtPointer client_data, XtIntervalId*);

// A zero or negative interval would be due again as soon as it is added,
// and the Intrinsics run due timers before any event: the release would
// never be read.  One millisecond is the shortest interval timed.
static void AddTimer(RepeaterWidget rw, int delay) {
  Widget w = reinterpret_cast<Widget>(rw);
  rw->repeater.timer = XtAppAddTimeOut(XtWidgetToApplicationContext(w),
                                       static_cast<unsigned long>(std::max(delay, 1)), Repeat, w);
}

// One repetition: flash, call the callbacks, time the next one and shorten
// the interval after it.
static void Repeat(XtPointer client_data, XtIntervalId*) {
  Widget w = static_cast<Widget>(client_data);
  RepeaterWidget rw = AsRepeater(w);
  rw->repeater.timer = 0;

  if (rw->repeater.flash && XtIsRealized(w)) {
    XtExposeProc command_expose = repeaterClassRec.core_class.superclass->core_class.expose;
    XClearWindow(XtDisplay(w), XtWindow(w));
    rw->command.set = False;
    command_expose(w, nullptr, nullptr);
    XClearWindow(XtDisplay(w), XtWindow(w));
    rw->command.set = True;
    command_expose(w, nullptr, nullptr);
  }

  if (!kiv::CallCallbacksAndSurvive(w, XtNcallback, nullptr)) return;
  AddTimer(rw, rw->repeater.next_delay);

  // Computed wide: a negative decay lengthens the interval, up to the
  // largest int.
  if (rw->repeater.decay != 0) {
    const long long next =
        std::max<long long>(static_cast<long long>(rw->repeater.next_delay) - rw->repeater.decay,
                            rw->repeater.minimum_delay);
    rw->repeater.next_delay = static_cast<int>(std::min<long long>(next, INT_MAX));
  }
}

static void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  RepeaterWidget rw = AsRepeater(new_w);
  if (rw->repeater.minimum_delay < 0) rw->repeater.minimum_delay = 0;
  rw->repeater.next_delay = rw->repeater.repeat_delay;
  rw->repeater.timer = 0;
}

static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  RepeaterWidget old_rw = AsRepeater(current), rw = AsRepeater(new_w);
  if (old_rw->repeater.minimum_delay != rw->repeater.minimum_delay &&
      rw->repeater.next_delay < rw->repeater.minimum_delay)
    rw->repeater.next_delay = rw->repeater.minimum_delay;

  // An insensitive widget receives no release, so a sequence running when
  // it loses its sensitivity would never end: it ends here, as on a
  // release.  (Command has popped the button up.)
  if (XtIsSensitive(current) && !XtIsSensitive(new_w) && rw->repeater.timer != 0) {
    RemoveTimer(rw);
    XtCallCallbackList(new_w, rw->repeater.stop_callbacks, nullptr);
  }
  return False;
}

static void Destroy(Widget w) { RemoveTimer(AsRepeater(w)); }

// ---------------------------------------------------------------------------
// Actions

static void Start(Widget w, XEvent*, String*, Cardinal*) {
  RepeaterWidget rw = AsRepeater(w);
  RemoveTimer(rw);
  if (!kiv::CallCallbacksAndSurvive(w, XtNstartCallback, nullptr)) return;
  if (!kiv::CallCallbacksAndSurvive(w, XtNcallback, nullptr)) return;
  AddTimer(rw, rw->repeater.initial_delay);
  rw->repeater.next_delay = rw->repeater.repeat_delay;
}

static void Stop(Widget w, XEvent*, String*, Cardinal*) {
  RepeaterWidget rw = AsRepeater(w);
  RemoveTimer(rw);
  kiv::CallCallbacksAndSurvive(w, XtNstopCallback, nullptr);
}
