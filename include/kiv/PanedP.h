/* SPDX-License-Identifier: MIT */
/* Paned: instance, constraint and class records, for subclass writers. */
#ifndef KIV_PANEDP_H
#define KIV_PANEDP_H

#include <X11/IntrinsicP.h>

#include <X11/CompositeP.h>
#include <X11/ConstrainP.h>
#include <X11/CoreP.h>
#include <kiv/Paned.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* Paned adds no class methods; always NULL */
} PanedClassPart;

typedef struct _PanedClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  PanedClassPart paned_class;
} PanedClassRec;

extern PanedClassRec panedClassRec;

/* Constraints of each child. */
typedef struct _PanedConstraintsPart {
  /* resources */
  Dimension min;
  Dimension max;
  Boolean allow_resize;
  Boolean show_grip;
  Boolean skip_adjust;
  int position;             /* index among the managed panes */
  Dimension preferred_size; /* 0: ask the child */
  Boolean resize_to_pref;

  /* private state */
  Position delta;            /* computed start along the stacking axis */
  Position olddelta;         /* start at the last track-line drawing; -99 for none */
  Boolean paned_adjusted_me; /* the size differs from the preference because of the Paned */
  Dimension wp_size;         /* the preferred size in force */
  int size;                  /* the size the pane will get */
  Widget grip;               /* the grip after this pane, or NULL */
} PanedConstraintsPart, *Pane;

typedef struct _PanedConstraintsRec {
  PanedConstraintsPart paned;
} PanedConstraintsRec, *PanedConstraints;

/* A pane resized during the current layout pass, with its size before. */
typedef struct _KivPaneStack {
  struct _KivPaneStack *next;
  Pane pane;
  int start_size;
} KivPaneStack;

typedef struct {
  /* resources */
  Position grip_indent;
  Boolean refiguremode;
  XtTranslations grip_translations;
  Pixel internal_bp;     /* internal border colour */
  Dimension internal_bw; /* internal border width */
  XtOrientation orientation;
  Cursor cursor;
  Cursor grip_cursor;
  Cursor v_grip_cursor;
  Cursor h_grip_cursor;
  Cursor adjust_this_cursor;
  Cursor v_adjust_this_cursor;
  Cursor h_adjust_this_cursor;
  Cursor adjust_upper_cursor;
  Cursor adjust_lower_cursor;
  Cursor adjust_left_cursor;
  Cursor adjust_right_cursor;

  /* private state */
  Boolean recursively_called; /* change_managed is running */
  Boolean resize_children_to_pref;
  int start_loc;   /* root coordinate where a drag began */
  Widget whichadd; /* pane that a drag grows, or NULL */
  Widget whichsub; /* pane that a drag shrinks, or NULL */
  GC normgc;       /* internal borders */
  GC invgc;        /* erasing them */
  GC flipgc;       /* track lines */
  int num_panes;   /* managed panes */
  KivPaneStack *stack;
} PanedPart;

typedef struct _PanedRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  PanedPart paned;
} PanedRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_PANEDP_H */
