/* SPDX-License-Identifier: MIT */
/* The input-method layer as the text widgets use it: registration of a
   wide-character Text widget with its shell's input method, its attributes
   ("fontSet", "foreground", "background", "backgroundPixmap",
   "insertPosition"), the keyboard focus, key lookup and reconnection.
   Every function tolerates a widget that is not under a Kiv vendor shell. */
#ifndef KIV_INPUTMETHOD_H
#define KIV_INPUTMETHOD_H

#include <X11/Intrinsic.h>
#include <kiv/TextTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The wide character of a single-byte character code. */
KivWideChar _Kiv_atowc(unsigned char c);

void _KivImRegister(Widget w);
void _KivImUnregister(Widget w);
void _KivImSetValues(Widget w, ArgList args, Cardinal num_args);
void _KivImVaSetValues(Widget w, ...);
void _KivImSetFocusValues(Widget w, ArgList args, Cardinal num_args);
void _KivImVaSetFocusValues(Widget w, ...);
void _KivImUnsetFocus(Widget w);
int _KivImWcLookupString(Widget w, XKeyPressedEvent *event, KivWideChar *buffer, int capacity,
                         KeySym *keysym, Status *status);
void _KivImReconnect(Widget w);

#ifdef __cplusplus
}
#endif

#endif /* KIV_INPUTMETHOD_H */
