/* SPDX-License-Identifier: MIT */
/* Panner: instance and class records, for subclass writers. */
#ifndef KIV_PANNERP_H
#define KIV_PANNERP_H

#include <kiv/Panner.h>
#include <kiv/SimpleP.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* Panner adds no class methods; always NULL */
} PannerClassPart;

typedef struct _PannerClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  PannerClassPart panner_class;
} PannerClassRec;

extern PannerClassRec pannerClassRec;

typedef struct {
  /* resources */
  XtCallbackList report_callbacks;
  Boolean allow_off;
  Boolean resize_to_pref;
  Pixel foreground;
  Pixel shadow_color;
  Dimension shadow_thickness;
  Dimension default_scale; /* percent */
  Dimension line_width;
  Dimension canvas_width;
  Dimension canvas_height;
  Position slider_x; /* canvas coordinates */
  Position slider_y;
  Dimension slider_width;
  Dimension slider_height;
  Dimension internal_border;
  String stipple_name;

  /* private state */
  GC slider_gc;            /* knob fill */
  GC shadow_gc;            /* knob outline and shadow */
  GC xor_gc;               /* rubber-band outline; NULL outside rubber-band mode */
  double haspect, vaspect; /* knob pixels per canvas unit */
  Boolean rubber_band;
  struct {
    Boolean doing;           /* a drag is in progress */
    Boolean showing;         /* the outline is drawn */
    Position startx, starty; /* knob position at the start */
    Position dx, dy;         /* pointer minus knob at the start */
    Position x, y;           /* tentative knob position */
  } tmp;
  Position knob_x, knob_y; /* in pixels inside the internal border */
  Dimension knob_width, knob_height;
  Boolean shadow_valid;
  XRectangle shadow_rects[2]; /* right and bottom drop shadow */
  Position last_x, last_y;    /* knob at the last redisplay; -30000: none */
  Pixmap shadow_tile;         /* the shadow GC's tile, or None */
} PannerPart;

typedef struct _PannerRec {
  CorePart core;
  SimplePart simple;
  PannerPart panner;
} PannerRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_PANNERP_H */
