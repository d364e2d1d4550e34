/* SPDX-License-Identifier: MIT */
/* Kiv's vendor shell: class record and the shell-extension record that the
   input-method layer works on. */
#ifndef KIV_VENDORSHELLP_H
#define KIV_VENDORSHELLP_H

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/VendorP.h>
#include <kiv/VendorShell.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One input context of a shell: a registered text widget's, or the shell's
   shared one. Defined by the input-method layer. */
typedef struct _KivIcTableRec *KivIcTablePart;

/* The state of one shell, held in its "shellext" child. */
typedef struct {
  Widget shell;
  XIM im;
  XrmResourceList ic_resources;
  Cardinal ic_resource_count;
  Boolean open_im;
  Dimension im_area_height; /* strip reserved at the bottom; 0 when none */
  String input_method;
  String preedit_type;
  String *im_names;
  Cardinal im_name_count;
  String *style_names;
  Cardinal style_name_count;
  XIMStyle input_style;
  Boolean shared_ic;
  KivIcTablePart shared_entry;
  KivIcTablePart current_shared_entry;
  KivIcTablePart entries;
  Boolean open_failed;     /* no input method could be opened: not tried again
                              until a reconnection */
  String im_modifiers;     /* the locale modifiers the input method opened with */
  Boolean awaiting_server; /* the server went away: reconnect when it is back */
  Widget traversal_focus;  /* the widget holding the keyboard focus by traversal */
} KivVendorShellExtPart;

typedef struct {
  XtPointer extension;
} KivVendorShellExtClassPart;

typedef struct _KivVendorShellExtClassRec {
  ObjectClassPart object_class;
  KivVendorShellExtClassPart vendor_shell_ext_class;
} KivVendorShellExtClassRec;

typedef struct _KivVendorShellExtRec {
  ObjectPart object;
  KivVendorShellExtPart vendor_ext;
} KivVendorShellExtRec, *KivVendorShellExtWidget;

/* "keyboardFocusTraversal" is kept in the vendor part's int, which the
   Intrinsics' shells carry and leave unused. */
#define KivVendorShellTraversal(shell) \
  (*(Boolean *)&((VendorShellWidget)(shell))->vendor.vendor_specific)

/* The input-method layer's side of the shell. */

void _KivImInitialize(Widget shell, Widget ext);
void _KivImDestroy(Widget shell, Widget ext);
void _KivImRealize(Widget shell);
void _KivImResizeVendorShell(Widget shell);
Dimension _KivImGetShellHeight(Widget shell);
Dimension _KivImGetIMAreaHeight(Widget w);
void _KivImCallVendorShellExtResize(Widget w);

#ifdef __cplusplus
}
#endif

#endif /* KIV_VENDORSHELLP_H */
