/* SPDX-License-Identifier: MIT */
/* Grip: the small raised handle a Paned puts on the border between two
   panes.  It draws nothing of its own beyond its ThreeD frame; its one
   action, "GripAction", turns pointer events into its callback. */
#ifndef KIV_GRIP_H
#define KIV_GRIP_H

#include <X11/Intrinsic.h>
#include <kiv/ThreeD.h>

/* Resources (besides ThreeD's):
   width        Width        Dimension  8
   height       Height       Dimension  8
   foreground   Foreground   Pixel      XtDefaultForeground (the grip's colour,
                                        kept as the core background)
   borderWidth  BorderWidth  Dimension  0
   callback     Callback     Callback   NULL (call data: KivGripCallData) */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _GripClassRec *GripWidgetClass;
typedef struct _GripRec *GripWidget;

extern WidgetClass gripWidgetClass;

/* The call data of a grip's callback: the event that ran "GripAction" and
   the action's parameters. */
typedef struct _KivGripCallData {
  XEvent *event;
  String *params;
  Cardinal num_params;
} KivGripCallDataRec, *KivGripCallData;

#ifdef __cplusplus
}
#endif

#endif /* KIV_GRIP_H */
