/* SPDX-License-Identifier: MIT */
#include "ExampleLocale.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>

#include <langinfo.h>
#include <stdlib.h>
#include <string.h>

/* Fits an Xt program to the user's locale through the language procedure, resource database
   entries and window titles. The codeset test reads the locale in force, so its answer counts only
   once the toolkit has run the language procedure. That answer decides both whether text widgets
   default to international and whether titles are also stored as UTF-8 properties. */
void ExampleUseLocale(void) { XtSetLanguageProc(NULL, NULL, NULL); }

Boolean ExampleLocaleIsUtf8(void) {
  const char *codeset = nl_langinfo(CODESET);
  return strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0;
}

/* Whether the database gives the resource for the widget. */
static Boolean Given(Widget w, const char *name, const char *class_name) {
  /* Stays NULL when no entry matches, since the resource's default is NULL as well. */
  String value = NULL;
  XtResource resource = {(String)name, (String)class_name, XtRString, sizeof(String), 0, XtRString,
                         NULL};
  XtGetApplicationResources(w, &value, &resource, 1, NULL, 0);
  return value != NULL;
}

void ExampleLocaleResources(Widget top) {
  XrmDatabase db = XtDatabase(XtDisplay(top));
  /* Entries that resources already given take precedence over. */
  if (ExampleLocaleIsUtf8())
    XrmCombineDatabase(XrmGetStringDatabase("*international: True\n"), &db, False);
  const char *modifiers = getenv("XMODIFIERS");
  const char *im = modifiers ? strstr(modifiers, "@im=") : NULL;
  if (im && !Given(top, "inputMethod", "InputMethod")) {
    /* Skips "@im=" and ends at the next "@": "@im=foo@x=1" gives "foo", length 3. */
    im += 4;
    size_t length = strcspn(im, "@");
    /* The prefix takes 14 bytes and the terminator one, so 32 extra are enough. */
    char *line = XtMalloc((Cardinal)(length + 32));
    strcpy(line, "*inputMethod: ");
    strncat(line, im, length);
    XrmPutLineResource(&db, line);
    XtFree(line);
  }
}

static void SetUtf8Names(Widget shell) {
  Display *dpy = XtDisplay(shell);
  String title = NULL, icon_name = NULL;
  XtVaGetValues(shell, XtNtitle, &title, XtNiconName, &icon_name, NULL);
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  if (title)
    XChangeProperty(dpy, XtWindow(shell), XInternAtom(dpy, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, (unsigned char *)title, (int)strlen(title));
  if (icon_name)
    XChangeProperty(dpy, XtWindow(shell), XInternAtom(dpy, "_NET_WM_ICON_NAME", False), utf8, 8,
                    PropModeReplace, (unsigned char *)icon_name, (int)strlen(icon_name));
}

static void SetUtf8NamesWhenMapped(Widget shell, XtPointer data, XEvent *event, Boolean *go_on) {
  /* StructureNotifyMask also brings moves, resizes and unmaps, which must not use up this one-time
     handler. */
  if (event->type != MapNotify) return;
  SetUtf8Names(shell);
  XtRemoveEventHandler(shell, StructureNotifyMask, False, SetUtf8NamesWhenMapped, data);
}

void ExampleSetTitle(Widget shell, const char *title) {
  XtVaSetValues(shell, XtNtitle, title, XtNiconName, title, NULL);
  if (!ExampleLocaleIsUtf8()) return;
  if (XtIsRealized(shell)) {
    SetUtf8Names(shell);
  } else {
    /* Titles set repeatedly before realizing leave one handler, which reads the latest title when
       it runs. */
    XtRemoveEventHandler(shell, StructureNotifyMask, False, SetUtf8NamesWhenMapped, NULL);
    XtAddEventHandler(shell, StructureNotifyMask, False, SetUtf8NamesWhenMapped, NULL);
  }
}
