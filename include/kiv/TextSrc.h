/* SPDX-License-Identifier: MIT */
/* TextSrc: the abstract text source.  A source holds the characters a Text
   widget shows and edits; the widget reaches them only through the six
   methods of the source's class, called by the entry points below. */
#ifndef KIV_TEXTSRC_H
#define KIV_TEXTSRC_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Init.h>
#include <kiv/TextTypes.h>

/* Resources (besides Object's):
   editType           EditType           EditMode  "read"
   enableUndo         EnableUndo         Boolean   False
   undoLimit          UndoLimit          Int       16777216 (bytes)
   sourceChanged      SourceChanged      Boolean   False
   reportChangeState  ReportChangeState  Boolean   False
   propertyCallback   Callback           Callback  NULL

   "sourceChanged" tells whether the text differs from the one last loaded
   or saved: True after an edit, False after loading, after KivAsciiSave,
   and after an undo that brings the text back to that state.  A program
   may set it (after writing the text elsewhere, say); setting it calls no
   callback.

   "reportChangeState" chooses what a concrete source's "callback" list
   hears.  False (the classic way): it is called after every accepted
   replace, with NULL call data.  True: it is called only when
   "sourceChanged" flips through an edit or an undo, with non-NULL call
   data when the text becomes changed and NULL when it is back to its saved
   state.

   "propertyCallback" is called after every accepted replace, once the
   entities (below) have moved with the text, with a KivTextPropertyInfo:
   the range the replace removed, in the text as it was, and the text it
   put there, a block whose firstPos is the position of its first character
   in the source (in the source's format).  An undo calls it once for the
   whole step: the range the step changed, as it was, and the text there
   now.  It runs inside the update batch of the Text widget that made the
   change (the other views wait for that batch), so that whatever it marks
   with _KivTextNeedsUpdating, or changes in the entities, is painted with
   the edit.  A replace the callback makes itself moves the entities as
   any other but does not call the list again. */
#ifndef XtNeditType
#define XtNeditType "editType"
#endif
#ifndef XtCEditType
#define XtCEditType "EditType"
#endif
#define XtNenableUndo "enableUndo"
#define XtCEnableUndo "EnableUndo"
#define XtNundoLimit "undoLimit"
#define XtCUndoLimit "UndoLimit"
#ifndef XtNsourceChanged
#define XtNsourceChanged "sourceChanged"
#endif
#ifndef XtCSourceChanged
#define XtCSourceChanged "SourceChanged"
#endif
#define XtNreportChangeState "reportChangeState"
#define XtCReportChangeState "ReportChangeState"
#ifndef XtNpropertyCallback
#define XtNpropertyCallback "propertyCallback"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _TextSrcClassRec *TextSrcObjectClass;
typedef struct _TextSrcRec *TextSrcObject;

extern WidgetClass textSrcObjectClass;

/* Each entry point checks that its first argument is a text source (a fatal
   error otherwise) and calls the method of the source's own class. */

/* Fills *block with the longest contiguous run, at most `length` characters,
   that starts at `position`; returns the position after the run.  A run of
   length 0 means the end of the text.  The run stays valid until the next
   change of the source. */
KivTextPosition KivTextSourceRead(Widget w, KivTextPosition position, KivTextBlock *block,
                                  int length);
/* Replaces the characters from start to end by the block's; KivEditDone or
   KivEditError. */
int KivTextSourceReplace(Widget w, KivTextPosition start, KivTextPosition end, KivTextBlock *block);
/* The boundary reached by moving over `count` units of `type` in `direction`;
   `include` takes the last stopping character into the move. */
KivTextPosition KivTextSourceScan(Widget w, KivTextPosition position, KivTextScanType type,
                                  KivTextScanDirection direction, int count, Boolean include);
/* The position of the first character of the nearest occurrence of the
   block's characters (starting at or after `position` to the right, ending at
   or before it to the left), or KivTextSearchError. */
KivTextPosition KivTextSourceSearch(Widget w, KivTextPosition position,
                                    KivTextScanDirection direction, KivTextBlock *block);
/* Offers a selection conversion request to the source; True when it answered. */
Boolean KivTextSourceConvertSelection(Widget w, Atom *selection, Atom *target, Atom *type,
                                      XtPointer *value, unsigned long *length, int *format);
/* Tells the source that its widget's selection covers left..right, owned
   under `selection` (None when set without names). */
void KivTextSourceSetSelection(Widget w, KivTextPosition left, KivTextPosition right,
                               Atom selection);

/* Undo.  With "enableUndo" True the source records every change made
   through KivTextSourceReplace.  Consecutive typed characters join into one
   step, and so do consecutive one-character deletions in one direction; a
   group makes all its changes one step.  Undoing is recorded as a change in
   turn, so after any other edit the undone steps are redone by undoing
   further.  The oldest steps go when the history outgrows "undoLimit"; a
   text set up anew starts a fresh history, and disabling undo drops it. */

/* Undoes one step; the restored characters then lie from *from to *to
   (either pointer may be NULL).  False when there is nothing to undo, or
   the source refused the change. */
Boolean KivTextSourceUndo(Widget w, KivTextPosition *from, KivTextPosition *to);
/* Redoes what the latest undo undid, while the undos follow one another
   (no other edit since); recorded as a step, as an undo is, and the next
   undo undoes it again.  False when there is no undo to redo. */
Boolean KivTextSourceRedo(Widget w, KivTextPosition *from, KivTextPosition *to);
/* Forgets the history; the text stays as it is. */
void KivTextSourceClearUndo(Widget w);
/* Between a begin and its end (pairs nest), every change of the source is
   one undo step. */
void _KivTextSourceBeginUndoGroup(Widget w);
void _KivTextSourceEndUndoGroup(Widget w);
/* The step being made is one character typed over another: it joins the
   overtyping step it continues, as typed characters join. */
void _KivTextSourceMarkOvertyping(Widget w);

/* Entities: ranges of the text marked with a property, as a syntax
   highlighter marks the tokens of a program; a sink with "textProperties"
   draws each with its property's font, colours and flags.  An entity lies
   from its anchor's position + offset, `length` positions long; anchors
   come in ascending order, and so do the entities of one anchor (linked by
   `next`, the last with NULL).  Entities never overlap.  type, flags and
   data are the program's own.

   Every replace (an undo's too) moves the entities after it by the change,
   drops those inside the replaced range and cuts those that reach into it;
   an entity that reaches over the range on both sides keeps its place and
   takes the new text in, so that typing inside a marked word keeps it
   marked.  A text loaded anew ("string", a file) has no entities.  Text
   widgets showing the source whose sink has a property list lay out and
   repaint the lines whose entities change, at once (or with the edit, in
   a replace or its property callback).

   An anchor's position is up to date when a function below returns it; an
   anchor or entity stays valid until the next change of the text or of
   the entities.  Lookups, additions and removals cost O(log n) in the
   number of entities; entities added in ascending order, as a file is
   marked from its start, are appended in constant time. */
typedef struct _KivTextEntity {
  short type, flags;
  struct _KivTextEntity *next; /* the anchor's next entity */
  XtPointer data;
  KivTextPosition offset; /* from the anchor's position */
  Cardinal length;
  XrmQuark property; /* the name of the property it is drawn with */
} KivTextEntity;

typedef struct _KivTextAnchor {
  KivTextPosition position;
  KivTextEntity *entities;
} KivTextAnchor;

/* The call data of "propertyCallback". */
typedef struct {
  KivTextPosition left, right; /* the range replaced, in the text before the change */
  KivTextBlock *block;         /* the text put there */
} KivTextPropertyInfo;

/* Marks position..position + length with `property`; NULL when the range
   overlaps an entity (nothing is changed), and, with a warning, when it is
   empty or does not lie within the text, or the source is being
   destroyed. */
KivTextEntity *KivTextSourceAddEntity(Widget w, int type, int flags, XtPointer data,
                                      KivTextPosition position, Cardinal length, XrmQuark property);
/* Removes the entities inside left..right and cuts those that reach into
   it (one that reaches over it on both sides becomes two). */
void KivTextSourceClearEntities(Widget w, KivTextPosition left, KivTextPosition right);
/* Stores KivTextSourceFindAnchor(pos) in *anchor and, in *entity, the
   entity covering pos (the result is then True), or else that anchor's
   first entity after pos (NULL when there is none). */
Boolean KivTextSourceAnchorAndEntity(Widget w, KivTextPosition pos, KivTextAnchor **anchor,
                                     KivTextEntity **entity);
/* The last anchor at or before pos, else the first one after it; NULL when
   the source has no entities. */
KivTextAnchor *KivTextSourceFindAnchor(Widget w, KivTextPosition pos);
/* The anchor after `anchor`; NULL after the last one, or when `anchor` is
   not one of the source's anchors (any more). */
KivTextAnchor *KivTextSourceNextAnchor(Widget w, KivTextAnchor *anchor);

/* Converts a zero-terminated wide string to the locale's multibyte encoding;
   stores the byte count in *length and returns the bytes (the caller frees
   them), or warns and returns NULL with *length 0. */
char *_KivTextWCToMB(Display *display, KivWideChar *wstr, int *length);
/* Converts *length bytes of a multibyte string to a zero-terminated wide
   string; stores its length in characters in *length and returns it (the
   caller frees it), or returns NULL with *length 0 (warning on failure). */
KivWideChar *_KivTextMBToWC(Display *display, char *str, int *length);

/* Interns the format atoms KivFmt8Bit, FMT8BIT and KivFmtWide, each one that
   is still 0. */
void _KivTextInternFormats(void);

#ifdef __cplusplus
}
#endif

#endif /* KIV_TEXTSRC_H */
