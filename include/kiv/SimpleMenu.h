/* SPDX-License-Identifier: MIT */
/* SimpleMenu: the popup menu.  An override-redirect shell whose children are
   windowless menu entries (Sme and its subclasses) stacked top to bottom in
   one column of the menu's width.  While a button is held the entry under
   the pointer is highlighted; releasing the button pops the menu down and
   notifies the highlighted entry.  The global action
   "KivPositionSimpleMenu(menu-name)" places a menu under the pointer. */
#ifndef KIV_SIMPLEMENU_H
#define KIV_SIMPLEMENU_H

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Sme.h>

/* Resources (besides OverrideShell's):
   label             Label             String        NULL (no label entry)
   labelClass        LabelClass        Pointer       NULL (smeBSBObjectClass)
   rowHeight         RowHeight         Dimension     0 (each entry its own height)
   topMargin         VerticalMargins   Dimension     0
   bottomMargin      VerticalMargins   Dimension     0
   allowShellResize  AllowShellResize  Boolean       True
   cursor            Cursor            Cursor        None
   menuOnScreen      MenuOnScreen      Boolean       True
   popupOnEntry      PopupOnEntry      Widget        NULL (the label, else the top)
   backingStore      BackingStore      BackingStore  the server's default
   stayUpOnClick     StayUpOnClick     Boolean       False

   Actions: highlight, unhighlight, notify.

   Beside the classic bindings: with "stayUpOnClick", a press and release
   on the button that popped the menu up, without entering the menu, leave
   it up with the pointer and the keyboard grabbed; then the entry under
   the pointer follows it, a click on an entry notifies it, and a click
   outside the menu or Escape pops it down.  A menu opened from the keyboard
   (a MenuButton with the keyboard focus) stays up the same way with its
   first entry highlighted.  While it stays up, Up, Down, Home and End move
   the highlight through the sensitive entries ("move(previous)",
   "move(next)", "move(first)", "move(last)"), Right goes into the submenu
   of the highlighted entry and Left back out of it ("move(into)",
   "move(out)"), Return, KP_Enter and space notify the highlighted entry or
   go into its submenu ("activate()") and Escape leaves a submenu or pops
   the menu down ("popdown()").  A menu taller than the screen scrolls with the wheel
   ("press()", bound to every press; "track()" follows the pointer while
   the menu stays up).

   An entry with a "menuName" (SmeBSB) opens that menu beside itself when it
   is highlighted: a submenu, which the pointer may move into to choose.
   The entry stays highlighted while its submenu is up and calls no
   callback of its own; choosing in a submenu, or releasing the button
   outside the menus, closes the whole chain. */

#ifndef XtNcursor
#define XtNcursor "cursor"
#endif
#ifndef XtNlabelClass
#define XtNlabelClass "labelClass"
#endif
#ifndef XtCLabelClass
#define XtCLabelClass "LabelClass"
#endif
#ifndef XtNrowHeight
#define XtNrowHeight "rowHeight"
#endif
#ifndef XtCRowHeight
#define XtCRowHeight "RowHeight"
#endif
#ifndef XtNtopMargin
#define XtNtopMargin "topMargin"
#endif
#ifndef XtNbottomMargin
#define XtNbottomMargin "bottomMargin"
#endif
#ifndef XtCVerticalMargins
#define XtCVerticalMargins "VerticalMargins"
#endif
#ifndef XtNmenuOnScreen
#define XtNmenuOnScreen "menuOnScreen"
#endif
#ifndef XtCMenuOnScreen
#define XtCMenuOnScreen "MenuOnScreen"
#endif
#ifndef XtNpopupOnEntry
#define XtNpopupOnEntry "popupOnEntry"
#endif
#ifndef XtCPopupOnEntry
#define XtCPopupOnEntry "PopupOnEntry"
#endif
#ifndef XtNbackingStore
#define XtNbackingStore "backingStore"
#endif
#ifndef XtCBackingStore
#define XtCBackingStore "BackingStore"
#endif
#ifndef XtRBackingStore
#define XtRBackingStore "BackingStore"
#endif
#ifndef XtNstayUpOnClick
#define XtNstayUpOnClick "stayUpOnClick"
#endif
#ifndef XtCStayUpOnClick
#define XtCStayUpOnClick "StayUpOnClick"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _SimpleMenuClassRec *SimpleMenuWidgetClass;
typedef struct _SimpleMenuRec *SimpleMenuWidget;

extern WidgetClass simpleMenuWidgetClass;

/* Initializes the SimpleMenu class and registers the global action
   "KivPositionSimpleMenu" with app; call it before parsing translations that
   use the action.  Creating a menu does the same for its context. */
void KivSimpleMenuAddGlobalActions(XtAppContext app);

/* The highlighted entry, or NULL. */
Widget KivSimpleMenuGetActiveEntry(Widget menu);

/* Forgets the highlighted entry without unhighlighting it. */
void KivSimpleMenuClearActiveEntry(Widget menu);

#ifdef __cplusplus
}
#endif

#endif /* KIV_SIMPLEMENU_H */
