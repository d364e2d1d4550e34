/* SPDX-License-Identifier: MIT */
/* List: an array of strings shown as a grid of equal cells, filled row by
   row (or column by column with "verticalList").  Button 1 highlights the
   item under the pointer; releasing it over the same item calls "callback"
   with a KivListItemInfo.  The List sizes itself to its items unless its
   width or height was given.  The strings are not copied: the application
   keeps the array and its strings alive while the List shows them. */
#ifndef KIV_LIST_H
#define KIV_LIST_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/FaceName.h>
#include <kiv/Simple.h>
#include <kiv/ScrollMode.h>

/* Resources (besides Simple's):
   foreground      Foreground     Pixel      XtDefaultForeground
   cursor          Cursor         Cursor     left_ptr
   font            Font           FontStruct XtDefaultFont
   fontSet         FontSet        FontSet    XtDefaultFontSet (international)
   list            List           Pointer    NULL (a one-item list of the
                                             widget's name)
   defaultColumns  Columns        Int        2
   longest         Longest        Int        0 (width of the widest item,
                                             measured when 0)
   numberStrings   NumberStrings  Int        0 (counted up to a NULL when 0)
   pasteBuffer     Boolean        Boolean    False (copy a chosen item to cut
                                             buffer 0)
   forceColumns    Columns        Boolean    False (always defaultColumns)
   verticalList    Boolean        Boolean    False
   internalWidth   Width          Dimension  2
   internalHeight  Height         Dimension  2
   columnSpacing   Spacing        Dimension  6
   rowSpacing      Spacing        Dimension  2
   callback        Callback       Callback   NULL (call data: KivListItemInfo *)
   scrollVertical  Scroll         ScrollMode never (never, whenNeeded, always)
   scrollHorizontal Scroll        ScrollMode never
   unrealizeCallback Callback     Callback   NULL
   faceName, faceSize (kiv/FaceName.h): antialiased text, which measures
                                             the cells too

   Default translations: "<Btn1Down>: Set()" and "<Btn1Up>: Notify()";
   "Unset()" removes the highlight.  Beside them the class binds the wheel
   ("Wheel()": buttons 4 and 5 scroll by three rows, Shift with them and
   buttons 6 and 7 sideways), the keys Up, Down, Left, Right, Prior, Next,
   Home and End ("Move(Up)" ... "Move(PageDown)", "Move(Home)", "Move(End)":
   the highlight moves and the view follows it) and Return, KP_Enter and
   space ("Activate()": the callbacks hear of the highlighted item).  A
   "translations" resource without a directive replaces these too.

   Scrolling.  A List is one window, and a window stops at 32767 pixels.
   With "scrollVertical" (or "scrollHorizontal") other than never, the List
   keeps the size it is given, draws only the rows (columns) in view and
   owns a Scrollbar ("vScrollbar" along its left edge, "hScrollbar" along its
   bottom edge), shown always or whenNeeded: it then holds any number of
   items.  A scroll step copies what stays in view and paints the rows it
   uncovers in the same batch of requests.  A List that does not scroll
   itself can sit in a Viewport as before (up to 32767 pixels); there it
   paints the rows a move of the Viewport uncovers at the move, and the wheel
   and the keys move the Viewport. */

#ifndef XtNlist
#define XtNlist "list"
#endif
#ifndef XtCList
#define XtCList "List"
#endif
#ifndef XtNdefaultColumns
#define XtNdefaultColumns "defaultColumns"
#endif
#ifndef XtCColumns
#define XtCColumns "Columns"
#endif
#ifndef XtNlongest
#define XtNlongest "longest"
#endif
#ifndef XtCLongest
#define XtCLongest "Longest"
#endif
#ifndef XtNnumberStrings
#define XtNnumberStrings "numberStrings"
#endif
#ifndef XtCNumberStrings
#define XtCNumberStrings "NumberStrings"
#endif
#ifndef XtNpasteBuffer
#define XtNpasteBuffer "pasteBuffer"
#endif
#ifndef XtNforceColumns
#define XtNforceColumns "forceColumns"
#endif
#ifndef XtNverticalList
#define XtNverticalList "verticalList"
#endif
#ifndef XtNcolumnSpacing
#define XtNcolumnSpacing "columnSpacing"
#endif
#ifndef XtNrowSpacing
#define XtNrowSpacing "rowSpacing"
#endif
#ifndef XtCSpacing
#define XtCSpacing "Spacing"
#endif
#ifndef XtNunrealizeCallback
#define XtNunrealizeCallback "unrealizeCallback"
#endif
#ifndef XtCBoolean
#define XtCBoolean "Boolean"
#endif

/* The index of no item. */
#define KIV_LIST_NONE (-1)

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ListClassRec *ListWidgetClass;
typedef struct _ListRec *ListWidget;

extern WidgetClass listWidgetClass;

/* The call data of "callback" and the result of KivListShowCurrent. */
typedef struct _KivListItemInfo {
  String string;  /* the item, or "" for none */
  int list_index; /* its index, or KIV_LIST_NONE */
} KivListItemInfo;

/* Shows a new list.  nitems <= 0: count up to the first NULL; longest <= 0:
   measure the items.  With resize True the List may take a new size to fit.
   The highlight is cleared. */
void KivListChange(Widget w, String *list, int nitems, int longest, Boolean resize);
/* Highlights item (nothing while the List is insensitive, or for an index
   that is not an item). */
void KivListHighlight(Widget w, int item);
void KivListUnhighlight(Widget w);
/* The highlighted item, in memory the caller frees with XtFree. */
KivListItemInfo *KivListShowCurrent(Widget w);
/* Brings item into view: its row becomes the first shown (as far as the
   list reaches), and when the List scrolls sideways its column too.  For a
   List in a Viewport the Viewport moves.  Cost: one scroll step. */
void KivListScrollTo(Widget w, int item);

#ifdef __cplusplus
}
#endif

#endif /* KIV_LIST_H */
