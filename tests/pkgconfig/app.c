/* A C application: a Simple widget in an application shell, realized, with
   a few turns of the event loop. */
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Simple.h>
#include <stdio.h>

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
  return XtIsRealized(simple) ? 0 : 1;
}
