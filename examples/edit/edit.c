/* SPDX-License-Identifier: MIT */
/* edit: a small text editor.  The file named on the command line is opened
   in an AsciiText with scrollbars; the default key bindings edit it, and
   Ctrl-X Ctrl-S writes it back through KivAsciiSave.

   Usage: edit FILE */
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/AsciiText.h>

#include <stdio.h>
#include <stdlib.h>

static Widget text;

/* The save-file action: writes the text to its file when it changed. */
static void SaveFile(Widget w, XEvent *event, String *params, Cardinal *num_params) {
  (void)w, (void)event, (void)params, (void)num_params;
  Widget source = KivTextGetSource(text);
  if (KivAsciiSave(source))
    fprintf(stderr, "edit: saved\n");
  else
    fprintf(stderr, "edit: the file could not be written\n");
}

static XtActionsRec actions[] = {{"save-file", SaveFile}};

int main(int argc, char **argv) {
  XtAppContext app;
  Widget top = XtOpenApplication(&app, "Edit", NULL, 0, &argc, argv, NULL,
                                 applicationShellWidgetClass, NULL, 0);
  if (argc != 2) {
    fprintf(stderr, "usage: edit FILE\n");
    return 2;
  }
  /* A file source needs the file: a new name starts as an empty file. */
  FILE *file = fopen(argv[1], "a");
  if (!file) {
    perror(argv[1]);
    return 1;
  }
  fclose(file);

  XtAppAddActions(app, actions, XtNumber(actions));
  text = XtVaCreateManagedWidget("text", asciiTextWidgetClass, top, XtNtype, KivAsciiFile,
                                 XtNstring, argv[1], XtNeditType, KivEditModeEdit,
                                 XtNscrollVertical, KivScrollWhenNeeded, XtNscrollHorizontal,
                                 KivScrollWhenNeeded, XtNwidth, 600, XtNheight, 400, NULL);
  XtOverrideTranslations(text, XtParseTranslationTable("Ctrl<Key>x,Ctrl<Key>s: save-file()"));
  XtRealizeWidget(top);
  XtAppMainLoop(app);
  return 0;
}
