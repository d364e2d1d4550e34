/* SPDX-License-Identifier: MIT */
/* edit: a small text editor.

   Usage: kiv-edit [toolkit options] FILE

   (The program is kiv-edit: plain "edit" names another program on many
   systems.)

   FILE is edited in an AsciiText with scrollbars, between a menu bar and a
   message line that tells what happened.  A name that does not exist yet
   starts an empty text; the first save creates the file.

   The keys are the text's modern set (Ctrl-C, Ctrl-V, Ctrl-Z ...) or, with
   "keyBindings" classic, its Emacs chords; the menus show those of the set
   chosen, which here are in brackets (modern, classic).
   File menu: Save (Ctrl-S, Ctrl-X Ctrl-S), Save As (Shift-Ctrl-S, Ctrl-X
   Ctrl-W; a Dialog asking for the name), Insert File (Ctrl-O, Meta-I; the
   text's popup), Quit (Ctrl-Q, Ctrl-X Ctrl-C; with unsaved changes a Dialog
   asks first).  The window manager's close button is Quit too.
   Edit menu: Undo, Redo, Cut, Copy, Paste (the CLIPBOARD), Search/Replace
   (Ctrl-F, Ctrl-S; the text's popup).  The menus stay up after a click.
   Wrap menu: three toggles, never, at the edge or between words.
   The message line starts with the line and column of the insertion point
   (from the text's position callback) and a mark while Insert has put the
   text in overwrite mode.

   What is typed is not lost.  A save that fails leaves the file as it was
   (the message line says why) and the text unsaved.  A file that changed on
   disk since it was read or saved (written by another program or another
   kiv-edit, replaced, or swapped for a symbolic link) is written over only
   when the user says so in a Dialog.  SIGTERM, SIGHUP and a lost X
   connection leave the unsaved text in a new file beside FILE (FILE.save,
   else FILE.save.1 ...), or in $TMPDIR when the directory takes no new
   file, and standard error says where.  An X protocol error (often another
   client's doing) is reported on standard error and editing goes on.

   Every label, size, font, the wrap mode and the key bindings are resources
   (Edit.ad, installed as the app-defaults file "Edit"), and the standard
   toolkit options (-geometry, -fn, -title, -name, -xrm ...) work. */
#define _DEFAULT_SOURCE
#define _POSIX_C_SOURCE 200809L
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/AsciiText.h>
#include <kiv/Box.h>
#include <kiv/Dialog.h>
#include <kiv/Label.h>
#include <kiv/MenuButton.h>
#include <kiv/Paned.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeBSB.h>
#include <kiv/Toggle.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EditFallback.h"
#include "ExampleLocale.h"
#include "XErrors.h"

/* The file as it was read or last written: the name itself (a symbolic
   link is not its target) and the file it leads to. */
typedef struct {
  Boolean exists;
  dev_t name_device, device;
  ino_t name_inode, inode;
  off_t size;
  struct timespec modified;
} OnDisk;

/* The wrap modes in the order of KivTextWrapMode, as the Wrap menu's
   toggles are named. */
static const char *const wrap_names[] = {"never", "line", "word"};
#define WRAP_MODES 3

static struct {
  XtAppContext app;
  Widget top, text, message;
  Widget wrap_button, wrap_menu, wrap_toggles[WRAP_MODES];
  Time wrap_opened_at;                 /* the press that popped the Wrap menu up */
  Widget save_as, save_as_dialog;      /* made on first use */
  Widget quit_question;                /* made on first use */
  Widget changed_question;             /* made on first use */
  Boolean quit_after_save;             /* the save it asks about ends the program */
  Widget search_popup;                 /* the text's own popups, once it made them */
  char *file_name;                     /* XtMalloc'd */
  OnDisk on_disk;                      /* what file_name was when read or written */
  Boolean title_given;                 /* the user set the title: it stays */
  KivTextScrollMode scroll_horizontal; /* used while lines do not wrap */
  KivTextPosition length_before_insert;
  Atom wm_protocols, wm_delete_window;
} ed;

/* ---- the message line ---- */

/* The line and column of the insertion point, the overwrite mark, then the
   last message.  The words are resources. */
typedef struct {
  String line, column, overwrite;
} Words;
static Words words;
static char position[256];
static char said[1024];

static XtResource word_resources[] = {
    {"lineWord", "LineWord", XtRString, sizeof(String), XtOffsetOf(Words, line), XtRString, "Line"},
    {"columnWord", "ColumnWord", XtRString, sizeof(String), XtOffsetOf(Words, column), XtRString,
     "column"},
    {"overwriteMark", "OverwriteMark", XtRString, sizeof(String), XtOffsetOf(Words, overwrite),
     XtRString, "Overwrite"},
};

static void ShowMessageLine(void) {
  char line[sizeof position + sizeof said + 4];
  snprintf(line, sizeof line, "%s%s%s", position, said[0] ? "    " : "", said);
  XtVaSetValues(ed.message, XtNlabel, line, NULL);
}

static void Say(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(said, sizeof said, format, args);
  va_end(args);
  ShowMessageLine();
}

/* Columns are shown from 1, as lines are. */
static void ShowPosition(int line, int column, Boolean overwrite) {
  snprintf(position, sizeof position, "%s %d, %s %d%s%s", words.line, line, words.column,
           column + 1, overwrite ? "  " : "", overwrite ? words.overwrite : "");
}

static void PositionMoved(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data;
  const KivTextPositionInfo *info = (const KivTextPositionInfo *)call_data;
  ShowPosition(info->line_number, info->column_number, info->overwrite_mode);
  ShowMessageLine();
}

static void SayNotWritten(const char *name, int error) {
  Say("Could not write %s: %s", name, error ? strerror(error) : "unknown error");
}

/* ---- the file ---- */

static Widget Source(void) { return KivTextGetSource(ed.text); }

static KivTextPosition TextLength(void) {
  return KivTextSourceScan(Source(), 0, KivScanAll, KivScanRight, 1, True);
}

static void ShowName(void) {
  if (ed.title_given) return;
  ExampleSetTitle(ed.top, ed.file_name);
}

/* Whether name can be opened as a text: a regular file that can be read, or
   nothing yet (*is_new).  Otherwise *why tells the reason. */
static Boolean Editable(const char *name, Boolean *is_new, const char **why) {
  struct stat st;
  *is_new = False;
  if (stat(name, &st) != 0) {
    if (errno == ENOENT) {
      *is_new = True;
      return True;
    }
    *why = strerror(errno);
    return False;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    return False;
  }
  int fd = open(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    *why = strerror(errno);
    return False;
  }
  close(fd);
  return True;
}

static OnDisk Look(const char *name) {
  OnDisk seen;
  memset(&seen, 0, sizeof seen);
  struct stat link, file;
  if (lstat(name, &link) != 0) return seen;
  seen.exists = True;
  seen.name_device = link.st_dev;
  seen.name_inode = link.st_ino;
  if (stat(name, &file) == 0) {
    seen.device = file.st_dev;
    seen.inode = file.st_ino;
    seen.size = file.st_size;
    seen.modified = file.st_mtim;
  }
  return seen;
}

static Boolean SameOnDisk(const OnDisk *a, const OnDisk *b) {
  if (a->exists != b->exists) return False;
  return !a->exists ||
         (a->name_device == b->name_device && a->name_inode == b->name_inode &&
          a->device == b->device && a->inode == b->inode && a->size == b->size &&
          a->modified.tv_sec == b->modified.tv_sec && a->modified.tv_nsec == b->modified.tv_nsec);
}

/* Whether something else wrote, replaced, created or removed the file since
   it was read or written here. */
static Boolean ChangedOnDisk(void) {
  OnDisk now = Look(ed.file_name);
  return !SameOnDisk(&now, &ed.on_disk);
}

/* Whether the text differs from what was last loaded or saved: undoing back
   to the saved text makes it unchanged again. */
static Boolean Unsaved(void) {
  Boolean changed = False;
  XtVaGetValues(Source(), XtNsourceChanged, &changed, NULL);
  return changed;
}

/* Writes the text to its file; the message line tells how it went. */
static Boolean WriteFile(void) {
  Widget source = Source();
  errno = 0;
  if (!(KivAsciiSourceChanged(source) ? KivAsciiSave(source)
                                      : KivAsciiSaveAsFile(source, ed.file_name))) {
    SayNotWritten(ed.file_name, errno);
    return False;
  }
  ed.on_disk = Look(ed.file_name);
  Say("Saved %s", ed.file_name);
  return True;
}

/* After a Save As: the text goes on as the text of the new file, where it
   was on the screen. */
static void EditFile(const char *name) {
  KivTextPosition insertion = KivTextGetInsertionPoint(ed.text);
  KivTextPosition top = KivTextTopPosition(ed.text);
  XtFree(ed.file_name);
  ed.file_name = XtNewString(name);
  XtVaSetValues(ed.text, XtNstring, ed.file_name, NULL);
  XtVaSetValues(ed.text, XtNdisplayPosition, top, XtNinsertPosition, insertion, NULL);
  /* The source took the same text anew; what is saved is what it holds. */
  if (KivAsciiSourceChanged(Source())) KivAsciiSave(Source());
  ed.on_disk = Look(ed.file_name);
  ShowName();
}

/* ---- popups of the editor ---- */

/* Places the popup over the middle of the main window, on the screen. */
static void PlaceOverMain(Widget popup) {
  if (!XtIsRealized(popup)) XtRealizeWidget(popup);
  Dimension width, height, border, top_width, top_height;
  XtVaGetValues(popup, XtNwidth, &width, XtNheight, &height, XtNborderWidth, &border, NULL);
  XtVaGetValues(ed.top, XtNwidth, &top_width, XtNheight, &top_height, NULL);
  Position x, y;
  XtTranslateCoords(ed.top, ((int)top_width - width) / 2, ((int)top_height - height) / 2, &x, &y);
  Screen *screen = XtScreen(popup);
  int right = WidthOfScreen(screen) - width - 2 * border;
  int bottom = HeightOfScreen(screen) - height - 2 * border;
  if (x > right) x = (Position)right;
  if (y > bottom) y = (Position)bottom;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  XtVaSetValues(popup, XtNx, x, XtNy, y, NULL);
}

/* The window manager's close button: WM_DELETE_WINDOW. */
static void TakeDeleteWindow(Widget shell) {
  static XtTranslations protocols;
  if (!protocols) protocols = XtParseTranslationTable("<Message>WM_PROTOCOLS: edit-wm-protocols()");
  XtOverrideTranslations(shell, protocols);
  XSetWMProtocols(XtDisplay(shell), XtWindow(shell), &ed.wm_delete_window, 1);
}

static Widget MakeDialogShell(const char *name, Widget *dialog) {
  Widget shell = XtVaCreatePopupShell(name, transientShellWidgetClass, ed.top, XtNtransientFor,
                                      ed.top, XtNallowShellResize, True, NULL);
  *dialog = XtCreateManagedWidget("dialog", dialogWidgetClass, shell, NULL, 0);
  return shell;
}

/* ---- Save ---- */

static void OverwriteChosen(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  XtPopdown(ed.changed_question);
  if (WriteFile() && ed.quit_after_save) exit(0);
}

static void KeepEditing(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  XtPopdown(ed.changed_question);
  Say("Not saved: %s has changed on disk", ed.file_name);
}

static void AskBeforeOverwriting(Boolean then_quit) {
  ed.quit_after_save = then_quit;
  if (!ed.changed_question) {
    Widget dialog;
    ed.changed_question = MakeDialogShell("changedQuestion", &dialog);
    KivDialogAddButton(dialog, "overwrite", OverwriteChosen, NULL);
    KivDialogAddButton(dialog, "cancel", KeepEditing, NULL);
    XtRealizeWidget(ed.changed_question);
    TakeDeleteWindow(ed.changed_question);
  }
  Say("%s has changed on disk since it was read", ed.file_name);
  PlaceOverMain(ed.changed_question);
  XtPopup(ed.changed_question, XtGrabExclusive);
}

/* Saves to the file being edited; a new file is created even when nothing
   was typed.  A file changed on disk is written over only when the user
   says so.  With then_quit the program ends once the text is saved. */
static void Save(Boolean then_quit) {
  if (!Unsaved() && access(ed.file_name, F_OK) == 0) {
    Say("No changes to save to %s", ed.file_name);
    if (then_quit) exit(0);
    return;
  }
  if (ChangedOnDisk())
    AskBeforeOverwriting(then_quit);
  else if (WriteFile() && then_quit)
    exit(0);
}

/* ---- Save As ---- */

static void SaveAsCancelled(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  XtPopdown(ed.save_as);
}

/* Writes the text to the name typed; on success editing goes on there, on
   failure the dialog stays up and the message line tells why. */
static void SaveAsConfirmed(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  String typed = KivDialogGetValueString(ed.save_as_dialog);
  if (!typed || !*typed) {
    Say("Save As: no file name given");
    return;
  }
  char *name = XtNewString(typed);
  struct stat st;
  errno = 0;
  if (stat(name, &st) == 0 && !S_ISREG(st.st_mode))
    Say("Could not write %s: not a regular file", name);
  else if (!KivAsciiSaveAsFile(Source(), name))
    SayNotWritten(name, errno);
  else {
    XtPopdown(ed.save_as);
    /* The text goes on from the new file only if it can be read back. */
    Boolean is_new;
    const char *why;
    if (Editable(name, &is_new, &why) && !is_new) {
      EditFile(name);
      Say("Saved %s", name);
    } else {
      Say("Saved a copy as %s; still editing %s", name, ed.file_name);
    }
  }
  XtFree(name);
}

static void SaveAsReturn(Widget w, XEvent *event, String *params, Cardinal *num_params) {
  (void)event, (void)params, (void)num_params;
  SaveAsConfirmed(w, NULL, NULL);
}

static void SaveAs(void) {
  if (!ed.save_as) {
    ed.save_as = MakeDialogShell("saveAs", &ed.save_as_dialog);
    XtVaSetValues(ed.save_as_dialog, XtNvalue, "", NULL);
    KivDialogAddButton(ed.save_as_dialog, "save", SaveAsConfirmed, NULL);
    KivDialogAddButton(ed.save_as_dialog, "cancel", SaveAsCancelled, NULL);
    Widget value = XtNameToWidget(ed.save_as_dialog, "value");
    XtOverrideTranslations(value, XtParseTranslationTable("<Key>Return: edit-save-as-return()"));
    /* Keys typed anywhere in the dialog go to the name. */
    XtSetKeyboardFocus(ed.save_as, value);
    XtRealizeWidget(ed.save_as);
    TakeDeleteWindow(ed.save_as);
  }
  XtVaSetValues(ed.save_as_dialog, XtNvalue, ed.file_name, NULL);
  XtVaSetValues(XtNameToWidget(ed.save_as_dialog, "value"), XtNinsertPosition,
                (int)strlen(ed.file_name), NULL);
  PlaceOverMain(ed.save_as);
  XtPopup(ed.save_as, XtGrabExclusive);
}

/* ---- Quit ---- */

static void QuitDiscard(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  exit(0);
}

static void QuitSave(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  XtPopdown(ed.quit_question);
  Save(True); /* if it stays, the message line says why */
}

static void QuitCancelled(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  XtPopdown(ed.quit_question);
}

static void Quit(void) {
  if (!Unsaved()) exit(0);
  if (!ed.quit_question) {
    Widget dialog;
    ed.quit_question = MakeDialogShell("quitQuestion", &dialog);
    KivDialogAddButton(dialog, "discard", QuitDiscard, NULL);
    KivDialogAddButton(dialog, "save", QuitSave, NULL);
    KivDialogAddButton(dialog, "cancel", QuitCancelled, NULL);
    XtRealizeWidget(ed.quit_question);
    TakeDeleteWindow(ed.quit_question);
  }
  PlaceOverMain(ed.quit_question);
  XtPopup(ed.quit_question, XtGrabExclusive);
}

static void WMProtocols(Widget w, XEvent *event, String *params, Cardinal *num_params) {
  (void)params, (void)num_params;
  if (event->type != ClientMessage || event->xclient.message_type != ed.wm_protocols ||
      (Atom)event->xclient.data.l[0] != ed.wm_delete_window)
    return;
  if (w == ed.top)
    Quit();
  else if (w == ed.save_as)
    SaveAsCancelled(w, NULL, NULL);
  else if (w == ed.quit_question)
    QuitCancelled(w, NULL, NULL);
  else if (w == ed.changed_question)
    KeepEditing(w, NULL, NULL);
}

/* ---- the text's popups ---- */

/* An event at the middle of the text, where the text's popups centre. */
static XEvent *AtText(XEvent *event) {
  Dimension width, height;
  XtVaGetValues(ed.text, XtNwidth, &width, XtNheight, &height, NULL);
  Position x, y;
  XtTranslateCoords(ed.text, (Position)(width / 2), (Position)(height / 2), &x, &y);
  memset(event, 0, sizeof *event);
  event->xbutton.type = ButtonRelease;
  event->xbutton.display = XtDisplay(ed.text);
  event->xbutton.window = XtWindow(ed.text);
  event->xbutton.x_root = x;
  event->xbutton.y_root = y;
  return event;
}

static void InsertFile(void) {
  XEvent event;
  XtCallActionProc(ed.text, "insert-file", AtText(&event), NULL, 0);
}

static void InsertPoppedUp(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  ed.length_before_insert = TextLength();
}

/* The insert-file popup goes down after an insertion or a cancel. */
static void InsertPoppedDown(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)client_data, (void)call_data;
  KivTextPosition added = TextLength() - ed.length_before_insert;
  if (added <= 0) return;
  String name = NULL;
  Widget field = XtNameToWidget(w, "form.text");
  if (field) XtVaGetValues(field, XtNstring, &name, NULL);
  Say("Inserted %s (%ld characters)", name ? name : "a file", (long)added);
}

/* The text makes its popups on first use, whichever way it is asked; the
   editor follows them from their creation. */
static void WidgetCreated(Widget hooks, XtPointer client_data, XtPointer call_data) {
  (void)hooks, (void)client_data;
  Widget w = ((XtCreateHookData)call_data)->widget;
  if (!ed.text || XtParent(w) != ed.text || !XtIsShell(w)) return;
  if (strcmp(XtName(w), "insertFile") == 0) {
    XtAddCallback(w, XtNpopupCallback, InsertPoppedUp, NULL);
    XtAddCallback(w, XtNpopdownCallback, InsertPoppedDown, NULL);
  } else if (strcmp(XtName(w), "search") == 0) {
    ed.search_popup = w;
  }
}

static Boolean SetsLabel(XtChangeHookData change) {
  XtChangeHookSetValuesData values = (XtChangeHookSetValuesData)change->event_data;
  for (Cardinal i = 0; values && i < values->num_args; ++i)
    if (strcmp(values->args[i].name, XtNlabel) == 0) return True;
  return False;
}

/* What the search popup says besides its hint (not found, a refused
   replacement) is told on the message line too.  Only a new label is a
   message: while the popup is made, its labels' other resources are set
   when they still show their own names. */
static void WidgetChanged(Widget hooks, XtPointer client_data, XtPointer call_data) {
  (void)hooks, (void)client_data;
  XtChangeHookData change = (XtChangeHookData)call_data;
  Widget w = change->widget;
  if (!ed.search_popup || strcmp(change->type, XtHsetValues) != 0 ||
      strcmp(XtName(w), "label1") != 0 || XtParent(XtParent(w)) != ed.search_popup ||
      !SetsLabel(change))
    return;
  String label = NULL;
  XtVaGetValues(w, XtNlabel, &label, NULL);
  if (label && *label && strcmp(label, "Use <Tab> to change fields.") != 0) Say("%s", label);
}

static void Search(void) {
  XEvent event;
  String forward[] = {"forward"};
  XtCallActionProc(ed.text, "search", AtText(&event), forward, 1);
}

/* ---- the Wrap menu ---- */

/* The menu is a shell of toggles that the Wrap button pops up like a menu.
   Pressed, dragged onto a toggle and released there, the toggle chooses.
   Clicked (released over the button), the menu stays up and takes the
   pointer: the next click on a toggle chooses, anywhere else closes it. */

static void SetWrap(KivTextWrapMode mode) {
  KivTextScrollMode horizontal = mode == KivWrapNever ? ed.scroll_horizontal : KivScrollNever;
  XtVaSetValues(ed.text, XtNwrap, mode, XtNscrollHorizontal, horizontal, NULL);
}

static void PopdownWrapMenu(void) {
  XtUngrabPointer(ed.wrap_menu, CurrentTime);
  XtPopdown(ed.wrap_menu);
}

static void WrapMenuShown(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)client_data, (void)call_data;
  ed.wrap_opened_at = XtLastTimestampProcessed(XtDisplay(ed.top));
  KivTextWrapMode mode = KivWrapNever;
  XtVaGetValues(ed.text, XtNwrap, &mode, NULL);
  if ((int)mode >= 0 && (int)mode < WRAP_MODES)
    XtVaSetValues(ed.wrap_toggles[mode], XtNstate, True, NULL);
}

static void WrapChosen(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w;
  if (!call_data) return; /* a sibling turned off */
  KivTextWrapMode mode = (KivTextWrapMode)(intptr_t)client_data;
  PopdownWrapMenu();
  SetWrap(mode);
  String label = NULL;
  XtVaGetValues(ed.wrap_toggles[mode], XtNlabel, &label, NULL);
  Say("Wrap: %s", label ? label : wrap_names[mode]);
}

static Boolean OverWidget(Widget w, int x_root, int y_root) {
  Position x, y;
  Dimension width, height;
  XtTranslateCoords(w, 0, 0, &x, &y);
  XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, NULL);
  return x_root >= x && x_root < x + width && y_root >= y && y_root < y + height;
}

static Boolean OnToggle(const XButtonEvent *event) {
  for (int mode = 0; mode < WRAP_MODES; ++mode)
    if (OverWidget(ed.wrap_toggles[mode], event->x_root, event->y_root)) return True;
  return False;
}

/* While the menu is up the Intrinsics give it every press and release as
   well, after the widget under the pointer has had it: the press that
   opened it, and those on the toggles, which are theirs.  Any other press
   closes the menu. */
static void WrapMenuPress(Widget w, XEvent *event, String *params, Cardinal *num_params) {
  (void)w, (void)params, (void)num_params;
  if (event->type != ButtonPress || event->xbutton.time == ed.wrap_opened_at ||
      OverWidget(ed.wrap_menu, event->xbutton.x_root, event->xbutton.y_root))
    return;
  PopdownWrapMenu();
}

/* A release over the Wrap button ends the click that opened the menu: it
   stays up and takes the pointer.  A release on a toggle chose it; any other
   closes the menu. */
static void WrapMenuRelease(Widget w, XEvent *event, String *params, Cardinal *num_params) {
  (void)w, (void)params, (void)num_params;
  if (event->type != ButtonRelease || OnToggle(&event->xbutton)) return;
  if (OverWidget(ed.wrap_button, event->xbutton.x_root, event->xbutton.y_root)) {
    XtGrabPointer(ed.wrap_menu, True,
                  ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask,
                  GrabModeAsync, GrabModeAsync, None, None, event->xbutton.time);
    return;
  }
  PopdownWrapMenu();
}

static void MakeWrapMenu(Widget menu_bar) {
  ed.wrap_button = XtVaCreateManagedWidget("wrap", menuButtonWidgetClass, menu_bar, XtNmenuName,
                                           "wrapMenu", NULL);
  ed.wrap_menu = XtCreatePopupShell("wrapMenu", overrideShellWidgetClass, ed.wrap_button, NULL, 0);
  Widget choices = XtCreateManagedWidget("choices", boxWidgetClass, ed.wrap_menu, NULL, 0);
  XtOverrideTranslations(ed.wrap_menu,
                         XtParseTranslationTable("<BtnDown>: edit-wrap-menu-press()\n"
                                                 "<BtnUp>: edit-wrap-menu-release()"));
  /* A release on a toggle chooses it, whether the press was there or on the
     Wrap button; a chosen toggle is never turned off.  The toggles select
     the press too, or it would go past them to the menu. */
  XtTranslations choose = XtParseTranslationTable(
      "<EnterWindow>: highlight(Always)\n<LeaveWindow>: unhighlight()\n"
      "<BtnDown>: highlight(Always)\n<BtnUp>: set() notify()");
  for (int mode = 0; mode < WRAP_MODES; ++mode) {
    Widget toggle = XtVaCreateManagedWidget(wrap_names[mode], toggleWidgetClass, choices,
                                            XtNradioGroup, mode ? ed.wrap_toggles[0] : NULL,
                                            XtNradioData, (XtPointer)(intptr_t)(mode + 1), NULL);
    XtVaSetValues(toggle, XtNtranslations, choose, NULL);
    XtAddCallback(toggle, XtNcallback, WrapChosen, (XtPointer)(intptr_t)mode);
    ed.wrap_toggles[mode] = toggle;
  }
  XtAddCallback(ed.wrap_menu, XtNpopupCallback, WrapMenuShown, NULL);
}

/* ---- menus and actions ---- */

static void SaveChosen(Widget w, XtPointer c, XtPointer d) {
  (void)w, (void)c, (void)d, Save(False);
}
static void SaveAsChosen(Widget w, XtPointer c, XtPointer d) {
  (void)w, (void)c, (void)d, SaveAs();
}
static void InsertChosen(Widget w, XtPointer c, XtPointer d) {
  (void)w, (void)c, (void)d, InsertFile();
}
static void QuitChosen(Widget w, XtPointer c, XtPointer d) { (void)w, (void)c, (void)d, Quit(); }
/* Undo, Redo, Cut, Copy and Paste are the text's actions, named by the
   entry's client data. */
static void TextActionChosen(Widget w, XtPointer action, XtPointer d) {
  (void)w, (void)d;
  XtCallActionProc(ed.text, (const char *)action, NULL, NULL, 0);
}
static void SearchChosen(Widget w, XtPointer c, XtPointer d) {
  (void)w, (void)c, (void)d, Search();
}

static void SaveAction(Widget w, XEvent *e, String *p, Cardinal *n) {
  (void)w, (void)e, (void)p, (void)n, Save(False);
}
static void SaveAsAction(Widget w, XEvent *e, String *p, Cardinal *n) {
  (void)w, (void)e, (void)p, (void)n, SaveAs();
}
static void InsertFileAction(Widget w, XEvent *e, String *p, Cardinal *n) {
  (void)w, (void)e, (void)p, (void)n, InsertFile();
}
static void QuitAction(Widget w, XEvent *e, String *p, Cardinal *n) {
  (void)w, (void)e, (void)p, (void)n, Quit();
}

static XtActionsRec actions[] = {
    {"edit-save", SaveAction},
    {"edit-save-as", SaveAsAction},
    {"edit-save-as-return", SaveAsReturn},
    {"edit-insert-file", InsertFileAction},
    {"edit-quit", QuitAction},
    {"edit-wm-protocols", WMProtocols},
    {"edit-wrap-menu-press", WrapMenuPress},
    {"edit-wrap-menu-release", WrapMenuRelease},
};

static void AddEntry(Widget menu, const char *name, XtCallbackProc chosen, const char *data) {
  Widget entry = XtCreateManagedWidget(name, smeBSBObjectClass, menu, NULL, 0);
  XtAddCallback(entry, XtNcallback, chosen, (XtPointer)data);
}

/* ---- the keys of the set chosen ---- */

/* The program's own keys in each set ("modernBindings", "classicBindings"),
   and an entry's keys as its menu shows them ("modernShortcut",
   "classicShortcut"). */
typedef struct {
  XtTranslations modern, classic;
} Bindings;

static XtResource binding_resources[] = {
    {"modernBindings", "Bindings", XtRTranslationTable, sizeof(XtTranslations),
     XtOffsetOf(Bindings, modern), XtRTranslationTable, NULL},
    {"classicBindings", "Bindings", XtRTranslationTable, sizeof(XtTranslations),
     XtOffsetOf(Bindings, classic), XtRTranslationTable, NULL},
};

typedef struct {
  String modern, classic;
} Shortcut;

static XtResource shortcut_resources[] = {
    {"modernShortcut", "Shortcut", XtRString, sizeof(String), XtOffsetOf(Shortcut, modern),
     XtRString, NULL},
    {"classicShortcut", "Shortcut", XtRString, sizeof(String), XtOffsetOf(Shortcut, classic),
     XtRString, NULL},
};

/* Each entry of the menu shows its keys in the chosen set, in a column of
   their own after the labels. */
static void ShowShortcuts(Widget menu, Boolean modern) {
  WidgetList children = NULL;
  Cardinal count = 0;
  XtVaGetValues(menu, XtNchildren, &children, XtNnumChildren, &count, NULL);
  size_t widest = 0;
  for (Cardinal i = 0; i < count; ++i) {
    String label = NULL;
    XtVaGetValues(children[i], XtNlabel, &label, NULL);
    if (label && strlen(label) > widest) widest = strlen(label);
  }
  for (Cardinal i = 0; i < count; ++i) {
    Shortcut keys = {NULL, NULL};
    XtGetSubresources(menu, &keys, XtName(children[i]), "SmeBSB", shortcut_resources,
                      XtNumber(shortcut_resources), NULL, 0);
    const char *shortcut = modern ? keys.modern : keys.classic;
    String label = NULL;
    XtVaGetValues(children[i], XtNlabel, &label, NULL);
    if (!shortcut || !label) continue;
    char shown[256];
    snprintf(shown, sizeof shown, "%-*s  %s", (int)widest, label, shortcut);
    XtVaSetValues(children[i], XtNlabel, shown, NULL);
  }
}

/* The program's keys go over the text's, in the set the text uses. */
static void UseKeys(Widget file_menu, Widget edit_menu) {
  KivTextKeyBindings set = KivKeyBindingsClassic;
  XtVaGetValues(ed.text, XtNkeyBindings, &set, NULL);
  const Boolean modern = set == KivKeyBindingsModern;
  Bindings bindings = {NULL, NULL};
  XtGetApplicationResources(ed.top, &bindings, binding_resources, XtNumber(binding_resources), NULL,
                            0);
  XtTranslations own = modern ? bindings.modern : bindings.classic;
  if (own) XtOverrideTranslations(ed.text, own);
  ShowShortcuts(file_menu, modern);
  ShowShortcuts(edit_menu, modern);
}

static Widget MakeMenu(Widget menu_bar, const char *name, const char *menu_name) {
  Widget button =
      XtVaCreateManagedWidget(name, menuButtonWidgetClass, menu_bar, XtNmenuName, menu_name, NULL);
  return XtCreatePopupShell(menu_name, simpleMenuWidgetClass, button, NULL, 0);
}

/* The text's settings that decide its horizontal scrollbar, as the
   resources give them. */
typedef struct {
  KivTextWrapMode wrap;
  KivTextScrollMode scroll_horizontal;
} TextSettings;

static XtResource text_settings[] = {
    {XtNwrap, XtCWrap, XtRWrapMode, sizeof(KivTextWrapMode), XtOffsetOf(TextSettings, wrap),
     XtRImmediate, (XtPointer)KivWrapNever},
    {XtNscrollHorizontal, XtCScroll, XtRScrollMode, sizeof(KivTextScrollMode),
     XtOffsetOf(TextSettings, scroll_horizontal), XtRImmediate, (XtPointer)KivScrollNever},
};

static XtResource title_resource[] = {
    {XtNtitle, XtCTitle, XtRString, sizeof(String), 0, XtRString, NULL},
};

/* ---- the emergency copy ---- */

/* Writes the whole text to fd; False on a failed write (errno tells why). */
static Boolean WriteText(int fd) {
  Widget source = Source();
  KivTextPosition at = 0;
  for (;;) {
    KivTextBlock block;
    KivTextPosition next = KivTextSourceRead(source, at, &block, INT_MAX);
    if (block.length <= 0) return True;
    const char *bytes = block.ptr;
    size_t left = (size_t)block.length;
    while (left > 0) {
      ssize_t n = write(fd, bytes, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return False;
      bytes += n;
      left -= (size_t)n;
    }
    at = next;
  }
}

/* A new file beside the file being edited: FILE.save, else FILE.save.1 to
   FILE.save.99.  Never one that is there already, nor through a link. */
static int CreateBeside(char *path, size_t size) {
  for (int n = 0; n < 100; ++n) {
    int length = n ? snprintf(path, size, "%s.save.%d", ed.file_name, n)
                   : snprintf(path, size, "%s.save", ed.file_name);
    if (length < 0 || (size_t)length >= size) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

/* A new file in $TMPDIR (else /tmp) named after the file, with a suffix no
   other user can guess (mkstemp: created exclusively, for the owner only). */
static int CreateInTemporaryDirectory(char *path, size_t size) {
  const char *dir = getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  const char *base = strrchr(ed.file_name, '/');
  base = base ? base + 1 : ed.file_name;
  int length = snprintf(path, size, "%s/%s.save.XXXXXX", dir, base);
  if (length < 0 || (size_t)length >= size) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return mkstemp(path);
}

/* Before the program ends unasked: writes the text, when it has unsaved
   changes, to a new file beside the file or else in the temporary
   directory, and says where (or why not) on standard error.  False when
   nothing was unsaved. */
static Boolean LeaveEmergencyCopy(const char *why) {
  if (!ed.text || !Unsaved()) return False;
  int (*const create[])(char *, size_t) = {CreateBeside, CreateInTemporaryDirectory};
  char path[PATH_MAX + 32];
  int error = 0;
  for (size_t i = 0; i < sizeof create / sizeof create[0]; ++i) {
    int fd = create[i](path, sizeof path);
    if (fd < 0) {
      error = errno;
      continue;
    }
    Boolean written = WriteText(fd) && fsync(fd) == 0;
    if (!written) error = errno;
    if (close(fd) != 0 && written) written = False, error = errno;
    if (written) {
      fprintf(stderr, "kiv-edit: %s; the unsaved text of %s is in %s\n", why, ed.file_name, path);
      return True;
    }
    unlink(path);
  }
  fprintf(stderr, "kiv-edit: %s; the unsaved text of %s could not be kept: %s\n", why, ed.file_name,
          strerror(error));
  return True;
}

/* SIGTERM and SIGHUP.  The handler only passes the signal on, through a
   pipe the main loop watches: the copy is written there, where the text is
   never in the middle of a change and any function may be called.  Should
   the loop not answer within kAnswerSeconds (stuck waiting for the X
   server), the signal ends the program as it would have without a copy.
   Further signals wait for the first one's copy. */
enum { kAnswerSeconds = 10 };
static int signal_pipe[2] = {-1, -1};
static volatile sig_atomic_t ending_signal;

/* SIGALRM: the signal caught ends the program now (an alarm from elsewhere
   ends it as it always did). */
static void EndAtOnce(int number) {
  int ending = ending_signal ? ending_signal : number;
  signal(ending, SIG_DFL);
  raise(ending);
}

static void PassSignalOn(int number) {
  if (ending_signal) return;
  ending_signal = number;
  int saved = errno;
  unsigned char byte = (unsigned char)number;
  ssize_t written = write(signal_pipe[1], &byte, 1); /* only the first one: it has room */
  (void)written;
  alarm(kAnswerSeconds);
  errno = saved;
}

static void SignalArrived(XtPointer client_data, int *fd, XtInputId *id) {
  (void)client_data, (void)id;
  unsigned char byte;
  if (read(*fd, &byte, 1) != 1) return;
  alarm(0);
  LeaveEmergencyCopy(strsignal(ending_signal));
  signal(ending_signal, SIG_DFL);
  raise(ending_signal);
}

static void CatchEndingSignals(void) {
  if (pipe(signal_pipe) != 0) {
    fprintf(stderr, "kiv-edit: no emergency copy on a signal: %s\n", strerror(errno));
    return;
  }
  for (int i = 0; i < 2; ++i) fcntl(signal_pipe[i], F_SETFD, FD_CLOEXEC);
  fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
  XtAppAddInput(ed.app, signal_pipe[0], (XtPointer)XtInputReadMask, SignalArrived, NULL);
  struct sigaction action;
  memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = EndAtOnce;
  sigaction(SIGALRM, &action, NULL);
  const int caught[] = {SIGTERM, SIGHUP};
  for (size_t i = 0; i < sizeof caught / sizeof caught[0]; ++i) {
    struct sigaction previous;
    /* A signal ignored from the start (nohup) stays ignored. */
    if (sigaction(caught[i], NULL, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    action.sa_handler = PassSignalOn;
    sigaction(caught[i], &action, NULL);
  }
}

/* The connection is gone: Xlib calls this outside any change of the text,
   and the program must end here. */
static int ConnectionLost(Display *dpy) {
  (void)dpy;
  const char *why = "the connection to the X server was lost";
  if (!LeaveEmergencyCopy(why)) fprintf(stderr, "kiv-edit: %s\n", why);
  exit(1);
}

static XtErrorMsgHandler previous_warning;

/* Passes on every warning but the source's "Cannot open file" of a new file. */
static void QuietMissingFile(String name, String type, String class_name, String text,
                             String *params, Cardinal *num_params) {
  if (strcmp(name, "openError") == 0) return;
  previous_warning(name, type, class_name, text, params, num_params);
}

static void Usage(void) { fprintf(stderr, "usage: kiv-edit [toolkit options] FILE\n"); }

int main(int argc, char **argv) {
  ExampleUseLocale();
  ed.top = XtOpenApplication(&ed.app, "Edit", NULL, 0, &argc, argv, fallback_resources,
                             applicationShellWidgetClass, NULL, 0);
  ExampleLocaleResources(ed.top);
  /* Another client's doing must not end it; a lost connection leaves a copy. */
  ReportXErrors("kiv-edit");
  XSetIOErrorHandler(ConnectionLost);
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "--") == 0) first = 2;
  if (argc - first != 1) {
    Usage();
    return 2;
  }
  const char *name = argv[first];
  if (first == 1 && name[0] == '-') {
    fprintf(stderr, "kiv-edit: unknown option %s\n", name);
    Usage();
    return 2;
  }
  Boolean is_new;
  const char *why = NULL;
  if (!Editable(name, &is_new, &why)) {
    fprintf(stderr, "kiv-edit: %s: %s\n", name, why);
    return 1;
  }
  ed.file_name = XtNewString(name);

  Display *dpy = XtDisplay(ed.top);
  ed.wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ed.wm_delete_window = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XtAppAddActions(ed.app, actions, XtNumber(actions));
  String title = NULL;
  XtGetApplicationResources(ed.top, &title, title_resource, XtNumber(title_resource), NULL, 0);
  ed.title_given = title != NULL;
  Widget hooks = XtHooksOfDisplay(dpy);
  XtAddCallback(hooks, XtNcreateHook, WidgetCreated, NULL);
  XtAddCallback(hooks, XtNchangeHook, WidgetChanged, NULL);

  Widget paned = XtCreateManagedWidget("paned", panedWidgetClass, ed.top, NULL, 0);
  Widget menu_bar = XtCreateManagedWidget("menuBar", boxWidgetClass, paned, NULL, 0);
  Widget file_menu = MakeMenu(menu_bar, "file", "fileMenu");
  AddEntry(file_menu, "save", SaveChosen, NULL);
  AddEntry(file_menu, "saveAs", SaveAsChosen, NULL);
  AddEntry(file_menu, "insertFile", InsertChosen, NULL);
  AddEntry(file_menu, "quit", QuitChosen, NULL);
  Widget edit_menu = MakeMenu(menu_bar, "edit", "editMenu");
  AddEntry(edit_menu, "undo", TextActionChosen, "undo");
  AddEntry(edit_menu, "redo", TextActionChosen, "redo");
  AddEntry(edit_menu, "cut", TextActionChosen, "cut-clipboard");
  AddEntry(edit_menu, "copy", TextActionChosen, "copy-clipboard");
  AddEntry(edit_menu, "paste", TextActionChosen, "paste-clipboard");
  AddEntry(edit_menu, "search", SearchChosen, NULL);
  MakeWrapMenu(menu_bar);

  /* Wrapping and horizontal scrolling exclude each other: the scrollbar
     is asked for only while lines do not wrap. */
  XtInitializeWidgetClass(asciiTextWidgetClass);
  TextSettings settings;
  XtGetSubresources(paned, &settings, "buffer", "Text", text_settings, XtNumber(text_settings),
                    NULL, 0);
  ed.scroll_horizontal = settings.scroll_horizontal;
  /* Seen before the text reads it: a change in between counts as one. */
  ed.on_disk = Look(ed.file_name);
  /* A missing file is not an error here: the first save creates it. */
  if (is_new) previous_warning = XtAppSetWarningMsgHandler(ed.app, QuietMissingFile);
  ed.text = XtVaCreateManagedWidget(
      "buffer", asciiTextWidgetClass, paned, XtNtype, KivAsciiFile, XtNstring, ed.file_name,
      XtNeditType, KivEditModeEdit, XtNenableUndo, True, XtNscrollHorizontal,
      settings.wrap == KivWrapNever ? settings.scroll_horizontal : KivScrollNever, NULL);
  if (is_new) XtAppSetWarningMsgHandler(ed.app, previous_warning);
  ed.message = XtCreateManagedWidget("message", labelWidgetClass, paned, NULL, 0);
  UseKeys(file_menu, edit_menu);
  XtSetKeyboardFocus(ed.top, ed.text);
  XtGetApplicationResources(ed.top, &words, word_resources, XtNumber(word_resources), NULL, 0);
  ShowPosition(1, 0, False);
  XtAddCallback(ed.text, XtNpositionCallback, PositionMoved, NULL);

  ShowName();
  if (is_new)
    Say("%s: new file", ed.file_name);
  else
    Say("%s: %ld characters", ed.file_name, (long)TextLength());
  XtRealizeWidget(ed.top);
  TakeDeleteWindow(ed.top);
  CatchEndingSignals();
  XtAppMainLoop(ed.app);
  return 0;
}
