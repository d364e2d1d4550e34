/* SPDX-License-Identifier: MIT */
/* TextSink: instance and class records, for writers of text sinks. */
#ifndef KIV_TEXTSINKP_H
#define KIV_TEXTSINKP_H

#include <X11/IntrinsicP.h>
#include <X11/ObjectP.h>
#include <kiv/TextSink.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Method types for the slots of TextSinkClassPart. Each takes the sink object as its first
   argument, and the KivTextSink entry points in TextSink.h reach them through the sink's own class
   record, so a signature changed here must change in every sink class that fills the slot. */
typedef void (*KivSinkDisplayTextProc)(Widget w, Position x, Position y, KivTextPosition start,
                                       KivTextPosition end, Boolean highlight);
/* Unlike display_text, y is not the top of the line: for a line with top 20 and height 13, it is
   33. */
typedef void (*KivSinkInsertCursorProc)(Widget w, Position x, Position y, KivTextInsertState state);
typedef void (*KivSinkClearToBackgroundProc)(Widget w, Position x, Position y, Dimension width,
                                             Dimension height);
typedef void (*KivSinkFindPositionProc)(Widget w, KivTextPosition start, int start_x, int width,
                                        Boolean stop_at_word_break, KivTextPosition *result_pos,
                                        int *result_width, int *result_height);
typedef void (*KivSinkFindDistanceProc)(Widget w, KivTextPosition start, int start_x,
                                        KivTextPosition end, int *result_width,
                                        KivTextPosition *result_pos, int *result_height);
typedef void (*KivSinkResolveProc)(Widget w, KivTextPosition position, int start_x, int width,
                                   KivTextPosition *result_pos);
/* Dimension is unsigned and 16 bits wide, so a caller must rule out a negative height first: -4
   would arrive as 65532. */
typedef int (*KivSinkMaxLinesProc)(Widget w, Dimension height);
typedef int (*KivSinkMaxHeightProc)(Widget w, int lines);
/* The stops are short here but int in KivTextSinkSetTabs, so the public array cannot be handed on
   unconverted. */
typedef void (*KivSinkSetTabsProc)(Widget w, int tab_count, short *tabs);
typedef void (*KivSinkGetCursorBoundsProc)(Widget w, XRectangle *rect);

/* Put one of these in a slot to take the superclass's method. */
#define XtInheritDisplayText ((KivSinkDisplayTextProc)_XtInherit)
#define XtInheritInsertCursor ((KivSinkInsertCursorProc)_XtInherit)
#define XtInheritClearToBackground ((KivSinkClearToBackgroundProc)_XtInherit)
#define XtInheritFindPosition ((KivSinkFindPositionProc)_XtInherit)
#define XtInheritFindDistance ((KivSinkFindDistanceProc)_XtInherit)
#define XtInheritResolve ((KivSinkResolveProc)_XtInherit)
#define XtInheritMaxLines ((KivSinkMaxLinesProc)_XtInherit)
#define XtInheritMaxHeight ((KivSinkMaxHeightProc)_XtInherit)
#define XtInheritSetTabs ((KivSinkSetTabsProc)_XtInherit)
#define XtInheritGetCursorBounds ((KivSinkGetCursorBoundsProc)_XtInherit)

typedef struct {
  KivSinkDisplayTextProc display_text;
  KivSinkInsertCursorProc insert_cursor;
  KivSinkClearToBackgroundProc clear_to_background;
  KivSinkFindPositionProc find_position;
  KivSinkFindDistanceProc find_distance;
  KivSinkResolveProc resolve;
  KivSinkMaxLinesProc max_lines;
  KivSinkMaxHeightProc max_height;
  KivSinkSetTabsProc set_tabs;
  KivSinkGetCursorBoundsProc get_cursor_bounds;
} TextSinkClassPart;

/* A sink is a windowless Object with no core part, so methods must take the window from the parent
   Text widget. */
typedef struct _TextSinkClassRec {
  ObjectClassPart object_class;
  TextSinkClassPart text_sink_class;
} TextSinkClassRec;

extern TextSinkClassRec textSinkClassRec;

/* Subclass records place their own part after this one, so a changed field moves their offsets and
   they must be recompiled. */
typedef struct {
  Pixel foreground;
  Pixel background;
  /* With columns 9 pixels wide, a stop at column 8 is 72 here and 8 in char_tabs. */
  short *tabs;      /* pixel stops from the left margin */
  short *char_tabs; /* the same stops in character columns */
  int tab_count;
  /* Lists live as long as their display, so a sink must not free this one. */
  KivTextPropertyList *properties; /* "textProperties" */
  /* Derived from properties, so it goes stale when that list is replaced. */
  XtPointer property_styles;       /* the list's fonts and colours as the sink draws them */
} TextSinkPart;

typedef struct _TextSinkRec {
  ObjectPart object;
  TextSinkPart text_sink;
} TextSinkRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_TEXTSINKP_H */
