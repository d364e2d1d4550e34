/* SPDX-License-Identifier: MIT */
/* Peer baseline for typing: Motif's XmText over the generated text of N MB
   (the generator of motif_text.c), 10,000 key events (lines of 63 letters
   and a Return) dispatched through its translations at the middle of the
   text, until the server has drawn them.
   Build: gcc -O2 -o motif_typing motif_typing.c -lXm -lXt -lX11 ; run under Xvfb.
   Prints: name, a tab, seconds. */
#include <X11/keysym.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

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
  Widget top = XtVaAppInitialize(&app, "Peer", NULL, 0, &argc, argv, NULL, NULL);
  size_t n = (size_t)mb << 20;
  char *text = malloc(n + 1);
  srand(1);
  for (size_t i = 0; i < n; i++) text[i] = (i % 64 == 63) ? '\n' : 'a' + rand() % 26;
  memcpy(text + n - 20, "needle-at-the-end\n", 18);
  text[n] = 0;
  Widget tw = XtVaCreateManagedWidget("text", xmTextWidgetClass, top, XmNeditMode,
                                      XmMULTI_LINE_EDIT, XmNrows, 40, XmNcolumns, 80, NULL);
  XmTextSetString(tw, text);
  XtRealizeWidget(top);
  XmTextSetInsertionPosition(tw, (XmTextPosition)(n / 2));
  XmTextShowPosition(tw, (XmTextPosition)(n / 2));
  drain(top);

  XKeyEvent key;
  memset(&key, 0, sizeof key);
  key.type = KeyPress;
  key.display = XtDisplay(tw);
  key.window = XtWindow(tw);
  key.root = DefaultRootWindow(key.display);
  key.same_screen = True;
  KeyCode letter = XKeysymToKeycode(key.display, XK_a);
  KeyCode newline = XKeysymToKeycode(key.display, XK_Return);
  double t0 = now();
  for (int i = 0; i < 10000; i++) {
    XEvent event;
    key.keycode = i % 64 == 63 ? newline : letter;
    key.time = (Time)(i + 1);
    event.xkey = key;
    XtDispatchEvent(&event);
  }
  drain(top);
  printf("typing 10k characters %ldMB\t%.4f\n", mb, now() - t0);
  return 0;
}
