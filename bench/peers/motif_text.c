/* SPDX-License-Identifier: MIT */
/* Peer baseline: Motif XmText and XmRowColumn on the workloads the compass compares.
   Build: gcc -O2 -o motif_text motif_text.c -lXm -lXt -lX11 ; run under Xvfb.
   Prints one line per workload: name, seconds.
   This copy takes the number of push buttons as an optional second argument
   (default 10000), and an MB of 0 skips the text workloads:
   motif_text 0 100000 runs the buttons alone. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <Xm/Xm.h>
#include <Xm/Text.h>
#include <Xm/RowColumn.h>
#include <Xm/PushB.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}
static XtAppContext app;
static void drain(Widget w) {
  XSync(XtDisplay(w), False);
  while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
}

int main(int argc, char **argv) {
  long mb = argc > 1 ? atol(argv[1]) : 16;
  int buttons = argc > 2 ? atoi(argv[2]) : 10000;
  double t0;
  Widget top = XtVaAppInitialize(&app, "Peer", NULL, 0, &argc, argv, NULL, NULL);
  if (mb <= 0) goto button_workload;
  {
    size_t n = (size_t)mb << 20;
    char *text = malloc(n + 1);
    srand(1);
    for (size_t i = 0; i < n; i++) text[i] = (i % 64 == 63) ? '\n' : 'a' + rand() % 26;
    memcpy(text + n - 20, "needle-at-the-end\n", 18);
    text[n] = 0;

    t0 = now();
    Widget tw = XtVaCreateManagedWidget("text", xmTextWidgetClass, top, XmNeditMode,
                                        XmMULTI_LINE_EDIT, XmNrows, 40, XmNcolumns, 80, NULL);
    XmTextSetString(tw, text);
    XtRealizeWidget(top);
    drain(top);
    printf("load+display %ldMB\t%.4f\n", mb, now() - t0);

    t0 = now();
    for (int i = 0; i < 10000; i++)
      XmTextInsert(tw, (XmTextPosition)(((size_t)rand() * 7919) % n), "x");
    drain(top);
    printf("10k random inserts\t%.4f\n", now() - t0);

    t0 = now();
    XmTextPosition pos;
    Boolean found = XmTextFindString(tw, 0, "needle-at-the-end", XmTEXT_FORWARD, &pos);
    printf("search to the end (found=%d)\t%.4f\n", found, now() - t0);

    t0 = now();
    XmTextPosition last = XmTextGetLastPosition(tw);
    for (int i = 0; i < 200; i++) XmTextSetTopCharacter(tw, last / 200 * i);
    drain(top);
    printf("200 jumps through the text\t%.4f\n", now() - t0);

    XtDestroyWidget(tw);
    drain(top);
  }
button_workload:;
  Widget shell2 =
      XtVaAppCreateShell("buttons", "Peer", topLevelShellWidgetClass, XtDisplay(top), NULL);
  t0 = now();
  Widget rc = XtVaCreateManagedWidget("rc", xmRowColumnWidgetClass, shell2, XmNnumColumns, 100,
                                      XmNpacking, XmPACK_COLUMN, NULL);
  for (int i = 0; i < buttons; i++)
    XtCreateManagedWidget("button", xmPushButtonWidgetClass, rc, NULL, 0);
  XtRealizeWidget(shell2);
  drain(shell2);
  printf("%dk buttons create+realize\t%.4f\n", buttons / 1000, now() - t0);
  return 0;
}
