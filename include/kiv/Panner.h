/* SPDX-License-Identifier: MIT */
/* Panner: a two-dimensional scrollbar.  A scaled-down picture of a canvas
   with a knob (outline and drop shadow) standing for the visible part, the
   slider.  Button 1 drags the knob (live, or as an outline in rubber-band
   mode), button 2 aborts a drag, keys move it by pages.  Each new slider
   position is reported through "reportCallback".

   Resources (besides Simple's):
   allowOff           AllowOff           Boolean    False  (the knob may leave the canvas)
   resize             Resize             Boolean    True   (track the preferred size)
   reportCallback     reportCallback     Callback   call_data: KivPannerReport *
   defaultScale       DefaultScale       Dimension  8      (percent of the canvas)
   rubberBand         RubberBand         Boolean    False
   foreground         Foreground         Pixel      XtDefaultBackground (knob fill)
   internalSpace      InternalSpace      Dimension  4
   lineWidth          LineWidth          Dimension  0      (knob outline)
   canvasWidth        CanvasWidth        Dimension  0
   canvasHeight       CanvasHeight       Dimension  0
   sliderX            SliderX            Position   0
   sliderY            SliderY            Position   0
   sliderWidth        SliderWidth        Dimension  0
   sliderHeight       SliderHeight       Dimension  0
   shadowColor        ShadowColor        Pixel      XtDefaultForeground
   shadowThickness    ShadowThickness    Dimension  2
   backgroundStipple  BackgroundStipple  String     NULL   (bitmap file name) */
#ifndef KIV_PANNER_H
#define KIV_PANNER_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/PannerReport.h>
#include <kiv/Simple.h>

#define XtNallowOff "allowOff"
#define XtCAllowOff "AllowOff"
#ifndef XtNresize
#define XtNresize "resize"
#endif
#ifndef XtCResize
#define XtCResize "Resize"
#endif
#define XtNdefaultScale "defaultScale"
#define XtCDefaultScale "DefaultScale"
#define XtNrubberBand "rubberBand"
#define XtCRubberBand "RubberBand"
#define XtNinternalSpace "internalSpace"
#define XtCInternalSpace "InternalSpace"
#ifndef XtNlineWidth
#define XtNlineWidth "lineWidth"
#endif
#ifndef XtCLineWidth
#define XtCLineWidth "LineWidth"
#endif
#define XtNcanvasWidth "canvasWidth"
#define XtCCanvasWidth "CanvasWidth"
#define XtNcanvasHeight "canvasHeight"
#define XtCCanvasHeight "CanvasHeight"
#define XtNsliderX "sliderX"
#define XtCSliderX "SliderX"
#define XtNsliderY "sliderY"
#define XtCSliderY "SliderY"
#define XtNsliderWidth "sliderWidth"
#define XtCSliderWidth "SliderWidth"
#define XtNsliderHeight "sliderHeight"
#define XtCSliderHeight "SliderHeight"
#ifndef XtNshadowColor
#define XtNshadowColor "shadowColor"
#endif
#ifndef XtCShadowColor
#define XtCShadowColor "ShadowColor"
#endif
#ifndef XtNshadowThickness
#define XtNshadowThickness "shadowThickness"
#endif
#ifndef XtCShadowThickness
#define XtCShadowThickness "ShadowThickness"
#endif
#define XtNbackgroundStipple "backgroundStipple"
#define XtCBackgroundStipple "BackgroundStipple"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _PannerClassRec *PannerWidgetClass;
typedef struct _PannerRec *PannerWidget;

extern WidgetClass pannerWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_PANNER_H */
