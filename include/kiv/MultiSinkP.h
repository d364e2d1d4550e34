/* SPDX-License-Identifier: MIT */
/* MultiSink: instance and class records, for subclass writers. */
#ifndef KIV_MULTISINKP_H
#define KIV_MULTISINKP_H

#include <kiv/MultiSink.h>
#include <kiv/TextSinkP.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Builds the records from ObjectPart rather than CorePart, so a sink is an Xt object without a
   window of its own and must draw in that of a widget. */
typedef struct {
  XtPointer extension;
} MultiSinkClassPart;

typedef struct _MultiSinkClassRec {
  ObjectClassPart object_class;
  TextSinkClassPart text_sink_class;
  MultiSinkClassPart multi_sink_class;
} MultiSinkClassRec;

extern MultiSinkClassRec multiSinkClassRec;

typedef struct {
  Boolean echo;
  Boolean display_nonprinting;
  GC normgc;
  GC invgc;
  GC xorgc;
  Pixmap insert_cursor_on;
  KivTextInsertState laststate;
  Position cursor_x, cursor_y;
  /* Xlib's font-set drawing calls may change the font in the GC they are given. */
  XFontSet fontset;

  /* antialiased text */
  String face_name;      /* resource "faceName": a fontconfig pattern, or NULL */
  int face_size;         /* resource "faceSize": points, 0 for the pattern's */
  struct _KivFace *face; /* the open face; NULL draws in the core font */
} MultiSinkPart;

typedef struct _MultiSinkRec {
  ObjectPart object;
  TextSinkPart text_sink;
  MultiSinkPart multi_sink;
} MultiSinkRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_MULTISINKP_H */
