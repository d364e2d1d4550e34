/* SPDX-License-Identifier: MIT */
/* Kiv's vendor shell: the shell level from which every top-level,
   application and transient shell of a program linked with Kiv derives.
   It gives the focus to its first managed child, keeps a hidden "shellext"
   object with the shell's input-method state, and reserves a strip at its
   bottom for input-method areas.

   Resources of the shell (besides WMShell's):
   keyboardFocusTraversal  KeyboardFocusTraversal  Boolean  False

   With "keyboardFocusTraversal" True the keyboard is the shell's own: keys
   go to one widget, the focus, wherever the pointer is.  The focus is one of
   the sensitive, managed Command (Toggle, MenuButton, Repeater), List,
   Scrollbar and Text widgets of the shell whose "keyboardTraversal" is
   True; it starts at the first of them, Tab moves it to the next and
   Shift-Tab to the previous (in the order of the widget tree, each parent's
   children in creation order, wrapping around), and a click on one of them
   moves it there.  In an editable Text of more than one line Tab inserts a
   tab: Ctrl-Tab leaves it.  The focused widget shows it: a button its
   highlight ring (a line inside its frame when it has no ring), a List or a
   Scrollbar a line inside its frame, a Text its caret.  Space and Return
   press a Command and flip a Toggle; space, Return and Down open a
   MenuButton's menu, whose entries the arrows then move through (Return
   picks one, Escape closes it); the arrows, Prior, Next, Home and End
   scroll a Scrollbar.  A focused widget that is destroyed, made
   insensitive or left out hands the focus on to the next. */
#ifndef KIV_VENDORSHELL_H
#define KIV_VENDORSHELL_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Shell.h>
#include <X11/Vendor.h>
#include <kiv/Init.h>

/* Resources of the "shellext" object, set per shell (*shellext.preeditType):
   inputMethod  InputMethod  String   NULL
   preeditType  PreeditType  String   "OverTheSpot,OffTheSpot,Root"
   openIm       OpenIm       Boolean  True
   sharedIc     SharedIc     Boolean  False */
#ifndef XtNkeyboardFocusTraversal
#define XtNkeyboardFocusTraversal "keyboardFocusTraversal"
#endif
#ifndef XtCKeyboardFocusTraversal
#define XtCKeyboardFocusTraversal "KeyboardFocusTraversal"
#endif
#ifndef XtNinputMethod
#define XtNinputMethod "inputMethod"
#endif
#ifndef XtCInputMethod
#define XtCInputMethod "InputMethod"
#endif
#ifndef XtNpreeditType
#define XtNpreeditType "preeditType"
#endif
#ifndef XtCPreeditType
#define XtCPreeditType "PreeditType"
#endif
#ifndef XtNopenIm
#define XtNopenIm "openIm"
#endif
#ifndef XtCOpenIm
#define XtCOpenIm "OpenIm"
#endif
#ifndef XtNsharedIc
#define XtNsharedIc "sharedIc"
#endif
#ifndef XtCSharedIc
#define XtCSharedIc "SharedIc"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The class's resize method: lays the managed children out in the space
   above the input-method strip. */
void KivVendorShellExtResize(Widget shell);

#ifdef __cplusplus
}
#endif

#endif /* KIV_VENDORSHELL_H */
