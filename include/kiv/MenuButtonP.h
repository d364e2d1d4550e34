/* SPDX-License-Identifier: MIT */
/* MenuButton: instance and class records, for subclass writers. */
#ifndef KIV_MENUBUTTONP_H
#define KIV_MENUBUTTONP_H

#include <kiv/CommandP.h>
#include <kiv/MenuButton.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Embeds each superclass's part in order from Core down, in both the class and the instance
   record, so Xt and superclass code can use a pointer to either as a pointer to their own record. */
typedef struct {
  XtPointer extension; /* always NULL */
} MenuButtonClassPart;

typedef struct _MenuButtonClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ThreeDClassPart threeD_class;
  LabelClassPart label_class;
  CommandClassPart command_class;
  MenuButtonClassPart menuButton_class;
} MenuButtonClassRec;

extern MenuButtonClassRec menuButtonClassRec;

typedef struct {
  String menu_name;
} MenuButtonPart;

typedef struct _MenuButtonRec {
  CorePart core;
  SimplePart simple;
  ThreeDPart threeD;
  LabelPart label;
  CommandPart command;
  /* Stays last: a part placed earlier would shift the offsets that superclass methods rely on. */
  MenuButtonPart menu_button;
} MenuButtonRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_MENUBUTTONP_H */
