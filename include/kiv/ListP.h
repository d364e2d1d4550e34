/* SPDX-License-Identifier: MIT */
/* List: instance and class records, for subclass writers. */
#ifndef KIV_LISTP_H
#define KIV_LISTP_H

#include <kiv/List.h>
#include <kiv/SimpleP.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* List adds no class methods; always NULL */
} ListClassPart;

typedef struct _ListClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ListClassPart list_class;
} ListClassRec;

extern ListClassRec listClassRec;

/* The bits of "freedoms": what the List may not compute itself. */
#define KIV_LIST_WIDTH_LOCK 1
#define KIV_LIST_HEIGHT_LOCK 2
#define KIV_LIST_LONGEST_LOCK 4

typedef struct {
  /* resources */
  Pixel foreground;
  Dimension internal_width;
  Dimension internal_height;
  Dimension column_space;
  Dimension row_space;
  int default_cols;
  Boolean force_cols;
  Boolean paste;
  Boolean vertical_cols;
  int longest;
  int nitems;
  XFontStruct *font;
  XFontSet fontset;
  String *list;
  XtCallbackList callback;
  KivTextScrollMode scroll_vert;      /* "scrollVertical" */
  KivTextScrollMode scroll_horiz;     /* "scrollHorizontal" */
  XtCallbackList unrealize_callbacks; /* "unrealizeCallback" */
  String face_name;                   /* "faceName": a fontconfig pattern, or NULL */
  int face_size;                      /* "faceSize": points, 0 for the pattern's */

  /* private state */
  int is_highlighted; /* the item drawn highlighted, or KIV_LIST_NONE */
  int highlight;      /* the item to show highlighted, or KIV_LIST_NONE */
  int col_width;
  int row_height;
  int nrows;
  int ncols;
  GC normgc;
  GC revgc;
  GC graygc;
  Pixmap gray_tile;
  int freedoms;
  struct _KivFace *face; /* the open face; NULL draws in the font or font set */

  /* A List that scrolls itself: its Scrollbar children (made when a scroll
     mode is not never), which of them take room, and the view. */
  Widget vertical_bar;
  Widget horizontal_bar;
  Boolean vertical_shown;
  Boolean horizontal_shown;
  Boolean unobscured;            /* known to be wholly visible: copies need no report */
  int top_row;                   /* the first row shown */
  int left;                      /* pixels of the grid scrolled out at the left */
  int canvas_width;              /* the whole grid's width, margins included */
  GC copygc;                     /* area copies that report what they could not copy */
  unsigned long copy_request;    /* serial of the last area copy */
  unsigned long repainted_after; /* the copy after which all was repainted */
  /* A List in a Viewport: the move whose uncovered area was painted at once,
     and that area. */
  unsigned long moved_request;
  XRectangle moved_area[2];
} ListPart;

typedef struct _ListRec {
  CorePart core;
  SimplePart simple;
  ListPart list;
} ListRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_LISTP_H */
