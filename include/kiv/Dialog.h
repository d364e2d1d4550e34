/* SPDX-License-Identifier: MIT */
/* Dialog: a Form that lays out a question box: an optional icon, a label
   beside it, an optional one-line text field below for the answer, and a row
   of buttons (every Command child) below that. */
#ifndef KIV_DIALOG_H
#define KIV_DIALOG_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Form.h>

/* Resources (besides Form's):
   label  Label  String  NULL  text of the "label" child
   value  Value  String  NULL  text of the "value" field; NULL: no field.
                               Read, it is the field's "string": owned by the
                               field and alive until the field's text
                               changes (see kiv/AsciiSrc.h)
   icon   Icon   Bitmap  None  bitmap of the "icon" child; None: no icon */

#ifndef XtNlabel
#define XtNlabel "label"
#endif
#ifndef XtCLabel
#define XtCLabel "Label"
#endif
#ifndef XtNvalue
#define XtNvalue "value"
#endif
#ifndef XtCValue
#define XtCValue "Value"
#endif
#ifndef XtNicon
#define XtNicon "icon"
#endif
#ifndef XtCIcon
#define XtCIcon "Icon"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _DialogClassRec *DialogWidgetClass;
typedef struct _DialogRec *DialogWidget;

extern WidgetClass dialogWidgetClass;

/* Adds a managed Command child called name to the button row; function, when
   given, goes on its "callback" list with client_data. */
void KivDialogAddButton(Widget dialog, String name, XtCallbackProc function, XtPointer client_data);

/* The text field's current string (owned by the field, alive until its text
   changes, as "value" is), or NULL when the Dialog has no text field. */
String KivDialogGetValueString(Widget dialog);

#ifdef __cplusplus
}
#endif

#endif /* KIV_DIALOG_H */
