/* SPDX-License-Identifier: MIT */
/* TextSink: the abstract text sink.  A sink draws a Text widget's characters
   into the widget's window and answers every measuring question the widget
   asks; it is a child object of its Text widget and reads the characters
   through the widget's source.  The entry points below call the method of
   the sink's own class (no class check is made).

   Resources (besides Object's):
   foreground  Foreground  Pixel  XtDefaultForeground
   background  Background  Pixel  XtDefaultBackground */
#ifndef KIV_TEXTSINK_H
#define KIV_TEXTSINK_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Init.h>
#include <kiv/TextTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  KivInsertOn = 0, /* cursor shown */
  KivInsertOff = 1 /* cursor hidden */
} KivTextInsertState;

typedef struct _TextSinkClassRec *TextSinkObjectClass;
typedef struct _TextSinkRec *TextSinkObject;

extern WidgetClass textSinkObjectClass;

/* Draws start..end of one line with the first character's left edge at x; y
   is the top of the line.  Highlighted text swaps the colours. */
void KivTextSinkDisplayText(Widget w, Position x, Position y, KivTextPosition start,
                            KivTextPosition end, Boolean highlight);
/* Shows or hides the insertion cursor; x is the left edge of the character at
   the insertion point, y one pixel below its line.  Draws only on a change. */
void KivTextSinkInsertCursor(Widget w, Position x, Position y, KivTextInsertState state);
/* Paints the area in the background. */
void KivTextSinkClearToBackground(Widget w, Position x, Position y, Dimension width,
                                  Dimension height);
/* How much of the line starting at `start` (first character at start_x) fits
   into `width`: the first position that does not fit (or the one after the
   line's newline; the text length + 1 when the text ends inside the width),
   the width of what fits and the line height. */
void KivTextSinkFindPosition(Widget w, KivTextPosition start, int start_x, int width,
                             Boolean stop_at_word_break, KivTextPosition *result_pos,
                             int *result_width, int *result_height);
/* The width of start..end (stopping after a newline or at the end of the
   text), where measuring stopped and the line height. */
void KivTextSinkFindDistance(Widget w, KivTextPosition start, int start_x, KivTextPosition end,
                             int *result_width, KivTextPosition *result_pos, int *result_height);
/* The position under the pixel offset `width` of a line starting at
   `position` and at start_x, never beyond the text length. */
void KivTextSinkResolve(Widget w, KivTextPosition position, int start_x, int width,
                        KivTextPosition *result_pos);
/* How many whole lines fit into the height. */
int KivTextSinkMaxLines(Widget w, Dimension height);
/* The pixel height of that many lines. */
int KivTextSinkMaxHeight(Widget w, int lines);
/* Replaces the tab stops (character columns); a count below 1 does nothing. */
void KivTextSinkSetTabs(Widget w, int tab_count, int *tabs);
/* The rectangle the insertion cursor occupies at its last drawn place. */
void KivTextSinkGetCursorBounds(Widget w, XRectangle *rect);

#ifdef __cplusplus
}
#endif

#endif /* KIV_TEXTSINK_H */
