/* SPDX-License-Identifier: MIT */
/* Porthole: instance and class records, for subclass writers. */
#ifndef KIV_PORTHOLEP_H
#define KIV_PORTHOLEP_H

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <kiv/Porthole.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* Porthole adds no class methods; always NULL */
} PortholeClassPart;

typedef struct _PortholeClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  PortholeClassPart porthole_class;
} PortholeClassRec;

extern PortholeClassRec portholeClassRec;

typedef struct {
  XtCallbackList report_callbacks;
  Dimension wheel_step; /* pixels a wheel notch scrolls; 0: a tenth of the view */
} PortholePart;

typedef struct _PortholeRec {
  CorePart core;
  CompositePart composite;
  PortholePart porthole;
} PortholeRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_PORTHOLEP_H */
