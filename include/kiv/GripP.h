/* SPDX-License-Identifier: MIT */
/* Grip: instance and class records, for subclass writers. */
#ifndef KIV_GRIPP_H
#define KIV_GRIPP_H

#include <kiv/Grip.h>
#include <kiv/ThreeDP.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* Grip adds no class methods; always NULL */
} GripClassPart;

typedef struct _GripClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ThreeDClassPart threeD_class;
  GripClassPart grip_class;
} GripClassRec;

extern GripClassRec gripClassRec;

typedef struct {
  XtCallbackList grip_action; /* the "callback" list */
} GripPart;

typedef struct _GripRec {
  CorePart core;
  SimplePart simple;
  ThreeDPart threeD;
  GripPart grip;
} GripRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_GRIPP_H */
