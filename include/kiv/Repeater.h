/* SPDX-License-Identifier: MIT */
/* Repeater: a push button that calls its callbacks over and over while
   button 1 is held: once at the press, again after the initial delay, then at
   an interval that shrinks by the decay at each repetition down to the
   minimum delay. */
#ifndef KIV_REPEATER_H
#define KIV_REPEATER_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Command.h>

/* Resources (besides Command's):
   decay          Decay          Int       5    (milliseconds off each interval)
   initialDelay   Delay          Int       200  (press to first repetition, ms)
   minimumDelay   MinimumDelay   Int       10   (shortest interval, ms)
   repeatDelay    Delay          Int       50   (first interval, ms)
   flash          Boolean        Boolean   False (pop up and down at each repetition)
   startCallback  StartCallback  Callback  NULL (at the press)
   stopCallback   StopCallback   Callback  NULL (at the release)

   Intervals shorter than a millisecond are timed as one millisecond, so the
   application's event loop is never starved by the repetitions.

   Actions (besides Command's): start, stop. */

#ifndef XtNdecay
#define XtNdecay "decay"
#endif
#ifndef XtCDecay
#define XtCDecay "Decay"
#endif
#ifndef XtNinitialDelay
#define XtNinitialDelay "initialDelay"
#endif
#ifndef XtCDelay
#define XtCDelay "Delay"
#endif
#ifndef XtNminimumDelay
#define XtNminimumDelay "minimumDelay"
#endif
#ifndef XtCMinimumDelay
#define XtCMinimumDelay "MinimumDelay"
#endif
#ifndef XtNrepeatDelay
#define XtNrepeatDelay "repeatDelay"
#endif
#ifndef XtNflash
#define XtNflash "flash"
#endif
#ifndef XtNstartCallback
#define XtNstartCallback "startCallback"
#endif
#ifndef XtCStartCallback
#define XtCStartCallback "StartCallback"
#endif
#ifndef XtNstopCallback
#define XtNstopCallback "stopCallback"
#endif
#ifndef XtCStopCallback
#define XtCStopCallback "StopCallback"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _RepeaterClassRec *RepeaterWidgetClass;
typedef struct _RepeaterRec *RepeaterWidget;

extern WidgetClass repeaterWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_REPEATER_H */
