/* SPDX-License-Identifier: MIT */
/* Kiv's vendor shell: the shell level from which every top-level,
   application and transient shell of a program linked with Kiv derives.
   It gives the focus to its first managed child, keeps a hidden "shellext"
   object with the shell's input-method state, and reserves a strip at its
   bottom for input-method areas. */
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
