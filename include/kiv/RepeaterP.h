/* SPDX-License-Identifier: MIT */
/* Repeater: instance and class records, for subclass writers. */
#ifndef KIV_REPEATERP_H
#define KIV_REPEATERP_H

#include <kiv/CommandP.h>
#include <kiv/Repeater.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* Repeater adds no class methods; always NULL */
} RepeaterClassPart;

typedef struct _RepeaterClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ThreeDClassPart threeD_class;
  LabelClassPart label_class;
  CommandClassPart command_class;
  RepeaterClassPart repeater_class;
} RepeaterClassRec;

extern RepeaterClassRec repeaterClassRec;

typedef struct {
  /* resources, in milliseconds */
  int initial_delay; /* from the press to the first repetition */
  int repeat_delay;  /* before the second repetition */
  int minimum_delay; /* lower bound of the interval */
  int decay;         /* taken off the interval at each repetition */
  Boolean flash;     /* redraw unset, then set, at each repetition */
  XtCallbackList start_callbacks;
  XtCallbackList stop_callbacks;

  /* private state */
  int next_delay;     /* the interval of the next timer */
  XtIntervalId timer; /* the pending repetition, 0 for none */
} RepeaterPart;

typedef struct _RepeaterRec {
  CorePart core;
  SimplePart simple;
  ThreeDPart threeD;
  LabelPart label;
  CommandPart command;
  RepeaterPart repeater;
} RepeaterRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_REPEATERP_H */
