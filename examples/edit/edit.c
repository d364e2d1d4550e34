/* SPDX-License-Identifier: MIT */
/* edit: a small text editor.  The file named on the command line is opened
   in an AsciiText with scrollbars below a File menu (Save, Insert File,
   Quit) and an Edit menu (Undo, Search).  The default key bindings edit it:
   Ctrl-S and Ctrl-R search and replace, Meta-I inserts a file, Ctrl-_
   undoes, and Ctrl-X Ctrl-S saves.  Quit asks
   through a Dialog before it drops changes that were not saved.

   Usage: edit FILE */
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/AsciiText.h>
#include <kiv/Dialog.h>
#include <kiv/Form.h>
#include <kiv/MenuButton.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeBSB.h>

#include <stdio.h>
#include <stdlib.h>

static Widget text;
static Widget quit_popup; /* the "Discard the changes?" question, made on first use */

static void Save(void) {
  if (KivAsciiSave(KivTextGetSource(text)))
    fprintf(stderr, "edit: saved\n");
  else
    fprintf(stderr, "edit: the file could not be written\n");
}

/* The save-file action, bound to Ctrl-X Ctrl-S. */
static void SaveFile(Widget w, XEvent *event, String *params, Cardinal *num_params) {
  (void)w, (void)event, (void)params, (void)num_params;
  Save();
}

static void SaveChosen(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  Save();
}

static void InsertFileChosen(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  XtCallActionProc(text, "insert-file", NULL, NULL, 0);
}

static void UndoChosen(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  XtCallActionProc(text, "undo", NULL, NULL, 0);
}

static void SearchChosen(Widget w, XtPointer client_data, XtPointer call_data) {
  String forward[] = {"forward"};
  (void)w, (void)client_data, (void)call_data;
  XtCallActionProc(text, "search", NULL, forward, 1);
}

static void Discard(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  exit(0);
}

static void Keep(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  XtPopdown(quit_popup);
}

static void QuitChosen(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)client_data, (void)call_data;
  if (!KivAsciiSourceChanged(KivTextGetSource(text))) exit(0);
  if (!quit_popup) {
    Widget top = XtParent(XtParent(text));
    quit_popup = XtVaCreatePopupShell("quitQuestion", transientShellWidgetClass, top,
                                      XtNtransientFor, top, NULL);
    Widget dialog = XtVaCreateManagedWidget("dialog", dialogWidgetClass, quit_popup, XtNlabel,
                                            "The text has changed.  Discard the changes?", NULL);
    KivDialogAddButton(dialog, "discard", Discard, NULL);
    KivDialogAddButton(dialog, "keep", Keep, NULL);
  }
  /* Beside the menu that asked. */
  Position x, y;
  XtTranslateCoords(XtParent(w), 0, 0, &x, &y);
  XtVaSetValues(quit_popup, XtNx, x, XtNy, y, NULL);
  XtPopup(quit_popup, XtGrabExclusive);
}

static XtActionsRec actions[] = {{"save-file", SaveFile}};

static void AddEntry(Widget menu, const char *name, const char *label, XtCallbackProc chosen) {
  Widget entry = XtVaCreateManagedWidget(name, smeBSBObjectClass, menu, XtNlabel, label, NULL);
  XtAddCallback(entry, XtNcallback, chosen, NULL);
}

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
  Widget form = XtVaCreateManagedWidget("form", formWidgetClass, top, NULL);
  Widget button = XtVaCreateManagedWidget(
      "file", menuButtonWidgetClass, form, XtNlabel, "File", XtNmenuName, "fileMenu", XtNleft,
      KivChainLeft, XtNright, KivChainLeft, XtNtop, KivChainTop, XtNbottom, KivChainTop, NULL);
  Widget menu = XtCreatePopupShell("fileMenu", simpleMenuWidgetClass, button, NULL, 0);
  AddEntry(menu, "save", "Save", SaveChosen);
  AddEntry(menu, "insertFile", "Insert File", InsertFileChosen);
  AddEntry(menu, "quit", "Quit", QuitChosen);
  Widget edit =
      XtVaCreateManagedWidget("edit", menuButtonWidgetClass, form, XtNlabel, "Edit", XtNmenuName,
                              "editMenu", XtNfromHoriz, button, XtNleft, KivChainLeft, XtNright,
                              KivChainLeft, XtNtop, KivChainTop, XtNbottom, KivChainTop, NULL);
  Widget edit_menu = XtCreatePopupShell("editMenu", simpleMenuWidgetClass, edit, NULL, 0);
  AddEntry(edit_menu, "undo", "Undo", UndoChosen);
  AddEntry(edit_menu, "search", "Search", SearchChosen);

  text = XtVaCreateManagedWidget("text", asciiTextWidgetClass, form, XtNtype, KivAsciiFile,
                                 XtNstring, argv[1], XtNeditType, KivEditModeEdit, XtNenableUndo,
                                 True, XtNscrollVertical, KivScrollWhenNeeded, XtNscrollHorizontal,
                                 KivScrollWhenNeeded, XtNwidth, 600, XtNheight, 400, XtNfromVert,
                                 button, XtNleft, KivChainLeft, XtNright, KivChainRight, XtNtop,
                                 KivChainTop, XtNbottom, KivChainBottom, NULL);
  XtOverrideTranslations(text, XtParseTranslationTable("Ctrl<Key>x,Ctrl<Key>s: save-file()"));
  XtRealizeWidget(top);
  XtAppMainLoop(app);
  return 0;
}
