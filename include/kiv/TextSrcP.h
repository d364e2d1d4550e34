/* SPDX-License-Identifier: MIT */
/* TextSrc: instance and class records, for writers of text sources. */
#ifndef KIV_TEXTSRCP_H
#define KIV_TEXTSRCP_H

#include <X11/IntrinsicP.h>
#include <X11/ObjectP.h>
#include <kiv/TextSrc.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef KivTextPosition (*KivTextSrcReadProc)(Widget w, KivTextPosition position,
                                              KivTextBlock *block, int length);
typedef int (*KivTextSrcReplaceProc)(Widget w, KivTextPosition start, KivTextPosition end,
                                     KivTextBlock *block);
typedef KivTextPosition (*KivTextSrcScanProc)(Widget w, KivTextPosition position,
                                              KivTextScanType type, KivTextScanDirection direction,
                                              int count, Boolean include);
typedef KivTextPosition (*KivTextSrcSearchProc)(Widget w, KivTextPosition position,
                                                KivTextScanDirection direction,
                                                KivTextBlock *block);
typedef void (*KivTextSrcSetSelectionProc)(Widget w, KivTextPosition left, KivTextPosition right,
                                           Atom selection);
typedef Boolean (*KivTextSrcConvertSelectionProc)(Widget w, Atom *selection, Atom *target,
                                                  Atom *type, XtPointer *value,
                                                  unsigned long *length, int *format);

/* Put one of these in a slot to take the superclass's method. */
#define XtInheritRead ((KivTextSrcReadProc)_XtInherit)
#define XtInheritReplace ((KivTextSrcReplaceProc)_XtInherit)
#define XtInheritScan ((KivTextSrcScanProc)_XtInherit)
#define XtInheritSearch ((KivTextSrcSearchProc)_XtInherit)
#define XtInheritSetSelection ((KivTextSrcSetSelectionProc)_XtInherit)
#define XtInheritConvertSelection ((KivTextSrcConvertSelectionProc)_XtInherit)

typedef struct {
  KivTextSrcReadProc read;
  KivTextSrcReplaceProc replace;
  KivTextSrcScanProc scan;
  KivTextSrcSearchProc search;
  KivTextSrcSetSelectionProc set_selection;
  KivTextSrcConvertSelectionProc convert_selection;
} TextSrcClassPart;

typedef struct _TextSrcClassRec {
  ObjectClassPart object_class;
  TextSrcClassPart textSrc_class;
} TextSrcClassRec;

extern TextSrcClassRec textSrcClassRec;

typedef struct {
  KivTextEditType edit_mode;
  unsigned long text_format; /* set by the concrete source's initialize */
  Boolean enable_undo;
  int undo_limit;              /* bytes the undo history may take */
  XtPointer undo_history;      /* created with the first recorded change */
  Boolean changed;             /* "sourceChanged" */
  Boolean report_change_state; /* "reportChangeState" */
  Boolean undo_state;          /* True while an undo is being applied */
  WidgetList text;             /* the Text widgets showing the source */
  Cardinal num_text;
} TextSrcPart;

typedef struct _TextSrcRec {
  ObjectPart object;
  TextSrcPart textSrc;
} TextSrcRec;

/* For a source whose text was set up anew (loaded): it is unchanged, and
   every Text widget showing it shows it again from position 0. */
void _KivTextSrcRetakenByParent(Widget source);

/* The Text widgets showing a source.  A Text widget adds itself when it
   takes the source and removes itself when it lets it go or is destroyed;
   every change of the text, whoever makes it, reaches all of them.  Adding
   a widget twice, or removing one that is not there, changes nothing. */
void _KivTextSrcAddText(Widget source, Widget text);
void _KivTextSrcRemoveText(Widget source, Widget text);

#ifdef __cplusplus
}
#endif

#endif /* KIV_TEXTSRCP_H */
