/* SPDX-License-Identifier: MIT */
/* MultiSink: draws and measures wide-character text (a MultiSrc's) with an
   X font set.  A surrogate pair is one character: measured and drawn
   whole.  A character the font set cannot draw shows as "@" (or a blank
   with "displayNonprinting" False). */
#ifndef KIV_MULTISINK_H
#define KIV_MULTISINK_H

#include <kiv/AsciiSink.h>

/* Resources (besides TextSink's):
   fontSet             FontSet  FontSet  XtDefaultFontSet
   echo                Output   Boolean  True
   displayNonprinting  Output   Boolean  True
   faceName, faceSize  (kiv/FaceName.h): with a face the wide characters
                       are drawn antialiased */

#ifndef XtNfontSet
#define XtNfontSet "fontSet"
#endif
#ifndef XtCFontSet
#define XtCFontSet "FontSet"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _MultiSinkClassRec *MultiSinkObjectClass;
typedef struct _MultiSinkRec *MultiSinkObject;

extern WidgetClass multiSinkObjectClass;

/* The window point of a text position of a wide-character Text widget,
   with y on the baseline of its line; False when it is not shown. */
Boolean _KivMultiSinkPosToXY(Widget w, KivTextPosition pos, Position *x, Position *y);

#ifdef __cplusplus
}
#endif

#endif /* KIV_MULTISINK_H */
