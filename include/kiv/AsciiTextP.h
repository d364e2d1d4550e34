/* SPDX-License-Identifier: MIT */
/* AsciiText: instance and class records. */
#ifndef KIV_ASCIITEXTP_H
#define KIV_ASCIITEXTP_H

#include <kiv/AsciiText.h>
#include <kiv/TextP.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Both records follow Xt's subclassing layout: the superclass parts come first, in the order Core,
   Simple, Text, and the widget's own part last, so superclass code can work through the same
   pointer. */
typedef struct {
  XtPointer extension;
} AsciiTextClassPart;

typedef struct _AsciiTextClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  TextClassPart text_class;
  AsciiTextClassPart ascii_text_class;
} AsciiTextClassRec;

extern AsciiTextClassRec asciiTextClassRec;

typedef struct {
  Widget made_source, made_sink; /* the pair the widget made, which goes with it */
} AsciiTextPart;

typedef struct _AsciiTextRec {
  CorePart core;
  SimplePart simple;
  TextPart text;
  AsciiTextPart ascii_text;
} AsciiTextRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_ASCIITEXTP_H */
