/* SPDX-License-Identifier: MIT */
/* A C application: a Simple widget in an application shell, realized, with
   a few turns of the event loop.  It also reports whether its shell derives
   from Kiv's vendor shell (which gives every shell a "shellext" child): that
   holds only when libkiv comes before libXt on the link line. */
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Simple.h>
#include <stdio.h>
#include <string.h>

static int HasShellExtension(Widget shell) {
  WidgetList children;
  Cardinal count, i;
  XtVaGetValues(shell, XtNchildren, &children, XtNnumChildren, &count, NULL);
  for (i = 0; i < count; ++i)
    if (strcmp(XtName(children[i]), "shellext") == 0) return 1;
  return 0;
}

int main(int argc, char **argv) {
  XtAppContext app;
  Widget top, simple;
  int i;
  top = XtOpenApplication(&app, "App", NULL, 0, &argc, argv, NULL, applicationShellWidgetClass,
                          NULL, 0);
  simple = XtVaCreateManagedWidget("simple", simpleWidgetClass, top, XtNwidth, 50, XtNheight, 40,
                                   XtNcursorName, "hand2", NULL);
  XtRealizeWidget(top);
  for (i = 0; i < 20; ++i) {
    XSync(XtDisplay(top), False);
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
  }
  printf("%s %s\n", XtName(simple), XtIsRealized(simple) ? "realized" : "not realized");
  printf("vendor shell: %s\n", HasShellExtension(top) ? "kiv" : "intrinsics");
  return XtIsRealized(simple) ? 0 : 1;
}
