// SPDX-License-Identifier: MIT
// The insert-file popup of the Text widget, and the dialog support it shares
// with the search popup: a transient shell with a form, centred on the
// pointer, dismissed by the window manager's WM_DELETE_WINDOW like Cancel.
#include "text/editing/TextPopup.h"

#include <X11/Shell.h>
#include <X11/Xmu/CharSet.h>
#include <kiv/AsciiText.h>
#include <kiv/Command.h>
#include <kiv/Form.h>
#include <kiv/Label.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/EventPoint.h"
#include "text/model/TextFile.h"

namespace kiv::text {
namespace {

constexpr char kInsertFileLabel[] = "Enter Filename:";

// Application contexts where "KivWMProtocols" is registered.
std::vector<XtAppContext> g_protocol_contexts;
// Parsed on the first SetWMProtocols call and then shared by every popup, whatever its application
// context.
XtTranslations g_protocol_translations = nullptr;

// The path runs from the popup shell, so "text" becomes "form.text". It relies on CreateTextDialog
// naming the shell's child "form".
std::string FormPath(const char* child) { return std::string("form.") + child; }

// Runs as an action on the popup shell. A ClientMessage has to be a real WM_DELETE_WINDOW request,
// while any other event, such as a key bound to this action, dismisses only if the binding passes
// WM_DELETE_WINDOW as a parameter.
void WMProtocols(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  Display* dpy = XtDisplay(w);
  Atom delete_window = XInternAtom(dpy, "WM_DELETE_WINDOW", True);
  Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", True);
  Cardinal count = num_params ? *num_params : 0;
  bool named = false;
  for (Cardinal i = 0; i < count; ++i)
    if (XmuCompareISOLatin1(params[i], "WM_DELETE_WINDOW") == 0) named = true;
  bool dismiss;
  // Other protocol messages arrive through the same translation, so the first data word is
  // compared too. The binding made by SetWMProtocols passes no parameters, which gives count == 0
  // and accepts the message.
  if (event != nullptr && event->type == ClientMessage) {
    dismiss = event->xclient.message_type == protocols &&
              static_cast<Atom>(event->xclient.data.l[0]) == delete_window && (count == 0 || named);
  } else {
    dismiss = named;
  }
  if (!dismiss) return;
  // Going through the button's callbacks gives the same cleanup as clicking Cancel. The call data
  // is null, so a cancel callback must not depend on it.
  if (Widget cancel = XtNameToWidget(w, "*cancel")) XtCallCallbacks(cancel, XtNcallback, nullptr);
}

Widget NearestShell(Widget w) {
  while (w != nullptr && !XtIsShell(w)) w = XtParent(w);
  return w;
}

}  // namespace

// The shell becomes a popup child of the text, which is the parent link OwnerOfPopupField climbs.
// It is returned unrealized; the caller must realize it before SetWMProtocols.
Widget CreateTextDialog(Widget text, const char* initial, const char* name,
                        DialogChildrenBuilder build) {
  // The array holds exactly the four arguments set below, so adding one means enlarging it.
  Arg args[4];
  Cardinal n = 0;
  XtSetArg(args[n], XtNiconName, name), ++n;
  XtSetArg(args[n], XtNgeometry, nullptr), ++n;
  // Lets the shell follow the form when a child asks for more room, for instance for a long error
  // message.
  XtSetArg(args[n], XtNallowShellResize, True), ++n;
  XtSetArg(args[n], XtNtransientFor, NearestShell(text)), ++n;
  Widget popup = XtCreatePopupShell(name, transientShellWidgetClass, text, args, n);
  Widget form = XtCreateManagedWidget("form", formWidgetClass, popup, nullptr, 0);
  build(form, initial, text);
  return popup;
}

// With a null event the centre is taken as 0,0, which the clamping turns into the top left corner
// of the screen.
void CenterPopupOnEvent(Widget popup, XEvent* event) {
  int x = 0, y = 0;
  if (event != nullptr) {
    const auto at = kiv::PointOf(event);
    if (!at) return;
    x = at->x_root, y = at->y_root;
  }
  // The size must already be settled, so the popup has to be realized before this call.
  Dimension width = 0, height = 0, border = 0;
  XtVaGetValues(popup, XtNwidth, &width, XtNheight, &height, XtNborderWidth, &border, nullptr);
  int total_width = width + 2 * border, total_height = height + 2 * border;
  Screen* screen = XtScreen(popup);
  // The far edge wins on a screen smaller than the popup.
  auto place = [](int centre, int total, int screen_size) {
    // With a centre of 1000, a total of 300 and a screen of 1024, the start is 850 and is pulled
    // back to 724. On a screen of 200 the result is -100, which keeps the far edge visible.
    int at = std::max(centre - total / 2, 0);
    return std::min(at, screen_size - total);
  };
  XtVaSetValues(popup, XtNx, static_cast<Position>(place(x, total_width, WidthOfScreen(screen))),
                XtNy, static_cast<Position>(place(y, total_height, HeightOfScreen(screen))),
                nullptr);
}

// Needs a realized popup, because the protocol property is set on its window.
void SetWMProtocols(Widget popup) {
  if (g_protocol_translations == nullptr)
    g_protocol_translations = XtParseTranslationTable("<Message>WM_PROTOCOLS: KivWMProtocols()\n");
  XtAppContext app = XtWidgetToApplicationContext(popup);
  // Actions belong to an application context, so each context gets the action registered once, at
  // its first popup.
  if (std::find(g_protocol_contexts.begin(), g_protocol_contexts.end(), app) ==
      g_protocol_contexts.end()) {
    static XtActionsRec action[] = {{const_cast<char*>("KivWMProtocols"), WMProtocols}};
    XtAppAddActions(app, action, XtNumber(action));
    g_protocol_contexts.push_back(app);
  }
  // Augmenting keeps bindings the shell already has, where overriding would replace them.
  XtAugmentTranslations(popup, g_protocol_translations);
  // False creates the atom if need be, so the lookup in WMProtocols, which creates nothing, will
  // find it.
  Atom delete_window = XInternAtom(XtDisplay(popup), "WM_DELETE_WINDOW", False);
  XSetWMProtocols(XtDisplay(popup), XtWindow(popup), &delete_window, 1);
}

bool SetResourceByName(Widget popup, const char* child, const char* resource, XtArgVal value) {
  Widget target = XtNameToWidget(popup, FormPath(child).c_str());
  if (target == nullptr) return false;
  Arg arg;
  // Arg names are plain String, hence the cast. Pointer values must reach this function already
  // cast to XtArgVal.
  XtSetArg(arg, const_cast<String>(resource), value);
  XtSetValues(target, &arg, 1);
  return true;
}

String GetFieldString(Widget field) {
  String text = nullptr;
  XtVaGetValues(field, XtNstring, &text, nullptr);
  return text;
}

// Climbs exactly three levels: field, form, shell, text. The class is checked before the cast to
// TextWidget, and the shell must be one of the text's two popups, so other descendants at that
// depth give null.
Widget OwnerOfPopupField(Widget w) {
  Widget form = XtParent(w);
  Widget shell = form ? XtParent(form) : nullptr;
  Widget owner = shell ? XtParent(shell) : nullptr;
  if (owner == nullptr || !XtIsSubclass(owner, textWidgetClass)) return nullptr;
  TextPart& ctx = reinterpret_cast<TextWidget>(owner)->text;
  return shell == ctx.insert_file_popup || shell == SearchPopupOf(owner) ? owner : nullptr;
}

// ---------------------------------------------------------------------------
// Insert file

namespace {

// Returns a reference so that _KivTextInsertFile can store the shell it creates in the widget
// itself.
Widget& InsertFilePopup(Widget text) {
  return reinterpret_cast<TextWidget>(text)->text.insert_file_popup;
}

// Inserts the whole file at the insertion point; null on success, else why
// not, in words (the text is then unchanged).  The file is opened as the
// file sources open theirs: a regular file only, of a size text positions
// can count, and never waiting for a FIFO's writer.
const char* InsertFileNamed(Widget text, const char* name) {
  if (name == nullptr || *name == '\0') return std::strerror(ENOENT);
  kiv::OpenedTextFile file = kiv::OpenTextFile(name, false);
  if (file.fd < 0) return file.reason;
  const int size = static_cast<int>(file.size);
  char* bytes = XtMalloc(static_cast<Cardinal>(size > 0 ? size : 1));
  char* buffers[] = {bytes};
  int sizes[] = {size};
  // A file that shrinks while it is read is taken as it is.
  long long got = size > 0 ? kiv::ReadTextFile(file.fd, buffers, sizes, 1) : 0;
  // Saved at once, since close and the calls after it may overwrite errno.
  const int read_error = errno;
  close(file.fd);
  const char* failure = nullptr;
  // Equal start and end positions make the replacement a pure insertion. The block takes the
  // length actually read; a negative one never reaches KivTextReplace, because the read failure is
  // tested first.
  KivTextPosition position = KivTextGetInsertionPoint(text);
  KivTextBlock block{0, static_cast<int>(got), bytes, KivFmt8Bit};
  if (got < 0)
    failure = std::strerror(read_error);
  else if (KivTextReplace(text, position, position, &block) != KivEditDone)
    failure = std::strerror(EACCES);
  else
    KivTextSetInsertionPoint(text, position + block.length);
  // The block only points at these bytes, so they are released after the replacement, on success
  // and failure alike.
  XtFree(bytes);
  return failure;
}

// Serves as Cancel's callback and as the last step of a successful insert. Resetting the label
// stops an earlier error message from showing when the popup is next opened.
void PopdownInsertFile(Widget, XtPointer client_data, XtPointer) {
  Widget popup = InsertFilePopup(static_cast<Widget>(client_data));
  XtPopdown(popup);
  SetResourceByName(popup, "label", XtNlabel, reinterpret_cast<XtArgVal>(kInsertFileLabel));
}

// On failure the popup stays up with the reason in its label, so the user can correct the name and
// try again.
void DoInsert(Widget started_by, XtPointer client_data, XtPointer) {
  Widget text = static_cast<Widget>(client_data);
  Widget popup = InsertFilePopup(text);
  std::string message;
  if (Widget field = XtNameToWidget(popup, FormPath("text").c_str())) {
    const char* failure = InsertFileNamed(text, GetFieldString(field));
    if (failure == nullptr) {
      PopdownInsertFile(started_by, client_data, nullptr);
      return;
    }
    message = std::string("*** Error: ") + failure + " ***";
  } else {
    message = "*** Error: Could not get text widget from file insert popup";
  }
  SetResourceByName(popup, "label", XtNlabel, reinterpret_cast<XtArgVal>(message.c_str()));
  XBell(XtDisplay(started_by), 0);
}

// The child names matter: "label" and "text" are looked up through FormPath, and "cancel" by
// WMProtocols.
void AddInsertFileChildren(Widget form, const char* initial, Widget text) {
  Widget label = XtVaCreateManagedWidget(
      "label", labelWidgetClass, form, XtNlabel, kInsertFileLabel, XtNleft, KivChainLeft, XtNright,
      KivChainLeft, XtNresizable, True, XtNborderWidth, 0, nullptr);
  Widget field = XtVaCreateManagedWidget("text", asciiTextWidgetClass, form, XtNfromVert, label,
                                         XtNleft, KivChainLeft, XtNright, KivChainRight,
                                         XtNeditType, KivEditModeEdit, XtNresizable, True,
                                         XtNresize, KivResizeWidth, XtNstring, initial, nullptr);
  Widget insert = XtVaCreateManagedWidget("insert", commandWidgetClass, form, XtNlabel,
                                          "Insert File", XtNfromVert, field, XtNleft, KivChainLeft,
                                          XtNright, KivChainLeft, nullptr);
  Widget cancel = XtVaCreateManagedWidget("cancel", commandWidgetClass, form, XtNlabel, "Cancel",
                                          XtNfromVert, field, XtNfromHoriz, insert, XtNleft,
                                          KivChainLeft, XtNright, KivChainLeft, nullptr);
  XtAddCallback(cancel, XtNcallback, PopdownInsertFile, text);
  XtAddCallback(insert, XtNcallback, DoInsert, text);
  // Keys typed anywhere in the form go to the field, so the user need not click it first.
  XtSetKeyboardFocus(form, field);
  // Replaces the field's own Return binding, so Return submits the name instead of editing the
  // text.
  XtOverrideTranslations(field, XtParseTranslationTable("<Key>Return: InsertFileAction()"));
}

}  // namespace
}  // namespace kiv::text

using namespace kiv::text;

void _KivTextInsertFile(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  // Starts as read-only, so a source that does not report an edit type is refused.
  KivTextEditType edit = KivEditModeRead;
  XtVaGetValues(KivTextGetSource(w), XtNeditType, &edit, nullptr);
  if (edit != KivEditModeEdit || OwnerOfPopupField(w) != nullptr) {
    XBell(XtDisplay(w), 0);
    return;
  }
  // Used only when the popup is first created; later calls show the existing popup with the field
  // as it was left.
  const char* initial = num_params && *num_params > 0 ? params[0] : "";
  Widget& popup = InsertFilePopup(w);
  // The order counts: realizing gives the shell the window SetWMProtocols needs and the size
  // CenterPopupOnEvent reads.
  if (popup == nullptr) {
    popup = CreateTextDialog(w, initial, "insertFile", AddInsertFileChildren);
    XtRealizeWidget(popup);
    SetWMProtocols(popup);
  }
  CenterPopupOnEvent(popup, event);
  // Without a grab the text stays usable while the popup is up, so the file goes wherever the
  // insertion point is when the insert is made.
  XtPopup(popup, XtGrabNone);
}

void _KivTextInsertFileAction(Widget w, XEvent*, String*, Cardinal*) {
  // Bound elsewhere than in the insert-file popup, it has no file name to read.
  Widget text = OwnerOfPopupField(w);
  // A field of the search popup also has an owner, so the shell two levels up is compared with the
  // insert-file popup. Both parents exist once OwnerOfPopupField has returned a widget.
  if (text && InsertFilePopup(text) == XtParent(XtParent(w))) DoInsert(w, text, nullptr);
}
