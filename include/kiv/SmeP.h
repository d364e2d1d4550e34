/* SPDX-License-Identifier: MIT */
/* Sme: instance and class records, for subclass writers. */
#ifndef KIV_SMEP_H
#define KIV_SMEP_H

#include <X11/IntrinsicP.h>
#include <X11/RectObjP.h>
#include <kiv/Sme.h>

#ifdef __cplusplus
extern "C" {
#endif

/* highlight, unhighlight and notify all take only the entry. */
typedef void (*KivSmeProc)(Widget entry);

/* Put one of these in a slot to inherit the superclass's method. */
#define XtInheritHighlight ((KivSmeProc)_XtInherit)
#define XtInheritUnhighlight XtInheritHighlight
#define XtInheritNotify XtInheritHighlight

typedef struct {
  KivSmeProc highlight;
  KivSmeProc unhighlight;
  KivSmeProc notify;
  XtPointer extension; /* always NULL */
} SmeClassPart;

typedef struct _SmeClassRec {
  RectObjClassPart rect_class;
  SmeClassPart sme_class;
} SmeClassRec;

extern SmeClassRec smeClassRec;

typedef struct {
  XtCallbackList callbacks;
  Boolean international;
} SmePart;

typedef struct _SmeRec {
  ObjectPart object;
  RectObjPart rectangle;
  SmePart sme;
} SmeRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SMEP_H */
