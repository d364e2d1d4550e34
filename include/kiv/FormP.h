/* SPDX-License-Identifier: MIT */
/* Form: instance, constraint and class records, for subclass writers. */
#ifndef KIV_FORMP_H
#define KIV_FORMP_H

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/CompositeP.h>
#include <X11/ConstrainP.h>
#include <kiv/Form.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Places the children and returns whether they were placed.  width and
   height are the size a child asked for (unused by the Form's own method);
   force places the children even when the Form did not get the size it
   wants.  Put XtInheritLayout in the slot to inherit the superclass's. */
typedef Boolean (*KivFormLayoutProc)(FormWidget w, unsigned int width, unsigned int height,
                                     Boolean force);

#define XtInheritLayout ((KivFormLayoutProc)_XtInherit)

typedef struct {
  KivFormLayoutProc layout;
} FormClassPart;

typedef struct _FormClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  FormClassPart form_class;
} FormClassRec;

extern FormClassRec formClassRec;

typedef struct {
  int default_spacing;
  Dimension old_width, old_height; /* size when the children were last placed */
  int no_refigure;                 /* relayout frozen by KivFormDoLayout(w, False) */
  Boolean needs_relayout;          /* a constraint changed while a request was pending */
  Boolean resize_in_layout;        /* the layout may ask the parent for a new size */
  Dimension preferred_width, preferred_height;
  Boolean resize_is_no_op; /* the Form's own request is in progress */
} FormPart;

typedef struct _FormRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  FormPart form;
} FormRec;

typedef enum { KivLayoutPending, KivLayoutInProgress, KivLayoutDone } KivFormLayoutState;

typedef struct {
  KivEdgeType top, bottom, left, right;
  int dx;            /* space to the left (from the edge or the horizontal base) */
  int dy;            /* space above (from the edge or the vertical base) */
  Widget horiz_base; /* sibling the child sits to the right of */
  Widget vert_base;  /* sibling the child sits below */
  Boolean allow_resize;
  /* The size before resizes clamped it, kept so that growth restores it. */
  short virtual_width, virtual_height;
  Position new_x, new_y; /* position computed by the last layout */
  KivFormLayoutState layout_state;
  Boolean deferred_resize; /* resized while frozen; its resize method is owed */
} FormConstraintsPart;

typedef struct _FormConstraintsRec {
  FormConstraintsPart form;
} FormConstraintsRec, *FormConstraints;

#ifdef __cplusplus
}
#endif

#endif /* KIV_FORMP_H */
