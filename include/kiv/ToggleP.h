/* SPDX-License-Identifier: MIT */
/* Toggle: instance and class records, for subclass writers. */
#ifndef KIV_TOGGLEP_H
#define KIV_TOGGLEP_H

#include <kiv/CommandP.h>
#include <kiv/Toggle.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtActionProc Set;   /* sets the button and repaints it (Command's "set") */
  XtActionProc Unset; /* unsets and repaints it (Command's "unset") */
} ToggleClassPart;

typedef struct _ToggleClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ThreeDClassPart threeD_class;
  LabelClassPart label_class;
  CommandClassPart command_class;
  ToggleClassPart toggle_class;
} ToggleClassRec;

extern ToggleClassRec toggleClassRec;

/* One member's node in a radio group: the group is the doubly linked list of
   its members' nodes, with no separate group object. */
typedef struct _KivRadioGroup {
  struct _KivRadioGroup *next; /* forward link */
  struct _KivRadioGroup *prev; /* backward link */
  Widget widget;
} KivRadioGroup;

typedef struct {
  /* resources */
  Widget widget;        /* "radioGroup": the toggle whose group to join */
  XtPointer radio_data; /* identifies this toggle in its group */

  /* private state */
  KivRadioGroup *radio_group; /* this toggle's node, NULL outside any group */
} TogglePart;

typedef struct _ToggleRec {
  CorePart core;
  SimplePart simple;
  ThreeDPart threeD;
  LabelPart label;
  CommandPart command;
  TogglePart toggle;
} ToggleRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_TOGGLEP_H */
