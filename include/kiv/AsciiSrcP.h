/* SPDX-License-Identifier: MIT */
/* AsciiSrc: instance and class records, for subclass writers. */
#ifndef KIV_ASCIISRCP_H
#define KIV_ASCIISRCP_H

#include <kiv/TextSrcP.h>
#include <kiv/AsciiSrc.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One piece of the text.  In list order the pieces hold the text in order;
   the `used` counts add up to the text's length.  There is always at least
   one piece; only the last one may be empty. */
typedef struct _KivPiece {
  char *text;           /* the piece's characters, within a buffer of piece_size
                           bytes that may have free room before and after them
                           (in place: the application's buffer, from its start) */
  KivTextPosition used; /* characters from text on */
  struct _KivPiece *prev, *next;
} KivPiece;

typedef struct {
  XtPointer extension;
} AsciiSrcClassPart;

typedef struct _AsciiSrcClassRec {
  ObjectClassPart object_class;
  TextSrcClassPart textSrc_class;
  AsciiSrcClassPart asciiSrc_class;
} AsciiSrcClassRec;

extern AsciiSrcClassRec asciiSrcClassRec;

typedef struct {
  /* resources */
  char *string; /* the text, or the file name; owned when allocated_string */
  KivAsciiType type;
  int piece_size;
  Boolean data_compression;
  XtCallbackList callback;
  Boolean use_string_in_place;
  int ascii_length; /* "length" */

  /* private */
  Boolean is_tempfile;      /* the file name was generated */
  Boolean changes;          /* set by every accepted replace, cleared by a save */
  Boolean allocated_string; /* string was allocated by the source */
  KivTextPosition length;   /* characters in the text */
  KivPiece *first_piece;
  XtPointer pieces;        /* the index that finds the piece holding a position */
  Boolean file_not_loaded; /* the named file is there but could not be
                              loaded: edits and saves are refused */
  Boolean string_is_text;  /* string type: string, saved, holds the text as it
                              stands (no edit and no new text since) */
} AsciiSrcPart;

typedef struct _AsciiSrcRec {
  ObjectPart object;
  TextSrcPart textSrc;
  AsciiSrcPart ascii_src;
} AsciiSrcRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_ASCIISRCP_H */
