/* SPDX-License-Identifier: MIT */
/* The types shared by Kiv's text sources, sinks, the Text widget and its
   editing actions: positions, blocks of characters, format atoms, edit
   modes, scan units and directions, select units and result codes. */
#ifndef KIV_TEXTTYPES_H
#define KIV_TEXTTYPES_H

#include <X11/Intrinsic.h>
#include <X11/Xresource.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A boundary between characters: 0 is before the first character, N after
   the N-th.  Characters are counted, never bytes. */
typedef int KivTextPosition;

/* A wide character of the text subsystem: one 16-bit unit. */
typedef unsigned short KivWideChar;

/* A run of characters.  Filled by a read: firstPos is the source position of
   the run and ptr points at its first character.  Handed to a replace or a
   search: the characters used are the `length` ones from index firstPos of
   ptr.  ptr holds bytes (KivFmt8Bit) or KivWideChar units (KivFmtWide). */
typedef struct {
  KivTextPosition firstPos;
  int length;
  char *ptr;
  unsigned long format;
} KivTextBlock, *KivTextBlockPtr;

/* Format atoms: the quarks of "FMT8BIT" and "FMTWIDE"; FMT8BIT holds the
   same value as KivFmt8Bit.  Interned by the first class initialization of a
   text source or of the Text widget. */
extern unsigned long KivFmt8Bit;
extern unsigned long KivFmtWide;
extern unsigned long FMT8BIT;

/* Resource representation "EditMode". */
typedef enum { KivEditModeRead = 0, KivEditModeAppend = 1, KivEditModeEdit = 2 } KivTextEditType;

typedef enum {
  KivScanPositions = 0,
  KivScanWhiteSpace = 1,
  KivScanEOL = 2,
  KivScanParagraph = 3,
  KivScanAll = 4
} KivTextScanType;

typedef enum {
  KivScanLeft = 0, /* toward position 0 */
  KivScanRight = 1 /* toward the end */
} KivTextScanDirection;

/* Entries of the Text widget's "selectTypes" array; KivSelectNull ends it. */
typedef enum {
  KivSelectNull = 0,
  KivSelectPosition = 1,
  KivSelectChar = 2,
  KivSelectWord = 3,
  KivSelectLine = 4,
  KivSelectParagraph = 5,
  KivSelectAll = 6
} KivTextSelectType;

/* Results of a replace. */
#define KivEditDone 0
#define KivEditError 1
/* Result of a search that found nothing. */
#define KivTextSearchError (-12345)

#ifndef XtREditMode
#define XtREditMode "EditMode"
#endif

#ifdef __cplusplus
}
#endif

#endif /* KIV_TEXTTYPES_H */
