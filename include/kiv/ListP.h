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
