/* SPDX-License-Identifier: MIT */
/* Simple: instance and class records, for subclass writers. */
#ifndef KIV_SIMPLEP_H
#define KIV_SIMPLEP_H

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <kiv/Simple.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Called whenever the widget's sensitivity (its own or an ancestor's)
   changes; the result is not used. Put XtInheritChangeSensitive in the slot
   to inherit the superclass's method. */
typedef Boolean (*KivChangeSensitiveProc)(Widget w);

#define XtInheritChangeSensitive ((KivChangeSensitiveProc)_XtInherit)

typedef struct {
  KivChangeSensitiveProc change_sensitive;
} SimpleClassPart;

typedef struct _SimpleClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
} SimpleClassRec;

extern SimpleClassRec simpleClassRec;

typedef struct {
  Cursor cursor;
  Pixmap insensitive_border;
  String cursor_name;
  Pixel pointer_fg;
  Pixel pointer_bg;
  Boolean international;
  Boolean keyboard_traversal; /* in the shell's keyboard focus traversal */
} SimplePart;

typedef struct _SimpleRec {
  CorePart core;
  SimplePart simple;
} SimpleRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SIMPLEP_H */
