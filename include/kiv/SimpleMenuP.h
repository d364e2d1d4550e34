/* SPDX-License-Identifier: MIT */
/* SimpleMenu: instance and class records, for subclass writers. */
#ifndef KIV_SIMPLEMENUP_H
#define KIV_SIMPLEMENUP_H

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeP.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* always NULL */
} SimpleMenuClassPart;

typedef struct _SimpleMenuClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ShellClassPart shell_class;
  OverrideShellClassPart override_shell_class;
  SimpleMenuClassPart simpleMenu_class;
} SimpleMenuClassRec;

extern SimpleMenuClassRec simpleMenuClassRec;

typedef struct {
  /* resources */
  String label_string; /* text of the label entry, or NULL */
  SmeObject label;     /* the label entry the menu made, or NULL */
  WidgetClass label_class;
  Dimension top_margin;
  Dimension bottom_margin;
  Dimension row_height; /* 0: each entry keeps its own height */
  Cursor cursor;
  SmeObject popup_entry; /* placed under the pointer when positioning */
  Boolean menu_on_screen;
  int backing_store;

  /* private state */
  Boolean size_request_in_progress; /* a size request of the menu's own runs */
  Boolean width_fixed;              /* the width was given, not computed */
  Boolean height_fixed;             /* the height was given, not computed */
  SmeObject active_entry;           /* the highlighted entry, or NULL */

  Boolean stay_up_on_click; /* resource "stayUpOnClick" */
  Boolean entered;          /* the pointer entered the menu since it popped up */
  Boolean stays_up;         /* up with no button held, pointer and keyboard grabbed */
  Widget key_menu;          /* the menu of the chain the keys move in */
  Widget submenu;           /* the menu an entry of this one opened, or NULL */
  Widget submenu_entry;     /* the entry that opened it */
  Widget parent_menu;       /* the menu whose entry opened this one, or NULL */
} SimpleMenuPart;

typedef struct _SimpleMenuRec {
  CorePart core;
  CompositePart composite;
  ShellPart shell;
  OverrideShellPart override;
  SimpleMenuPart simple_menu;
} SimpleMenuRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SIMPLEMENUP_H */
