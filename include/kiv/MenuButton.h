/* SPDX-License-Identifier: MIT */
/* MenuButton: a Command that pops up a menu instead of calling callbacks.
   Pressing any pointer button on it finds the menu named by "menuName" (the
   first that XtNameToWidget resolves from the button or one of its
   ancestors), places it directly below the button, kept on the screen, and
   pops it up spring-loaded, so that the menu receives the rest of the press
   and the release. */
#ifndef KIV_MENUBUTTON_H
#define KIV_MENUBUTTON_H

#include <X11/Intrinsic.h>
#include <kiv/Command.h>

/* Resources (besides Command's):
   menuName  MenuName  String  "menu"

   Actions: PopupMenu, and Command's.  Default translations:
   <EnterWindow>: highlight()   <LeaveWindow>: reset()
   Any<BtnDown>: reset() PopupMenu() */

#ifndef XtNmenuName
#define XtNmenuName "menuName"
#endif
#ifndef XtCMenuName
#define XtCMenuName "MenuName"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _MenuButtonClassRec *MenuButtonWidgetClass;
typedef struct _MenuButtonRec *MenuButtonWidget;

extern WidgetClass menuButtonWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_MENUBUTTON_H */
