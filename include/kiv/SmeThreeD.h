/* SPDX-License-Identifier: MIT */
/* SmeThreeD: the bevelled frame of a windowless menu entry.  The shadow
   colours (or, sparing the colormap, stippled tiles) come from the menu's
   background; the frame is drawn raised into the menu's window while the
   entry is "shadowed" (highlighted) and painted over in the menu's
   background otherwise. */
#ifndef KIV_SMETHREED_H
#define KIV_SMETHREED_H

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <kiv/Sme.h>
#include <kiv/ThreeD.h>

/* Resources (besides Sme's):
   shadowWidth           ShadowWidth           Dimension  2
   topShadowPixel        TopShadowPixel        Pixel      XtDefaultForeground
   bottomShadowPixel     BottomShadowPixel     Pixel      XtDefaultForeground
   topShadowPixmap       TopShadowPixmap       Pixmap     None (made by the entry)
   bottomShadowPixmap    BottomShadowPixmap    Pixmap     None (made by the entry)
   topShadowContrast     TopShadowContrast     Int        20 (percent lighter)
   bottomShadowContrast  BottomShadowContrast  Int        40 (percent darker)
   userData              UserData              Pointer    NULL (never used by Kiv)
   beNiceToColormap      BeNiceToColormap      Boolean    True (stipples, no colours)
   shadowed              Shadowed              Boolean    False (frame shown)
   borderWidth           BorderWidth           Dimension  0 */

#ifndef XtNshadowed
#define XtNshadowed "shadowed"
#endif
#ifndef XtCShadowed
#define XtCShadowed "Shadowed"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _SmeThreeDClassRec *SmeThreeDObjectClass;
typedef struct _SmeThreeDRec *SmeThreeDObject;

extern WidgetClass smeThreeDObjectClass;

/* Fill the red, green and blue members of *color with the top (lighter) or
   bottom (darker) shadow colour of the entry, derived from its menu's
   background and its own contrast.  The pixel and flags members are left
   alone.  For an object that is not a SmeThreeD the colour is black. */
void KivSme3dComputeTopShadowRGB(Widget entry, XColor *color);
void KivSme3dComputeBottomShadowRGB(Widget entry, XColor *color);

#ifdef __cplusplus
}
#endif

#endif /* KIV_SMETHREED_H */
