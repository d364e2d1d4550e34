/* SPDX-License-Identifier: MIT */
/* Command: the push button.  A Label that highlights while the pointer is
   inside it, shows itself pressed (filled with the foreground, text in the
   background colour, frame sunken) while button 1 is held, and calls its
   callbacks when button 1 is released inside it.  Its window can be shaped as
   an oval, an ellipse or a rounded rectangle; a shape that cannot be made
   (no SHAPE extension, or a window with its border larger than 32767 pixels
   on a side, beyond what X pixmaps can cover) leaves it a rectangle. */
#ifndef KIV_COMMAND_H
#define KIV_COMMAND_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xmu/Converters.h>
#include <kiv/Label.h>

/* Resources (besides Label's):
   callback            Callback            Callback   NULL
   highlightThickness  Thickness           Dimension  2 for a rectangle, 0 when shaped
   shapeStyle          ShapeStyle          ShapeStyle rectangle (oval, ellipse,
                                                      roundedRectangle: Xmu's
                                                      XmuShape... values)
   cornerRoundPercent  CornerRoundPercent  Dimension  25 (percent of the smaller side)
   shadowWidth         ShadowWidth         Dimension  2 (0 when shaped)
   borderWidth         BorderWidth         Dimension  0 (1 when shaped)

   Actions: set, unset, reset, highlight([Always]), unhighlight, notify. */

#ifndef XtNhighlightThickness
#define XtNhighlightThickness "highlightThickness"
#endif
#ifndef XtCThickness
#define XtCThickness "Thickness"
#endif
#ifndef XtNshapeStyle
#define XtNshapeStyle "shapeStyle"
#endif
#ifndef XtCShapeStyle
#define XtCShapeStyle "ShapeStyle"
#endif
#ifndef XtRShapeStyle
#define XtRShapeStyle "ShapeStyle"
#endif
#ifndef XtNcornerRoundPercent
#define XtNcornerRoundPercent "cornerRoundPercent"
#endif
#ifndef XtCCornerRoundPercent
#define XtCCornerRoundPercent "CornerRoundPercent"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _CommandClassRec *CommandWidgetClass;
typedef struct _CommandRec *CommandWidget;

extern WidgetClass commandWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_COMMAND_H */
