/* SPDX-License-Identifier: MIT */
/* Simple: the base of Kiv's window-owning widgets without children. */
#ifndef KIV_SIMPLE_H
#define KIV_SIMPLE_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xmu/Converters.h>
#include <kiv/Init.h>

/* Resources (besides Core's):
   cursor                  Cursor         Cursor     None
   cursorName              Cursor         String     NULL
   insensitiveBorder       Insensitive    Pixmap     None
   pointerColor            Foreground     Pixel      XtDefaultForeground
   pointerColorBackground  Background     Pixel      XtDefaultBackground
   international           International  Boolean    False (fixed at creation)
   keyboardTraversal       KeyboardTraversal Boolean True (False leaves the widget out
                                          of its shell's keyboard focus traversal) */

#ifndef XtNcursor
#define XtNcursor "cursor"
#endif
#ifndef XtNcursorName
#define XtNcursorName "cursorName"
#endif
#ifndef XtNinsensitiveBorder
#define XtNinsensitiveBorder "insensitiveBorder"
#endif
#ifndef XtCInsensitive
#define XtCInsensitive "Insensitive"
#endif
#ifndef XtNpointerColor
#define XtNpointerColor "pointerColor"
#endif
#ifndef XtNpointerColorBackground
#define XtNpointerColorBackground "pointerColorBackground"
#endif
#ifndef XtNinternational
#define XtNinternational "international"
#endif
#ifndef XtCInternational
#define XtCInternational "International"
#endif
#ifndef XtNkeyboardTraversal
#define XtNkeyboardTraversal "keyboardTraversal"
#endif
#ifndef XtCKeyboardTraversal
#define XtCKeyboardTraversal "KeyboardTraversal"
#endif
#ifndef XtRColorCursor
#define XtRColorCursor "ColorCursor"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _SimpleClassRec *SimpleWidgetClass;
typedef struct _SimpleRec *SimpleWidget;

extern WidgetClass simpleWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SIMPLE_H */
