/* SPDX-License-Identifier: MIT */
/* Viewport: instance, constraint and class records, for subclass writers. */
#ifndef KIV_VIEWPORTP_H
#define KIV_VIEWPORTP_H

#include <kiv/FormP.h>
#include <kiv/Viewport.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* Viewport adds no class methods; always NULL */
} ViewportClassPart;

typedef struct _ViewportClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  FormClassPart form_class;
  ViewportClassPart viewport_class;
} ViewportClassRec;

extern ViewportClassRec viewportClassRec;

typedef struct {
  /* resources */
  Boolean forcebars;
  Boolean allowhoriz;
  Boolean allowvert;
  Boolean usebottom;
  Boolean useright;
  XtCallbackList report_callbacks;
  /* private state */
  Widget clip;      /* the clipping window the child's window lives in */
  Widget child;     /* the scrolled child, or NULL */
  Widget horiz_bar; /* or NULL */
  Widget vert_bar;  /* or NULL */
  /* resource */
  Dimension wheel_step; /* pixels a wheel notch scrolls; 0: a tenth of the view */
} ViewportPart;

typedef struct _ViewportRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  FormPart form;
  ViewportPart viewport;
} ViewportRec;

typedef struct {
  Boolean reparented; /* the child's window was moved into the clip's */
} ViewportConstraintsPart;

typedef struct _ViewportConstraintsRec {
  FormConstraintsPart form;
  ViewportConstraintsPart viewport;
} ViewportConstraintsRec, *ViewportConstraints;

#ifdef __cplusplus
}
#endif

#endif /* KIV_VIEWPORTP_H */
