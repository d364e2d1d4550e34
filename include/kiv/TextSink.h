/* SPDX-License-Identifier: MIT */
/* TextSink: the abstract text sink.  A sink draws a Text widget's characters
   into the widget's window and answers every measuring question the widget
   asks; it is a child object of its Text widget and reads the characters
   through the widget's source.  The entry points below call the method of
   the sink's own class (no class check is made).

   Resources (besides Object's):
   foreground      Foreground      Pixel           XtDefaultForeground
   background      Background      Pixel           XtDefaultBackground
   textProperties  TextProperties  TextProperties  NULL

   "textProperties" is a property list (below): the text of the source's
   entities whose property is in the list is drawn and measured with that
   property's font, colours and flags, and a property named "default"
   gives the look of all other text, where it sets one.  What a property
   leaves unset comes from "default", then from the sink's own resources.
   A line is as tall as the tallest font on it (the sink's own font, or
   "default"'s, at the least), and clicks, the caret and the layout follow
   the widths of the property fonts.  From a resource file the list is
   named: the list of that name made with KivTextSinkConvertPropertyList
   on the sink's screen.  Setting it on the sink itself lays out and
   repaints the Text widget; editors that install a list otherwise may
   call _KivTextBuildLineTable and KivTextDisplay.

   Fonts are XLFD patterns of core fonts.  A sink drawing with a face name
   ("faceName") keeps its face and takes a property's weight, slant and
   size as the face's style (bold, italic, a size in points or pixels); the
   other fields name core fonts and are not used there.  A sink with a font
   set (MultiSink) makes a font set of the property's pattern, its registry
   and encoding left to the locale's character sets when not given. */
#ifndef KIV_TEXTSINK_H
#define KIV_TEXTSINK_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Init.h>
#include <kiv/TextTypes.h>

#ifndef XtNtextProperties
#define XtNtextProperties "textProperties"
#endif
#ifndef XtCTextProperties
#define XtCTextProperties "TextProperties"
#endif
#ifndef XtRTextProperties
#define XtRTextProperties "TextProperties"
#endif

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

/* What a text property sets (its mask), and the flags (set in its flags
   when on). */
#define KivTextPropertyFont (1L << 0) /* "font" or an XLFD field */
#define KivTextPropertyForeground (1L << 1)
#define KivTextPropertyBackground (1L << 2)
#define KivTextPropertyUnderline (1L << 3)
#define KivTextPropertyOverstrike (1L << 4) /* a line through the text */
#define KivTextPropertySubscript (1L << 5)  /* below the baseline */
#define KivTextPropertySuperscript (1L << 6)

/* One property of a list.  The XLFD fields are quarks of the values given,
   NULLQUARK where none was; xlfd is the pattern they make with "font" (the
   fields given in place of "font"'s, or of "*"), NULLQUARK when the
   property names no font. */
typedef struct _KivTextProperty {
  XrmQuark identifier; /* the quark of the property's name */
  unsigned long mask;  /* KivTextProperty... bits of what it sets */
  unsigned long flags; /* of the flags it sets, those that are on */
  Pixel foreground, background;
  XrmQuark font;
  XrmQuark foundry, family, weight, slant, setwidth, addstyle, pixel_size, point_size, res_x, res_y,
      spacing, avgwidth, registry, encoding;
  XrmQuark xlfd;
} KivTextProperty;

/* A named list of properties on one screen. */
typedef struct _KivTextPropertyList {
  XrmQuark identifier; /* the quark of the list's name */
  Screen *screen;
  Colormap colormap;
  int depth;
  KivTextProperty *properties; /* in the order of the spec */
  Cardinal num_properties;
  struct _KivTextPropertyList *next; /* the list made before it */
} KivTextPropertyList;

/* Makes the property list `name` from `spec`, its colours allocated in
   `colormap` of `screen` (of depth `depth`); the list made before under
   the same name on the screen is returned as it is.  The spec is a
   comma-separated list of properties,

       name[?attribute=value{&attribute=value}][&flag{&flag}]

   with the attributes font (an XLFD pattern), foreground, background (colour
   names) and the XLFD fields foundry, family, weight, slant, setwidth,
   addstyle, pixelsize, pointsize, resx, resy, spacing, avgwidth, registry
   and encoding, and the flags underline, overstrike, subscript and
   superscript (also flag=True or flag=False).  A property with an unknown
   attribute or flag, or of another form, is skipped with a warning; a
   colour that cannot be allocated leaves the property without it, with a
   warning.  Fonts are loaded when a sink takes the list (once per display
   and pattern); one that cannot be loaded is replaced by the sink's font,
   with one warning per pattern.  The lists live as long as their display.  NULL (with a
   warning) without a name or a screen. */
KivTextPropertyList *KivTextSinkConvertPropertyList(String name, String spec, Screen *screen,
                                                    Colormap colormap, int depth);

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
