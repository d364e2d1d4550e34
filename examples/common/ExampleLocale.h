/* SPDX-License-Identifier: MIT */
/* What the examples do about the user's locale: they run in the locale of
   the environment, draw UTF-8 text with font sets in a UTF-8 locale, type
   through the input method XMODIFIERS names, and give the window manager
   their titles in UTF-8 as well. */
#ifndef KIV_EXAMPLE_LOCALE_H
#define KIV_EXAMPLE_LOCALE_H

#include <X11/Intrinsic.h>

/* Before XtOpenApplication: the locale of the environment (LC_ALL, LC_CTYPE,
   LANG), set through the Intrinsics' language procedure. */
void ExampleUseLocale(void);

/* After XtOpenApplication, before the widgets are made: in a UTF-8 locale
   the text-drawing widgets are international (font sets, a wide-character
   text) unless a resource says otherwise; "inputMethod" comes from
   XMODIFIERS ("@im=NAME") when no resource gives it. */
void ExampleLocaleResources(Widget top);

/* Whether text in the current locale is UTF-8. */
Boolean ExampleLocaleIsUtf8(void);

/* Sets the shell's title and icon name; in a UTF-8 locale also as
   _NET_WM_NAME and _NET_WM_ICON_NAME (UTF8_STRING), now or, before the shell
   has a window, when it is mapped. */
void ExampleSetTitle(Widget shell, const char *title);

#endif /* KIV_EXAMPLE_LOCALE_H */
