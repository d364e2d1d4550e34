/* SPDX-License-Identifier: MIT */
/* Paned: stacks its panes in one column (vertical) or one row (horizontal),
   each across the Paned's full width (or height), with a Grip on the border
   between two panes.  Dragging a grip moves the border; when the Paned or a
   pane changes size the difference goes to the panes in a fixed order that
   respects their minimum and maximum sizes and prefers panes the user has
   not sized by hand. */
#ifndef KIV_PANED_H
#define KIV_PANED_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xmu/Converters.h>
#include <kiv/Init.h>

/* Resources (besides Constraint's):
   internalBorderColor      BorderColor   Pixel             XtDefaultForeground
   internalBorderWidth      BorderWidth   Dimension         1
   gripIndent               GripIndent    Position          10
   refigureMode             Boolean       Boolean           True
   gripTranslations         Translations  TranslationTable  button 1/2/3 drags
   orientation              Orientation   Orientation       vertical
   cursor                   Cursor        Cursor            None
   gripCursor               Cursor        Cursor            None (wins when set)
   verticalGripCursor       Cursor        Cursor            sb_v_double_arrow
   horizontalGripCursor     Cursor        Cursor            sb_h_double_arrow
   betweenCursor            Cursor        Cursor            None (wins when set)
   verticalBetweenCursor    Cursor        Cursor            sb_left_arrow
   horizontalBetweenCursor  Cursor        Cursor            sb_up_arrow
   upperCursor              Cursor        Cursor            sb_up_arrow
   lowerCursor              Cursor        Cursor            sb_down_arrow
   leftCursor               Cursor        Cursor            sb_left_arrow
   rightCursor              Cursor        Cursor            sb_right_arrow

   Constraint resources of each pane:
   allowResize        Boolean            Boolean    False
   position           Position           Int        0 (set to the pane's index)
   min                Min                Dimension  0 (becomes the grip's size, or 1)
   max                Max                Dimension  65535
   preferredPaneSize  PreferredPaneSize  Dimension  0 (ask the child)
   resizeToPreferred  Boolean            Boolean    False
   skipAdjust         Boolean            Boolean    False
   showGrip           ShowGrip           Boolean    True */

#ifndef XtNinternalBorderColor
#define XtNinternalBorderColor "internalBorderColor"
#endif
#ifndef XtNinternalBorderWidth
#define XtNinternalBorderWidth "internalBorderWidth"
#endif
#ifndef XtNgripIndent
#define XtNgripIndent "gripIndent"
#endif
#ifndef XtCGripIndent
#define XtCGripIndent "GripIndent"
#endif
#ifndef XtNrefigureMode
#define XtNrefigureMode "refigureMode"
#endif
#ifndef XtCBoolean
#define XtCBoolean "Boolean"
#endif
#ifndef XtNgripTranslations
#define XtNgripTranslations "gripTranslations"
#endif
#ifndef XtNorientation
#define XtNorientation "orientation"
#endif
#ifndef XtCOrientation
#define XtCOrientation "Orientation"
#endif
#ifndef XtROrientation
#define XtROrientation "Orientation"
#endif
#ifndef XtNcursor
#define XtNcursor "cursor"
#endif
#ifndef XtNgripCursor
#define XtNgripCursor "gripCursor"
#endif
#ifndef XtNverticalGripCursor
#define XtNverticalGripCursor "verticalGripCursor"
#endif
#ifndef XtNhorizontalGripCursor
#define XtNhorizontalGripCursor "horizontalGripCursor"
#endif
#ifndef XtNbetweenCursor
#define XtNbetweenCursor "betweenCursor"
#endif
#ifndef XtNverticalBetweenCursor
#define XtNverticalBetweenCursor "verticalBetweenCursor"
#endif
#ifndef XtNhorizontalBetweenCursor
#define XtNhorizontalBetweenCursor "horizontalBetweenCursor"
#endif
#ifndef XtNupperCursor
#define XtNupperCursor "upperCursor"
#endif
#ifndef XtNlowerCursor
#define XtNlowerCursor "lowerCursor"
#endif
#ifndef XtNleftCursor
#define XtNleftCursor "leftCursor"
#endif
#ifndef XtNrightCursor
#define XtNrightCursor "rightCursor"
#endif

#ifndef XtNallowResize
#define XtNallowResize "allowResize"
#endif
#ifndef XtNposition
#define XtNposition "position"
#endif
#ifndef XtCPosition
#define XtCPosition "Position"
#endif
#ifndef XtNmin
#define XtNmin "min"
#endif
#ifndef XtCMin
#define XtCMin "Min"
#endif
#ifndef XtNmax
#define XtNmax "max"
#endif
#ifndef XtCMax
#define XtCMax "Max"
#endif
#ifndef XtNpreferredPaneSize
#define XtNpreferredPaneSize "preferredPaneSize"
#endif
#ifndef XtCPreferredPaneSize
#define XtCPreferredPaneSize "PreferredPaneSize"
#endif
#ifndef XtNresizeToPreferred
#define XtNresizeToPreferred "resizeToPreferred"
#endif
#ifndef XtNskipAdjust
#define XtNskipAdjust "skipAdjust"
#endif
#ifndef XtNshowGrip
#define XtNshowGrip "showGrip"
#endif
#ifndef XtCShowGrip
#define XtCShowGrip "ShowGrip"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _PanedClassRec *PanedWidgetClass;
typedef struct _PanedRec *PanedWidget;

extern WidgetClass panedWidgetClass;
extern WidgetClass vPanedWidgetClass; /* the same class */

/* Sets a pane's min and max on-size (height of a vertical Paned), then lays
   the panes out again. */
void KivPanedSetMinMax(Widget pane, int min, int max);
void KivPanedGetMinMax(Widget pane, int *min, int *max);
/* With mode False the Paned neither lays out nor moves its panes until the
   mode is True again. */
void KivPanedSetRefigureMode(Widget paned, Boolean mode);
/* The number of managed panes. */
int KivPanedGetNumSub(Widget paned);
/* Whether the pane's own size requests are honoured once realized. */
void KivPanedAllowResize(Widget pane, Boolean allow);

#ifdef __cplusplus
}
#endif

#endif /* KIV_PANED_H */
