/* SPDX-License-Identifier: MIT */
/* Form: a constraint container.  Each child is placed at a distance from the
   Form's edge or from one or two siblings ("fromHoriz", "fromVert"), and says
   how each of its edges follows when the Form is resized ("top", "bottom",
   "left", "right"). */
#ifndef KIV_FORM_H
#define KIV_FORM_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Init.h>

/* Resource of the Form (besides Constraint's):
   defaultDistance  Thickness  Int  4

   Constraint resources of each child:
   top, bottom, left, right  Edge       EdgeType  rubber
   horizDistance             Thickness  Int       defaultDistance of the Form
   fromHoriz                 Widget     Widget    NULL (the Form's left edge)
   vertDistance              Thickness  Int       defaultDistance of the Form
   fromVert                  Widget     Widget    NULL (the Form's top edge)
   resizable                 Boolean    Boolean   False (size requests refused) */

#ifndef XtNdefaultDistance
#define XtNdefaultDistance "defaultDistance"
#endif
#ifndef XtCThickness
#define XtCThickness "Thickness"
#endif
#ifndef XtNtop
#define XtNtop "top"
#endif
#ifndef XtNbottom
#define XtNbottom "bottom"
#endif
#ifndef XtNleft
#define XtNleft "left"
#endif
#ifndef XtNright
#define XtNright "right"
#endif
#ifndef XtCEdge
#define XtCEdge "Edge"
#endif
#ifndef XtREdgeType
#define XtREdgeType "EdgeType"
#endif
#ifndef XtNhorizDistance
#define XtNhorizDistance "horizDistance"
#endif
#ifndef XtNvertDistance
#define XtNvertDistance "vertDistance"
#endif
#ifndef XtNfromHoriz
#define XtNfromHoriz "fromHoriz"
#endif
#ifndef XtNfromVert
#define XtNfromVert "fromVert"
#endif
#ifndef XtCWidget
#define XtCWidget "Widget"
#endif
#ifndef XtRWidget
#define XtRWidget "Widget"
#endif
#ifndef XtNresizable
#define XtNresizable "resizable"
#endif
#ifndef XtCBoolean
#define XtCBoolean "Boolean"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* How one edge of a child moves when the Form changes size. */
typedef enum {
  KivChainTop,    /* stays at its distance from the top */
  KivChainBottom, /* keeps its distance from the bottom */
  KivChainLeft,   /* stays at its distance from the left */
  KivChainRight,  /* keeps its distance from the right */
  KivRubber       /* moves in proportion to the Form's size */
} KivEdgeType;

typedef struct _FormClassRec *FormWidgetClass;
typedef struct _FormRec *FormWidget;

extern WidgetClass formWidgetClass;

/* doit False freezes relayout: child size changes granted from then on update
   only the widget records.  doit True brings the children's windows up to
   date and lets relayout happen again.  Calls are not counted. */
void KivFormDoLayout(Widget w, Boolean doit);

#ifdef __cplusplus
}
#endif

#endif /* KIV_FORM_H */
