/* SPDX-License-Identifier: MIT */
/* Text: the multi-line text widget.  It shows the characters of a text source
   drawn by a text sink, keeps the layout of the visible lines, the insertion
   point and the scroll state, and repaints only what changed, once per
   update batch.

   Resources (besides Simple's):
   displayPosition    TextPosition  Int         0
   insertPosition     TextPosition  Int         0
   leftMargin         Margin        Position    2
   rightMargin        Margin        Position    4
   topMargin          Margin        Position    2
   bottomMargin       Margin        Position    2
   selectTypes        SelectTypes   Pointer     position, word, line, paragraph, all
   textSource         TextSource    Widget      NULL
   textSink           TextSink      Widget      NULL
   displayCaret       Output        Boolean     True
   scrollVertical     Scroll        ScrollMode  never (never, whenNeeded, always)
   scrollHorizontal   Scroll        ScrollMode  never
   wrap               Wrap          WrapMode    never (never, line, word)
   resize             Resize        ResizeMode  never (never, width, height, both)
   autoFill           AutoFill      Boolean     False
   unrealizeCallback  Callback      Callback    NULL
   positionCallback   Callback      Callback    NULL
   leftColumn         Column        Short       0
   rightColumn        Column        Short       0
   justifyMode        JustifyMode   JustifyMode left (left, right, center, full)
   keyBindings        KeyBindings   KeyBindings classic (classic, modern)
   wheelLines         WheelLines    Int         3
   singleLine         SingleLine    Boolean     False
   activateCallback   Callback      Callback    NULL
   width 100, height: one line and the margins, cursor "xterm"

   The wheel scrolls "wheelLines" lines a notch (buttons 4 and 5), and as
   many line heights sideways (buttons 6 and 7, Shift with 4 and 5) in a
   text with a horizontal scrollbar; it is bound beside the classic table
   ("scroll-wheel()"), and scrolls a read-only text too.

   "keyBindings" modern adds a set of today's keys over the classic table
   (the exported _KivModernTextTranslations, under the program's own
   "translations"): Ctrl-C and Ctrl-Insert copy to CLIPBOARD, Ctrl-X and
   Shift-Delete cut, Ctrl-V and Shift-Insert paste, Ctrl-Z undo, Ctrl-Y and
   Shift-Ctrl-Z redo, Ctrl-A select all, Home and End to the line's ends,
   Ctrl-Home and Ctrl-End to the text's, Ctrl-Left and Ctrl-Right by words,
   Delete forward, Ctrl-F search, and Shift with every motion key extending
   the selection.  With it a key that moves without Shift drops the
   selection, and typing, pasting, Return, Delete or BackSpace with the
   insertion point in a selection replace or delete the selection.  In a
   one-line text ("singleLine" True, or a height of one line and a "resize"
   of never or width) Return calls "activateCallback" (call data NULL)
   instead of inserting a newline ("newline-or-activate()"); "activate()"
   calls it in any text.  "redo()" (both sets; Ctrl-Meta-underscore in the
   classic one) redoes the latest undo while the undos follow one another.

   "positionCallback" is called with a KivTextPositionInfo (below) once an
   action or a call of the program that moved the insertion point, changed
   the text or switched overwrite mode is complete: when its update batch
   closes, outside the source's replace.  It may edit the text or move the
   insertion point: the list is then called again once it has returned,
   never from inside it.  It may destroy the widget.  Its cost is that of
   walking from the last reported place to the new one.

   With "rightColumn" greater than "leftColumn", auto-fill and
   "form-paragraph" fill the text between those columns (counted in
   characters from the start of the line; with a proportional font a column
   is as wide as the font's widest character, so a filled line never
   reaches beyond them): each filled line starts at "leftColumn" and is laid
   out by "justifyMode": left, right (ending at "rightColumn"), center, or
   full (spaces spread between the words to end at "rightColumn"; the last
   line of a paragraph stays left).  White space between words becomes one
   space, two after a period that ends a line.  Otherwise the text is
   filled between the margins as ever. */
#ifndef KIV_TEXT_H
#define KIV_TEXT_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Simple.h>
#include <kiv/ScrollMode.h>
#include <kiv/TextTypes.h>

#ifndef XtNdisplayPosition
#define XtNdisplayPosition "displayPosition"
#endif
#ifndef XtNinsertPosition
#define XtNinsertPosition "insertPosition"
#endif
#ifndef XtCTextPosition
#define XtCTextPosition "TextPosition"
#endif
#ifndef XtNleftMargin
#define XtNleftMargin "leftMargin"
#endif
#ifndef XtNrightMargin
#define XtNrightMargin "rightMargin"
#endif
#ifndef XtNtopMargin
#define XtNtopMargin "topMargin"
#endif
#ifndef XtNbottomMargin
#define XtNbottomMargin "bottomMargin"
#endif
#ifndef XtCMargin
#define XtCMargin "Margin"
#endif
#ifndef XtNselectTypes
#define XtNselectTypes "selectTypes"
#endif
#ifndef XtCSelectTypes
#define XtCSelectTypes "SelectTypes"
#endif
#ifndef XtNtextSource
#define XtNtextSource "textSource"
#endif
#ifndef XtCTextSource
#define XtCTextSource "TextSource"
#endif
#ifndef XtNtextSink
#define XtNtextSink "textSink"
#endif
#ifndef XtCTextSink
#define XtCTextSink "TextSink"
#endif
#ifndef XtNdisplayCaret
#define XtNdisplayCaret "displayCaret"
#endif
#ifndef XtCOutput
#define XtCOutput "Output"
#endif
#ifndef XtNwrap
#define XtNwrap "wrap"
#endif
#ifndef XtCWrap
#define XtCWrap "Wrap"
#endif
#ifndef XtRWrapMode
#define XtRWrapMode "WrapMode"
#endif
#ifndef XtNresize
#define XtNresize "resize"
#endif
#ifndef XtCResize
#define XtCResize "Resize"
#endif
#ifndef XtRResizeMode
#define XtRResizeMode "ResizeMode"
#endif
#ifndef XtNautoFill
#define XtNautoFill "autoFill"
#endif
#ifndef XtCAutoFill
#define XtCAutoFill "AutoFill"
#endif
#ifndef XtNunrealizeCallback
#define XtNunrealizeCallback "unrealizeCallback"
#endif
#ifndef XtNpositionCallback
#define XtNpositionCallback "positionCallback"
#endif
#ifndef XtNleftColumn
#define XtNleftColumn "leftColumn"
#endif
#ifndef XtNrightColumn
#define XtNrightColumn "rightColumn"
#endif
#ifndef XtCColumn
#define XtCColumn "Column"
#endif
#ifndef XtNjustifyMode
#define XtNjustifyMode "justifyMode"
#endif
#ifndef XtCJustifyMode
#define XtCJustifyMode "JustifyMode"
#endif
#ifndef XtRJustifyMode
#define XtRJustifyMode "JustifyMode"
#endif
#ifndef XtNkeyBindings
#define XtNkeyBindings "keyBindings"
#endif
#ifndef XtCKeyBindings
#define XtCKeyBindings "KeyBindings"
#endif
#ifndef XtRKeyBindings
#define XtRKeyBindings "KeyBindings"
#endif
#ifndef XtNwheelLines
#define XtNwheelLines "wheelLines"
#endif
#ifndef XtCWheelLines
#define XtCWheelLines "WheelLines"
#endif
#ifndef XtNsingleLine
#define XtNsingleLine "singleLine"
#endif
#ifndef XtCSingleLine
#define XtCSingleLine "SingleLine"
#endif
#ifndef XtNactivateCallback
#define XtNactivateCallback "activateCallback"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum { KivWrapNever = 0, KivWrapLine = 1, KivWrapWord = 2 } KivTextWrapMode;

typedef enum {
  KivResizeNever = 0,
  KivResizeWidth = 1,
  KivResizeHeight = 2,
  KivResizeBoth = 3
} KivTextResizeMode;

/* Pointer selection: a new selection or one extended at an end, and the
   step of the gesture (press, motion, release). */
typedef enum { KivSelectModeSelect = 0, KivSelectModeExtend = 1 } KivTextSelectionMode;
typedef enum {
  KivSelectActionStart = 0,
  KivSelectActionAdjust = 1,
  KivSelectActionEnd = 2
} KivTextSelectionAction;

typedef enum { KivKeyBindingsClassic = 0, KivKeyBindingsModern = 1 } KivTextKeyBindings;

typedef enum {
  KivJustifyLeft = 0,
  KivJustifyRight = 1,
  KivJustifyCenter = 2,
  KivJustifyFull = 3
} KivTextJustifyMode;

/* The call data of "positionCallback".  Lines are counted from 1; columns
   from 0, in characters from the start of the line (a character beyond 16
   bits counts once), a tab counting the columns up to the tab stop it
   reaches (the sink's stops, every 8 columns past the last one). */
typedef struct {
  int line_number;
  int column_number;
  KivTextPosition insert_position;
  KivTextPosition last_position; /* the length of the text */
  Boolean overwrite_mode;        /* typed characters replace those under the caret */
} KivTextPositionInfo;

typedef struct _TextClassRec *TextWidgetClass;
typedef struct _TextRec *TextWidget;

extern WidgetClass textWidgetClass;

/* If realized: clears the window and repaints everything. */
void KivTextDisplay(Widget w);
/* Suspends repainting until KivTextEnableRedisplay: edits are recorded only. */
void KivTextDisableRedisplay(Widget w);
/* Takes the source's length anew, lays out and repaints once. */
void KivTextEnableRedisplay(Widget w);
/* The position at the top of the display. */
KivTextPosition KivTextTopPosition(Widget w);
/* Shows `source` from `start`, with no selection; the old source stays. */
void KivTextSetSource(Widget w, Widget source, KivTextPosition start);
Widget KivTextGetSource(Widget w);
Widget KivTextGetSink(Widget w);
/* The length of the text: the last position. */
KivTextPosition KivTextLastPosition(Widget w);
/* Repaints from..to after the source changed behind the widget's back. */
void KivTextInvalidate(Widget w, KivTextPosition from, KivTextPosition to);
/* Shows or hides the insertion caret. */
void KivTextDisplayCaret(Widget w, Boolean display_caret);
/* Moves the insertion point (clamped to the text) and brings it into view. */
void KivTextSetInsertionPoint(Widget w, KivTextPosition position);
KivTextPosition KivTextGetInsertionPoint(Widget w);
/* Replaces start..end (clamped) by the block's characters; an insertion
   point after the edit moves with the text.  KivEditDone or KivEditError. */
int KivTextReplace(Widget w, KivTextPosition start, KivTextPosition end, KivTextBlock *block);
/* The first position of the block's characters found from the insertion
   point in `direction`, or KivTextSearchError; nothing moves. */
KivTextPosition KivTextSearch(Widget w, KivTextScanDirection direction, KivTextBlock *block);
/* Selects left..right (clamped) and owns it as PRIMARY. */
void KivTextSetSelection(Widget w, KivTextPosition left, KivTextPosition right);
/* Gives up every name of the selection and unhighlights it. */
void KivTextUnsetSelection(Widget w);
/* The multi-click cycle: a KivSelectNull-terminated array kept, not copied. */
void KivTextSetSelectionArray(Widget w, KivTextSelectType *sarray);
/* The selection's ends (equal when there is none). */
void KivTextGetSelectionPos(Widget w, KivTextPosition *left, KivTextPosition *right);

/* For the rest of the library: the update batch, scrolling and layout. */

void _KivTextPrepareToUpdate(Widget w);
void _KivTextExecuteUpdate(Widget w);
void _KivTextNeedsUpdating(Widget w, KivTextPosition left, KivTextPosition right);
void _KivTextShowPosition(Widget w);
void _KivTextClearAndCenterDisplay(Widget w);
void _KivTextVScroll(Widget w, int lines);
void _KivTextSetScrollBars(Widget w);
void _KivTextCheckResize(Widget w);
void _KivTextBuildLineTable(Widget w, KivTextPosition position, Boolean force);
Boolean _KivTextPosToXY(Widget w, KivTextPosition position, Position *x, Position *y);
/* A new copy (XtFree it) of left..right in the widget's format, terminated by
   a zero character. */
char *_KivTextGetText(Widget w, KivTextPosition left, KivTextPosition right);
/* _KivTextGetText without the control characters other than tab, newline
   and escape: the form in which selections leave the widget. */
char *_KivTextGetString(Widget w, KivTextPosition left, KivTextPosition right);
/* The edit primitive: positions must lie in the text; the insertion point
   moves only in append mode.  KivEditDone or KivEditError. */
int _KivTextReplace(Widget w, KivTextPosition start, KivTextPosition end, KivTextBlock *block);
/* The selection's atom list made to hold the atoms of `names`. */
Atom *_KivTextSelectionList(Widget w, String *names, Cardinal count);
/* Selects left..right and owns it under the names ("PRIMARY" when none;
   the single name "none" does nothing); cut-buffer names are written. */
void _KivTextSetSelection(Widget w, KivTextPosition left, KivTextPosition right, String *names,
                          Cardinal count);
/* One step of pointer selection at the noted event position. */
void _KivTextAlterSelection(Widget w, KivTextSelectionMode mode, KivTextSelectionAction action,
                            String *params, Cardinal *num_params);
/* Keeps a copy of the selection, owned under the atoms, after it moves on. */
void _KivTextSaltAwaySelection(Widget w, Atom *atoms, int count);
/* Deletes the selection (kill: saved first); framed with `event`. */
void _KivTextZapSelection(Widget w, XEvent *event, Boolean kill);

/* The editing actions of the Text class, and their number (59).  The class
   has these actions besides: "undo" (bound to Ctrl-_), "redo"
   (Ctrl-Meta-_), "toggle-overwrite" (Insert), "set-keyboard-focus",
   "keyboard-reset", "indent", "scroll-wheel" (the wheel), "activate",
   "newline-or-activate" and the CLIPBOARD's "copy-clipboard",
   "cut-clipboard" and "paste-clipboard". */
extern XtActionsRec _KivTextActionsTable[];
extern int _KivTextActionsTableCount;
/* The default translations: the four strings joined in order. */
extern const char *_KivDefaultTextTranslations1;
extern const char *_KivDefaultTextTranslations2;
extern const char *_KivDefaultTextTranslations3;
extern const char *_KivDefaultTextTranslations4;
/* The modern key bindings of "keyBindings" modern, installed over the
   class's table. */
extern const char *_KivModernTextTranslations;

/* The format atom of the widget's current source (0 without a source). */
unsigned long _KivTextFormat(Widget w);

#ifdef __cplusplus
}
#endif

#endif /* KIV_TEXT_H */
