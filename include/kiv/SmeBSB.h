/* SPDX-License-Identifier: MIT */
/* SmeBSB: the ordinary menu entry (bitmap, string, bitmap): a text label
   with an optional one-bit-deep bitmap in the left margin and one in the
   right margin.  It is highlighted with a raised frame, or by inverting its
   row when it has no shadow, and drawn stippled while it or its menu is
   insensitive. */
#ifndef KIV_SMEBSB_H
#define KIV_SMEBSB_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/FaceName.h>
#include <kiv/SmeThreeD.h>

/* Resources (besides SmeThreeD's):
   label        Label              String     NULL (the entry's name)
   vertSpace    VertSpace          Int        25 (percent of the font height)
   leftBitmap   LeftBitmap         Bitmap     None
   rightBitmap  RightBitmap        Bitmap     None
   leftMargin   HorizontalMargins  Dimension  4
   rightMargin  HorizontalMargins  Dimension  4
   justify      Justify            Justify    left
   foreground   Foreground         Pixel      XtDefaultForeground
   font         Font               FontStruct XtDefaultFont
   fontSet      FontSet            FontSet    XtDefaultFontSet
   faceName, faceSize (kiv/FaceName.h): antialiased text
   menuName     MenuName           String     NULL

   With a "menuName", highlighting the entry pops up the SimpleMenu of that
   name (found from the entry up through its ancestors) to the right of the
   entry, or to its left where the screen ends; the entry then draws a mark
   pointing right, unless it has a right bitmap.  A menu that is the
   entry's own, or one the entry's menu was opened from, is refused with a
   warning. */

#ifndef XtNfontSet
#define XtNfontSet "fontSet"
#endif
#ifndef XtCFontSet
#define XtCFontSet "FontSet"
#endif
#ifndef XtNleftBitmap
#define XtNleftBitmap "leftBitmap"
#endif
#ifndef XtCLeftBitmap
#define XtCLeftBitmap "LeftBitmap"
#endif
#ifndef XtNrightBitmap
#define XtNrightBitmap "rightBitmap"
#endif
#ifndef XtCRightBitmap
#define XtCRightBitmap "RightBitmap"
#endif
#ifndef XtNleftMargin
#define XtNleftMargin "leftMargin"
#endif
#ifndef XtNrightMargin
#define XtNrightMargin "rightMargin"
#endif
#ifndef XtCHorizontalMargins
#define XtCHorizontalMargins "HorizontalMargins"
#endif
#ifndef XtNvertSpace
#define XtNvertSpace "vertSpace"
#endif
#ifndef XtNmenuName
#define XtNmenuName "menuName"
#endif
#ifndef XtCMenuName
#define XtCMenuName "MenuName"
#endif
#ifndef XtCVertSpace
#define XtCVertSpace "VertSpace"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _SmeBSBClassRec *SmeBSBObjectClass;
typedef struct _SmeBSBRec *SmeBSBObject;

extern WidgetClass smeBSBObjectClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SMEBSB_H */
