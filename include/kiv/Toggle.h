/* SPDX-License-Identifier: MIT */
/* Toggle: a Command that keeps its pressed state.  Each click flips it
   between set and unset and calls its callbacks with the new state.  Toggles
   joined into a radio group unset each other: setting one unsets the rest. */
#ifndef KIV_TOGGLE_H
#define KIV_TOGGLE_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Command.h>

/* Resources (besides Command's):
   state       State      Boolean  off
   radioGroup  Widget     Widget   NULL (any toggle of the group to join)
   radioData   RadioData  Pointer  NULL (the widget's name)

   The callbacks get the new state (True or False) as call data.
   Actions: set, toggle, notify, and Command's unset, reset, highlight,
   unhighlight. */

#ifndef XtNstate
#define XtNstate "state"
#endif
#ifndef XtCState
#define XtCState "State"
#endif
#ifndef XtNradioGroup
#define XtNradioGroup "radioGroup"
#endif
#ifndef XtCWidget
#define XtCWidget "Widget"
#endif
#ifndef XtRWidget
#define XtRWidget "Widget"
#endif
#ifndef XtNradioData
#define XtNradioData "radioData"
#endif
#ifndef XtCRadioData
#define XtCRadioData "RadioData"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ToggleClassRec *ToggleWidgetClass;
typedef struct _ToggleRec *ToggleWidget;

extern WidgetClass toggleWidgetClass;

/* Each function takes any member of a radio group as the group's handle.
   The callbacks they call may destroy any toggle, the handle included: the
   functions go on with the members left and never touch a destroyed one. */

/* Moves w into the group of radio_group, or out of every group when
   radio_group is NULL.  A set w joining a group unsets the group first. */
void KivToggleChangeRadioGroup(Widget w, Widget radio_group);

/* The radio data of the group's set member; NULL when none is set or
   radio_group belongs to no group. */
XtPointer KivToggleGetCurrent(Widget radio_group);

/* Sets the member whose radio data is radio_data (compared as pointers),
   unsetting the others; callbacks are called for every change. */
void KivToggleSetCurrent(Widget radio_group, XtPointer radio_data);

/* Unsets every set member of the group, calling their callbacks. */
void KivToggleUnsetCurrent(Widget radio_group);

#ifdef __cplusplus
}
#endif

#endif /* KIV_TOGGLE_H */
