/* SPDX-License-Identifier: MIT */
/* Command: instance and class records, for subclass writers. */
#ifndef KIV_COMMANDP_H
#define KIV_COMMANDP_H

#include <kiv/Command.h>
#include <kiv/LabelP.h>

#ifdef __cplusplus
extern "C" {
#endif

/* When the highlight ring is drawn. */
typedef enum {
  KivHighlightNone = 0,      /* never */
  KivHighlightWhenUnset = 1, /* while the button is not pressed */
  KivHighlightAlways = 2     /* also while pressed, in the background colour */
} KivCommandHighlight;

typedef struct {
  XtPointer extension; /* Command adds no class methods; always NULL */
} CommandClassPart;

typedef struct _CommandClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ThreeDClassPart threeD_class;
  LabelClassPart label_class;
  CommandClassPart command_class;
} CommandClassRec;

extern CommandClassRec commandClassRec;

typedef struct {
  /* resources */
  Dimension highlight_thickness;
  XtCallbackList callbacks;

  /* private state */
  GC normal_gc;  /* foreground on background; line width = highlight thickness */
  GC inverse_gc; /* background on foreground */
  Boolean set;   /* pressed: drawn filled and sunken (a Toggle's "state") */
  KivCommandHighlight highlighted;

  /* resources */
  int shape_style;        /* XmuShapeRectangle ... XmuShapeRoundedRectangle */
  Dimension corner_round; /* percent of the smaller side */
} CommandPart;

typedef struct _CommandRec {
  CorePart core;
  SimplePart simple;
  ThreeDPart threeD;
  LabelPart label;
  CommandPart command;
} CommandRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_COMMANDP_H */
