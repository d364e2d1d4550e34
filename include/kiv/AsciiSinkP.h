/* SPDX-License-Identifier: MIT */
/* AsciiSink: instance and class records. */
#ifndef KIV_ASCIISINKP_H
#define KIV_ASCIISINKP_H

#include <kiv/AsciiSink.h>
#include <kiv/TextSinkP.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension;
} AsciiSinkClassPart;

typedef struct _AsciiSinkClassRec {
  ObjectClassPart object_class;
  TextSinkClassPart text_sink_class;
  AsciiSinkClassPart ascii_sink_class;
} AsciiSinkClassRec;

extern AsciiSinkClassRec asciiSinkClassRec;

typedef struct {
  XFontStruct *font;
  Boolean echo;
  Boolean display_nonprinting;
  GC normgc; /* foreground on background */
  GC invgc;  /* background on foreground: highlighted text */
  GC xorgc;  /* the cursor, by exclusive-or */
  Pixmap insert_cursor_on;
  KivTextInsertState laststate;
  Position cursor_x, cursor_y;

  /* antialiased text */
  String face_name;      /* resource "faceName": a fontconfig pattern, or NULL */
  int face_size;         /* resource "faceSize": points, 0 for the pattern's */
  struct _KivFace *face; /* the open face; NULL draws in the core font */
} AsciiSinkPart;

typedef struct _AsciiSinkRec {
  ObjectPart object;
  TextSinkPart text_sink;
  AsciiSinkPart ascii_sink;
} AsciiSinkRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_ASCIISINKP_H */
