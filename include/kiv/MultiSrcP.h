/* SPDX-License-Identifier: MIT */
/* MultiSrc: instance and class records, for subclass writers. */
#ifndef KIV_MULTISRCP_H
#define KIV_MULTISRCP_H

#include <kiv/MultiSrc.h>
#include <kiv/TextSrcP.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One piece of the text, as AsciiSrc's KivPiece with wide characters. */
typedef struct _KivMultiPiece {
  KivWideChar *text;
  KivTextPosition used; /* wide characters from text on */
  struct _KivMultiPiece *prev, *next;
} KivMultiPiece;

typedef struct {
  XtPointer extension;
} MultiSrcClassPart;

typedef struct _MultiSrcClassRec {
  ObjectClassPart object_class;
  TextSrcClassPart textSrc_class;
  MultiSrcClassPart multiSrc_class;
} MultiSrcClassRec;

extern MultiSrcClassRec multiSrcClassRec;

typedef struct {
  XtPointer reserved; /* never read by the source */
  /* resources */
  char *string; /* multibyte text or file name; in place a KivWideChar buffer */
  KivMultiType type;
  int piece_size;
  Boolean data_compression;
  XtCallbackList callback;
  Boolean use_string_in_place;
  int multi_length; /* "length" */
  /* private */
  Boolean is_tempfile;
  Boolean changes;
  Boolean allocated_string;
  KivTextPosition length; /* wide characters in the text */
  KivMultiPiece *first_piece;
  XtPointer pieces;        /* the index that finds the piece holding a position */
  Boolean file_not_loaded; /* the named file's bytes are not shown: edits and saves refused */
  Boolean string_is_text;  /* string type: string, saved, holds the text as it stands */
} MultiSrcPart;

typedef struct _MultiSrcRec {
  ObjectPart object;
  TextSrcPart textSrc;
  MultiSrcPart multi_src;
} MultiSrcRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_MULTISRCP_H */
