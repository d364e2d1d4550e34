/* SPDX-License-Identifier: MIT */
/* Text: instance and class records, for the text subsystem and subclasses. */
#ifndef KIV_TEXTP_H
#define KIV_TEXTP_H

#include <kiv/SimpleP.h>
#include <kiv/Text.h>
#include <kiv/TextSink.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One visible line: where it starts, its top and the width of its text. */
typedef struct {
  KivTextPosition position;
  Position y;
  Dimension text_width;
} KivTextLineTableEntry;

/* An entry whose position is 0 at an index other than 0 is invalid; positions
   beyond the text length mark lines without text. */
typedef struct {
  KivTextPosition top;         /* first displayed position */
  int lines;                   /* lines that fit */
  KivTextLineTableEntry *info; /* lines + 1 entries */
} KivTextLineTable;

typedef struct {
  Position left, right, top, bottom;
} KivTextMargin;

typedef struct {
  KivTextPosition left, right;
  KivTextSelectType type;
  Atom *atoms;
  int atoms_used;
  int atoms_capacity;
} KivTextSelection;

/* An older selection still offered under its own names, with its own copy
   of the text in transfer form (a string, or compound text for wide text). */
typedef struct _KivTextSaltedSelection {
  KivTextSelection selection;
  struct _KivTextSaltedSelection *next;
  char *contents;
  int length;
} KivTextSaltedSelection;

/* One area copy issued by scrolling and not yet answered by the server. */
typedef struct _KivTextCopyOffset {
  int x, y;
  struct _KivTextCopyOffset *next;
} KivTextCopyOffset;

struct _KivTextSearchRec;
struct _KivTextKillRing;
struct _KivTextMeasures;

typedef struct {
  XtPointer extension;
} TextClassPart;

typedef struct _TextClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  TextClassPart text_class;
} TextClassRec;

extern TextClassRec textClassRec;

typedef struct {
  Widget source;
  Widget sink;
  KivTextPosition insertion_point;
  KivTextSelection selection;
  KivTextSelectType *select_cycle;
  KivTextSaltedSelection *salted;
  Boolean display_caret;
  Boolean auto_fill;
  KivTextScrollMode scroll_vert, scroll_horiz;
  KivTextWrapMode wrap;
  KivTextResizeMode resize;
  KivTextMargin requested_margin;
  XtCallbackList unrealize_callbacks;
  KivTextMargin margin; /* left also holds the vertical bar and the sideways scroll */
  KivTextLineTable line_table;
  KivTextScanDirection extend_direction;
  KivTextSelection start_selection;
  Time last_click_time;
  Time time;
  Position event_x, event_y;
  Widget vertical_bar, horizontal_bar;
  struct _KivTextSearchRec *search;
  Widget insert_file_popup;
  KivTextPosition *stale_starts, *stale_ends;
  int stale_count, stale_capacity;
  KivTextPosition text_length;
  GC gc; /* for area copies */
  Boolean show_insertion;
  Boolean has_focus;
  Boolean redisplay_suspended;
  Boolean one_char_edit;
  KivTextPosition batch_start_insertion; /* -1: no batch open */
  short repeat_count;
  KivTextCopyOffset *copy_queue;
  Boolean needs_redisplay;
  struct _KivTextKillRing *kill_ring;
  XtCallbackList position_callbacks; /* "positionCallback" */
  short left_column, right_column;   /* "leftColumn", "rightColumn" */
  KivTextJustifyMode justify_mode;   /* "justifyMode" */
  Boolean overwrite_mode;            /* typed characters replace the ones they meet */
  Widget view_source;                /* the source whose list of views holds the widget */
  Boolean replacing;                 /* _KivTextReplace is in its source's replace */
  Boolean batch_for_views;           /* the open batch shows another widget's edit */
  XtPointer positions;               /* the state of the position reports */
  struct _KivTextMeasures *measures; /* widths kept along one line */
  KivTextKeyBindings key_bindings;   /* "keyBindings" */
  int wheel_lines;                   /* "wheelLines" */
  Boolean single_line;               /* "singleLine" */
  XtCallbackList activate_callbacks; /* "activateCallback" */
} TextPart;

typedef struct _TextRec {
  CorePart core;
  SimplePart simple;
  TextPart text;
} TextRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_TEXTP_H */
