/* SPDX-License-Identifier: MIT */
/* Layout: a constraint container whose arrangement is written as text, a
   tree of horizontal and vertical boxes of children (named by their widget
   names) and elastic spaces, in the manner of TeX's boxes and glue:

     vertical { title 0 <+ inf> horizontal { ok 10 <+ 1 inf> cancel } }

   Resources (besides Constraint's):
   layout  Layout   Layout   NULL (no tree: the widget arranges nothing)
   debug   Boolean  Boolean  False (print the solved tree on standard output)

   The "layout" resource is usually given as a string and converted by the
   String-to-Layout converter; the records of the tree are in <kiv/LayoutP.h>.
   A converted tree belongs to the widget that holds it: the widget frees it
   when the resource is replaced and when it is destroyed.  A tree the
   application built or parsed itself stays the application's. */
#ifndef KIV_LAYOUT_H
#define KIV_LAYOUT_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

#ifndef XtNlayout
#define XtNlayout "layout"
#endif
#ifndef XtCLayout
#define XtCLayout "Layout"
#endif
#ifndef XtRLayout
#define XtRLayout "Layout"
#endif
#ifndef XtNdebug
#define XtNdebug "debug"
#endif
#ifndef XtCBoolean
#define XtCBoolean "Boolean"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _LayoutClassRec *LayoutWidgetClass;
typedef struct _LayoutRec *LayoutWidget;

extern WidgetClass layoutWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_LAYOUT_H */
