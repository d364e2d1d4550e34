/* SPDX-License-Identifier: MIT */
/* Dialog: instance and class records, for subclass writers. */
#ifndef KIV_DIALOGP_H
#define KIV_DIALOGP_H

#include <kiv/Dialog.h>
#include <kiv/FormP.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension;
} DialogClassPart;

typedef struct _DialogClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  FormClassPart form_class;
  DialogClassPart dialog_class;
} DialogClassRec;

extern DialogClassRec dialogClassRec;

typedef struct {
  String label;  /* text of the label child */
  String value;  /* initial text; once the field exists, a marker */
  Pixmap icon;   /* bitmap of the icon child, or None */
  Widget iconW;  /* the "icon" child, or NULL */
  Widget labelW; /* the "label" child */
  Widget valueW; /* the "value" child, or NULL */
} DialogPart;

typedef struct _DialogRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  FormPart form;
  DialogPart dialog;
} DialogRec;

typedef struct {
  FormConstraintsPart form;
} DialogConstraintsRec, *DialogConstraints;

#ifdef __cplusplus
}
#endif

#endif /* KIV_DIALOGP_H */
