/* SPDX-License-Identifier: MIT */
/* browse: a file browser.  The window shows, from top to bottom, a message
   line (the current directory, or what went wrong), the entries of the
   current directory in a List that scrolls itself, beside the Tree of the
   directory hierarchy in a Porthole steered by a Panner, and a read-only
   AsciiText showing the file chosen last.  Picking a directory in the List
   (or a node of the Tree) opens it; picking a file shows it.

   Directories that cannot be read leave the previous listing in place and
   say why in the message line.  Only regular files up to "maxFileSize"
   bytes are shown.  The Tree holds the path from the root to the current
   directory and at most "treeLimit" of its subdirectories (a node tells
   how many more there are), so it stays small however many there are.
   An X protocol error (often another client's doing) is reported on
   standard error, and browsing goes on.

   Usage: kiv-browse [toolkit options] [DIRECTORY]  (the current directory by
   default) */
#define _DEFAULT_SOURCE
#define _POSIX_C_SOURCE 200809L
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/AsciiText.h>
#include <kiv/Command.h>
#include <kiv/Form.h>
#include <kiv/Label.h>
#include <kiv/List.h>
#include <kiv/Paned.h>
#include <kiv/Panner.h>
#include <kiv/Porthole.h>
#include <kiv/Tree.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wchar.h>
#include <wctype.h>

#include "BrowseFallback.h" /* fallback_resources, made from Browse.ad */
#include "ExampleLocale.h"
#include "XErrors.h"

/* ------------------------------------------------------------------------
   Application resources */

typedef struct {
  int max_file_size; /* larger files are not loaded into the text */
  int tree_limit;    /* subdirectories of the current directory in the Tree */
} Options;

static Options options;

static XtResource option_resources[] = {
    {"maxFileSize", "MaxFileSize", XtRInt, sizeof(int), XtOffsetOf(Options, max_file_size),
     XtRImmediate, (XtPointer)4194304},
    {"treeLimit", "TreeLimit", XtRInt, sizeof(int), XtOffsetOf(Options, tree_limit), XtRImmediate,
     (XtPointer)200},
};

static XrmOptionDescRec command_options[] = {
    {"-maxFileSize", "*maxFileSize", XrmoptionSepArg, NULL},
    {"-treeLimit", "*treeLimit", XrmoptionSepArg, NULL},
};

/* ------------------------------------------------------------------------
   Widgets and state */

static XtAppContext app;
static Widget top, message, list, porthole, panner, tree, text;
static Widget current_node; /* the Tree's node of the current directory */

/* One entry of a directory: its own bytes (to open it) and the form the List
   shows (odd bytes escaped, '/' after a directory). */
typedef struct {
  size_t name_at, shown_at; /* offsets into the listing's bytes while it is read */
  const char *name;
  const char *shown;
  Boolean is_dir;
} Entry;

/* The entries of one directory.  Their strings are kept in one block: a
   hundred thousand entries take a few allocations, not two hundred
   thousand. */
typedef struct {
  Entry *entries;
  int count, capacity;
  char *bytes;
  size_t used, size;
  String *shown; /* the List's array: the entries' shown forms */
} Listing;

static char *current_dir; /* canonical, from realpath */
static Listing listing;
static Boolean loading_file; /* a file is being loaded into the text */
static char *load_failure;   /* why the text source refused it */
static XtErrorMsgHandler previous_warning_handler;

/* ------------------------------------------------------------------------
   Names */

/* Writes `name` as a line of text can show it into `out` (room for 4 bytes
   a byte and the NUL): control bytes, DEL and the C1 range as \ooo.  In a
   multibyte locale (UTF-8) whole characters are written as they are, and
   bytes that start none, and control characters, as \ooo.  Returns the end
   of what it wrote. */
static char *WriteShown(char *out, const char *name) {
  const size_t length = strlen(name);
  mbstate_t state;
  memset(&state, 0, sizeof state);
  for (size_t at = 0; at < length;) {
    const unsigned char byte = (unsigned char)name[at];
    size_t bytes = 1;
    int shown = byte >= 0x20 && !(byte >= 0x7f && byte < 0xa0);
    if (MB_CUR_MAX > 1 && byte >= 0x80) {
      wchar_t wide;
      bytes = mbrtowc(&wide, name + at, length - at, &state);
      shown = bytes != (size_t)-1 && bytes != (size_t)-2 && bytes != 0 && !iswcntrl((wint_t)wide);
      if (!shown) {
        bytes = 1;
        memset(&state, 0, sizeof state);
      }
    }
    if (shown) {
      memcpy(out, name + at, bytes);
      out += bytes;
    } else {
      out += sprintf(out, "\\%03o", byte);
    }
    at += bytes;
  }
  *out = '\0';
  return out;
}

/* The shown form of `name`, allocated with XtMalloc. */
static char *Shown(const char *name) {
  char *shown = XtMalloc((Cardinal)(4 * strlen(name) + 1));
  WriteShown(shown, name);
  return shown;
}

/* dir/name, allocated with XtMalloc. */
static char *Join(const char *dir, const char *name) {
  size_t dir_length = strlen(dir);
  const char *separator = dir_length > 0 && dir[dir_length - 1] == '/' ? "" : "/";
  char *path = XtMalloc((Cardinal)(dir_length + strlen(separator) + strlen(name) + 1));
  sprintf(path, "%s%s%s", dir, separator, name);
  return path;
}

/* The directory holding `dir`, a canonical name ("/" for "/"), allocated
   with XtMalloc. */
static char *ParentOf(const char *dir) {
  char *parent = XtNewString(dir);
  char *last = strrchr(parent, '/');
  if (last) last[last == parent ? 1 : 0] = '\0';
  return parent;
}

/* ------------------------------------------------------------------------
   The message line */

/* The message line: `path` as a line of text can show it and, with a
   `format`, what became of it. */
static void ShowMessage(const char *path, const char *format, ...) {
  char reason[1024] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
  }
  char *shown = Shown(path);
  char *line = XtMalloc((Cardinal)(strlen(shown) + strlen(reason) + 3));
  sprintf(line, format ? "%s: %s" : "%s", shown, reason);
  XtVaSetValues(message, XtNlabel, line, NULL);
  XtFree(line);
  XtFree(shown);
}

/* The current directory in the message line and the window's title. */
static void ShowDirectory(const char *dir) {
  char *shown = Shown(dir);
  ShowMessage(dir, NULL);
  ExampleSetTitle(top, shown);
  XtFree(shown);
}

/* ------------------------------------------------------------------------
   Reading a directory */

static void FreeListing(Listing *l) {
  XtFree((char *)l->entries);
  XtFree(l->bytes);
  XtFree((char *)l->shown);
  memset(l, 0, sizeof *l);
}

/* Room for `bytes` more in the listing's block. */
static void Reserve(Listing *l, size_t bytes) {
  if (l->used + bytes <= l->size) return;
  while (l->used + bytes > l->size) l->size = l->size ? 2 * l->size : 16384;
  l->bytes = XtRealloc(l->bytes, (Cardinal)l->size);
}

static void AddEntry(Listing *l, const char *name, Boolean is_dir) {
  if (l->count == l->capacity) {
    l->capacity = l->capacity ? 2 * l->capacity : 256;
    l->entries = (Entry *)XtRealloc((char *)l->entries, (Cardinal)(l->capacity * sizeof(Entry)));
  }
  Entry *e = &l->entries[l->count++];
  size_t length = strlen(name);
  Reserve(l, 5 * length + 3);
  e->name_at = l->used;
  memcpy(l->bytes + l->used, name, length + 1);
  l->used += length + 1;
  e->shown_at = l->used;
  char *end = WriteShown(l->bytes + l->used, name);
  if (is_dir) *end++ = '/', *end = '\0';
  l->used = (size_t)(end - l->bytes) + 1;
  e->is_dir = is_dir;
}

/* A listing of `dir` begins with its parent, unless it is the root. */
static void StartListing(Listing *l, const char *dir) {
  memset(l, 0, sizeof *l);
  if (strcmp(dir, "/") != 0) AddEntry(l, "..", True);
}

static int CompareEntries(const void *a, const void *b) {
  return strcmp(((const Entry *)a)->name, ((const Entry *)b)->name);
}

/* The entries after the parent in the order of their bytes, and the List's
   array of their shown forms. */
static void FinishListing(Listing *l) {
  for (int i = 0; i < l->count; ++i) {
    l->entries[i].name = l->bytes + l->entries[i].name_at;
    l->entries[i].shown = l->bytes + l->entries[i].shown_at;
  }
  int first = l->count > 0 && strcmp(l->entries[0].name, "..") == 0;
  qsort(l->entries + first, (size_t)(l->count - first), sizeof(Entry), CompareEntries);
  l->shown = (String *)XtMalloc((Cardinal)((l->count + 1) * sizeof(String)));
  for (int i = 0; i < l->count; ++i) l->shown[i] = (String)l->entries[i].shown;
  l->shown[l->count] = NULL;
}

/* Whether the entry is a directory, following symbolic links (a link that
   leads nowhere, or around in a loop, is no directory). */
static Boolean IsDirectory(int dir_fd, const struct dirent *d) {
  struct stat st;
  if (d->d_type == DT_DIR) return True;
  if (d->d_type != DT_LNK && d->d_type != DT_UNKNOWN) return False;
  return fstatat(dir_fd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

/* Reads `dir` into *out.  Returns 0, or the errno value of the failure
   (*out is then empty). */
static int ReadListing(const char *dir, Listing *out) {
  memset(out, 0, sizeof *out);
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR *stream = fdopendir(fd);
  if (!stream) {
    int error = errno;
    close(fd);
    return error;
  }
  StartListing(out, dir);
  int error = 0;
  for (;;) {
    errno = 0;
    struct dirent *d = readdir(stream);
    if (!d) {
      error = errno;
      break;
    }
    if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
    AddEntry(out, d->d_name, IsDirectory(fd, d));
  }
  closedir(stream);
  if (error) {
    FreeListing(out);
    return error;
  }
  FinishListing(out);
  return 0;
}

/* ------------------------------------------------------------------------
   The List */

/* The List scrolls itself, so it holds any number of entries in its one
   column; the longest name is measured here once, for the List as well. */
static void ShowListing(Listing *l) {
  XFontStruct *font = NULL;
  XtVaGetValues(list, XtNfont, &font, NULL);
  int longest = 0;
  if (font)
    for (int i = 0; i < l->count; ++i) {
      int width = XTextWidth(font, l->shown[i], (int)strlen(l->shown[i]));
      if (width > longest) longest = width;
    }
  KivListChange(list, l->shown, l->count, longest, False);
  KivListScrollTo(list, 0);
}

/* ------------------------------------------------------------------------
   The Tree */

static void OpenDirectory(const char *path);

static void NodeChosen(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)call_data;
  /* Opening rebuilds the Tree, and this node with it: work on a copy. */
  char *path = XtNewString((char *)client_data);
  OpenDirectory(path);
  XtFree(path);
}

static void FreeNodePath(Widget w, XtPointer client_data, XtPointer call_data) {
  (void)w, (void)call_data;
  XtFree((char *)client_data);
}

/* A Command node for `path` (owned by the node from now on). */
static Widget AddNode(const char *name, const char *label, Widget parent, char *path) {
  char *shown = Shown(label);
  Widget node = XtVaCreateManagedWidget(name, commandWidgetClass, tree, XtNlabel, shown,
                                        XtNtreeParent, parent, NULL);
  XtFree(shown);
  XtAddCallback(node, XtNcallback, NodeChosen, path);
  XtAddCallback(node, XtNdestroyCallback, FreeNodePath, path);
  return node;
}

/* Moves the Tree in the Porthole so that `node` is in view; the Porthole
   keeps the Tree covering its window. */
static void Reveal(Widget node) {
  Dimension view_width, view_height, width, height;
  Position x, y;
  XtVaGetValues(porthole, XtNwidth, &view_width, XtNheight, &view_height, NULL);
  XtVaGetValues(tree, XtNwidth, &width, XtNheight, &height, NULL);
  XtVaGetValues(node, XtNx, &x, XtNy, &y, NULL);
  int left = view_width / 4 - x, upper = view_height / 2 - y;
  if (left < view_width - width) left = view_width - width;
  if (upper < view_height - height) upper = view_height - height;
  if (left > 0) left = 0;
  if (upper > 0) upper = 0;
  XtVaSetValues(tree, XtNx, (Position)left, XtNy, (Position)upper, NULL);
}

/* The Tree of `dir`: the path from the root down to it (highlighted, named
   "current"), then its first subdirectories. */
static void BuildTree(const char *dir, const Listing *l) {
  if (tree) {
    XtUnmanageChild(tree);
    XtDestroyWidget(tree);
  }
  tree = XtVaCreateWidget("tree", treeWidgetClass, porthole, NULL);

  Widget parent = AddNode(strcmp(dir, "/") == 0 ? "current" : "node", "/", NULL, XtNewString("/"));
  for (const char *p = dir + 1; *p;) {
    const char *end = strchr(p, '/');
    size_t length = end ? (size_t)(end - dir) : strlen(dir);
    char *path = XtMalloc((Cardinal)(length + 1));
    memcpy(path, dir, length);
    path[length] = '\0';
    char *label = XtNewString(strrchr(path, '/') + 1);
    parent = AddNode(end ? "node" : "current", label, parent, path);
    XtFree(label);
    if (!end) break;
    p = end + 1;
  }
  Widget current = parent;

  int shown = 0, more = 0;
  for (int i = 0; i < l->count; ++i) {
    const Entry *e = &l->entries[i];
    if (!e->is_dir || strcmp(e->name, "..") == 0) continue;
    if (shown < options.tree_limit) {
      AddNode("node", e->name, current, Join(dir, e->name));
      ++shown;
    } else {
      ++more;
    }
  }
  if (more > 0) {
    char label[64];
    snprintf(label, sizeof label, "(%d more)", more);
    XtVaCreateManagedWidget("more", labelWidgetClass, tree, XtNlabel, label, XtNtreeParent, current,
                            NULL);
  }
  XtManageChild(tree);
  current_node = current;
  if (XtIsRealized(porthole)) Reveal(current);
}

/* The Porthole reports what it shows: the Panner follows. */
static void PortholeMoved(Widget w, XtPointer client_data, XtPointer call_data) {
  const KivPannerReport *r = call_data;
  (void)w, (void)client_data;
  XtVaSetValues(panner, XtNsliderX, r->slider_x, XtNsliderY, r->slider_y, XtNsliderWidth,
                r->slider_width, XtNsliderHeight, r->slider_height, XtNcanvasWidth, r->canvas_width,
                XtNcanvasHeight, r->canvas_height, NULL);
}

/* The Panner's knob moved: the Tree follows. */
static void PannerMoved(Widget w, XtPointer client_data, XtPointer call_data) {
  const KivPannerReport *r = call_data;
  (void)w, (void)client_data;
  if (tree) XtVaSetValues(tree, XtNx, (Position)-r->slider_x, XtNy, (Position)-r->slider_y, NULL);
}

/* ------------------------------------------------------------------------
   Opening directories and files */

static void OpenDirectory(const char *path) {
  char *dir = realpath(path, NULL);
  if (!dir) {
    ShowMessage(path, "%s", strerror(errno));
    return;
  }
  Listing fresh;
  int error = ReadListing(dir, &fresh);
  if (error) {
    /* The previous listing stays, and so does the current directory. */
    ShowMessage(dir, "%s", strerror(error));
    free(dir);
    return;
  }
  Listing old = listing;
  listing = fresh;
  ShowListing(&listing);
  FreeListing(&old); /* only now: the List showed its strings until here */
  free(current_dir);
  current_dir = dir;
  BuildTree(current_dir, &listing);
  ShowDirectory(current_dir);
}

static void ClearText(void) { XtVaSetValues(text, XtNtype, KivAsciiString, XtNstring, "", NULL); }

/* Whether `path` can be shown; otherwise the message line says why.  Only
   a regular file is opened (opening a device can do things of its own, and
   a FIFO or a device can block or never end), and only one that is not
   larger than "maxFileSize".  A file that cannot be opened is left to the
   text source, which says why (below). */
static Boolean CanShow(const char *path) {
  struct stat st;
  if (stat(path, &st) != 0) {
    ShowMessage(path, "%s", strerror(errno));
    return False;
  }
  if (!S_ISREG(st.st_mode)) {
    ShowMessage(path, "not a regular file");
    return False;
  }
  if (st.st_size > options.max_file_size) {
    ShowMessage(path, "%lld bytes, more than the %d shown", (long long)st.st_size,
                options.max_file_size);
    return False;
  }
  return True;
}

/* The text source refuses a file it cannot open (or one that is no longer
   what was checked) with an "openError" warning, whose second parameter
   is the reason: while a file is loaded, that goes to the message line. */
static void WarningHandler(String name, String type, String klass, String text_default,
                           String *params, Cardinal *num_params) {
  if (loading_file && strcmp(name, "openError") == 0) {
    XtFree(load_failure);
    load_failure = XtNewString(*num_params > 1 ? params[1] : text_default);
    return;
  }
  previous_warning_handler(name, type, klass, text_default, params, num_params);
}

static void OpenFile(const char *path) {
  if (!CanShow(path)) {
    ClearText();
    return;
  }
  loading_file = True;
  XtVaSetValues(text, XtNtype, KivAsciiFile, XtNstring, path, NULL);
  loading_file = False;
  if (load_failure) {
    ShowMessage(path, "%s", load_failure);
    XtFree(load_failure);
    load_failure = NULL;
    ClearText();
    return;
  }
  ShowMessage(path, NULL);
}

static void EntryChosen(Widget w, XtPointer client_data, XtPointer call_data) {
  const KivListItemInfo *item = call_data;
  (void)w, (void)client_data;
  if (item->list_index < 0 || item->list_index >= listing.count) return;
  const Entry *e = &listing.entries[item->list_index];
  /* Opening a directory replaces the listing, and `e` with it.  The parent
     is found from the (canonical) name of the current directory: reaching
     it through the directory itself needs the right to search that. */
  char *path = strcmp(e->name, "..") == 0 ? ParentOf(current_dir) : Join(current_dir, e->name);
  struct stat st;
  if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
    OpenDirectory(path);
  else
    OpenFile(path);
  XtFree(path);
}

/* ------------------------------------------------------------------------
   The window */

static void CreateWidgets(void) {
  Widget paned = XtVaCreateManagedWidget("paned", panedWidgetClass, top, NULL);
  message = XtVaCreateManagedWidget("message", labelWidgetClass, paned, XtNlabel, "", XtNjustify,
                                    XtJustifyLeft, XtNresize, False, XtNshowGrip, False,
                                    XtNskipAdjust, True, NULL);
  Widget browser = XtVaCreateManagedWidget("browser", panedWidgetClass, paned, XtNorientation,
                                           XtorientHorizontal, NULL);
  list = XtVaCreateManagedWidget("list", listWidgetClass, browser, XtNforceColumns, True,
                                 XtNdefaultColumns, 1, NULL);
  XtAddCallback(list, XtNcallback, EntryChosen, NULL);

  Widget hierarchy = XtVaCreateManagedWidget("hierarchy", formWidgetClass, browser, NULL);
  panner = XtVaCreateManagedWidget("panner", pannerWidgetClass, hierarchy, XtNresize, False,
                                   XtNleft, KivChainLeft, XtNright, KivChainLeft, XtNtop,
                                   KivChainTop, XtNbottom, KivChainTop, NULL);
  porthole = XtVaCreateManagedWidget("porthole", portholeWidgetClass, hierarchy, XtNfromVert,
                                     panner, XtNleft, KivChainLeft, XtNright, KivChainRight, XtNtop,
                                     KivChainTop, XtNbottom, KivChainBottom, NULL);
  XtAddCallback(porthole, XtNreportCallback, PortholeMoved, NULL);
  XtAddCallback(panner, XtNreportCallback, PannerMoved, NULL);

  text = XtVaCreateManagedWidget("text", asciiTextWidgetClass, paned, XtNtype, KivAsciiString,
                                 XtNstring, "", XtNeditType, KivEditModeRead, XtNdisplayCaret,
                                 False, XtNscrollVertical, KivScrollWhenNeeded, XtNscrollHorizontal,
                                 KivScrollWhenNeeded, NULL);
}

int main(int argc, char **argv) {
  ExampleUseLocale();
  top = XtOpenApplication(&app, "Browse", command_options, XtNumber(command_options), &argc, argv,
                          fallback_resources, applicationShellWidgetClass, NULL, 0);
  ExampleLocaleResources(top);
  /* Another client's doing must not end it. */
  ReportXErrors("kiv-browse");
  if (argc > 2) {
    fprintf(stderr, "usage: kiv-browse [toolkit options] [DIRECTORY]\n");
    return 2;
  }
  const char *start = argc == 2 ? argv[1] : ".";
  char *dir = realpath(start, NULL);
  struct stat st;
  if (!dir || stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) {
    fprintf(stderr, "kiv-browse: %s: %s\n", start, dir ? "not a directory" : strerror(errno));
    return 1;
  }
  XtGetApplicationResources(top, &options, option_resources, XtNumber(option_resources), NULL, 0);
  if (options.tree_limit < 0) options.tree_limit = 0;
  previous_warning_handler = XtAppSetWarningMsgHandler(app, WarningHandler);

  CreateWidgets();
  int error = ReadListing(dir, &listing);
  if (error) {
    /* Nothing to show but the way up. */
    StartListing(&listing, dir);
    FinishListing(&listing);
  }
  current_dir = dir;
  ShowListing(&listing);
  BuildTree(current_dir, &listing);
  ShowDirectory(current_dir);
  XtRealizeWidget(top);
  Reveal(current_node);
  if (error) ShowMessage(current_dir, "%s", strerror(error));
  XtAppMainLoop(app);
  return 0;
}
