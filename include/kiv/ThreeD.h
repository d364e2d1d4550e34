/* SPDX-License-Identifier: MIT */
/* ThreeD: the bevelled frame of Kiv's framed widgets.  A lighter "top"
   shadow runs along the top and left edges and a darker "bottom" shadow along
   the bottom and right edges; swapping them makes the widget look sunken. */
#ifndef KIV_THREED_H
#define KIV_THREED_H

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <kiv/Simple.h>

/* Resources (besides Simple's):
   shadowWidth           ShadowWidth           Dimension  2
   topShadowPixel        TopShadowPixel        Pixel      XtDefaultForeground
   bottomShadowPixel     BottomShadowPixel     Pixel      XtDefaultForeground
   topShadowPixmap       TopShadowPixmap       Pixmap     None (made by the widget)
   bottomShadowPixmap    BottomShadowPixmap    Pixmap     None (made by the widget)
   topShadowContrast     TopShadowContrast     Int        20 (percent lighter)
   bottomShadowContrast  BottomShadowContrast  Int        40 (percent darker)
   userData              UserData              Pointer    NULL (never used by Kiv)
   beNiceToColormap      BeNiceToColormap      Boolean    True (stipples, no colours)
   borderWidth           BorderWidth           Dimension  0

   With beNiceToColormap False and the two shadow pixels left equal, both
   shadow colours are computed from the background and allocated. */

#ifndef XtNshadowWidth
#define XtNshadowWidth "shadowWidth"
#endif
#ifndef XtCShadowWidth
#define XtCShadowWidth "ShadowWidth"
#endif
#ifndef XtNtopShadowPixel
#define XtNtopShadowPixel "topShadowPixel"
#endif
#ifndef XtCTopShadowPixel
#define XtCTopShadowPixel "TopShadowPixel"
#endif
#ifndef XtNbottomShadowPixel
#define XtNbottomShadowPixel "bottomShadowPixel"
#endif
#ifndef XtCBottomShadowPixel
#define XtCBottomShadowPixel "BottomShadowPixel"
#endif
#ifndef XtNtopShadowPixmap
#define XtNtopShadowPixmap "topShadowPixmap"
#endif
#ifndef XtCTopShadowPixmap
#define XtCTopShadowPixmap "TopShadowPixmap"
#endif
#ifndef XtNbottomShadowPixmap
#define XtNbottomShadowPixmap "bottomShadowPixmap"
#endif
#ifndef XtCBottomShadowPixmap
#define XtCBottomShadowPixmap "BottomShadowPixmap"
#endif
#ifndef XtNtopShadowContrast
#define XtNtopShadowContrast "topShadowContrast"
#endif
#ifndef XtCTopShadowContrast
#define XtCTopShadowContrast "TopShadowContrast"
#endif
#ifndef XtNbottomShadowContrast
#define XtNbottomShadowContrast "bottomShadowContrast"
#endif
#ifndef XtCBottomShadowContrast
#define XtCBottomShadowContrast "BottomShadowContrast"
#endif
#ifndef XtNuserData
#define XtNuserData "userData"
#endif
#ifndef XtCUserData
#define XtCUserData "UserData"
#endif
#ifndef XtNbeNiceToColormap
#define XtNbeNiceToColormap "beNiceToColormap"
#endif
#ifndef XtCBeNiceToColormap
#define XtCBeNiceToColormap "BeNiceToColormap"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ThreeDClassRec *ThreeDWidgetClass;
typedef struct _ThreeDRec *ThreeDWidget;

extern WidgetClass threeDWidgetClass;

/* Fill the red, green and blue members of *color with the top (lighter) or
   bottom (darker) shadow colour derived from w's background and contrast.
   The pixel and flags members are left alone.  For a widget that is not a
   ThreeD the colour is black (all components 0). */
void KivelComputeTopShadowRGB(Widget w, XColor *color);
void KivelComputeBottomShadowRGB(Widget w, XColor *color);

#ifdef __cplusplus
}
#endif

#endif /* KIV_THREED_H */
