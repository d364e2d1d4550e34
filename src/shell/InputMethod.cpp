// The shell side of the input-method layer: finding a shell's extension
// record and the strip it reserves.  Until input methods are opened the strip
// stays 0, which is the behaviour of a shell without an input method.
#include <kiv/VendorShellP.h>

namespace {

XContext ShellContext() {
  static XContext context = XUniqueContext();
  return context;
}

KivVendorShellExtPart* RecordOfShell(Widget shell) {
  if (!shell || !XtIsVendorShell(shell)) return nullptr;
  XPointer record = nullptr;
  if (XFindContext(XtDisplay(shell), reinterpret_cast<XID>(shell), ShellContext(), &record) != 0)
    return nullptr;
  return reinterpret_cast<KivVendorShellExtPart*>(record);
}

Widget ShellOf(Widget w) {
  while (w && !XtIsShell(w)) w = XtParent(w);
  return w;
}

void ForgetShell(Widget shell, XtPointer, XtPointer) {
  XDeleteContext(XtDisplay(shell), reinterpret_cast<XID>(shell), ShellContext());
}

void OnStructureNotify(Widget shell, XtPointer, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) KivVendorShellExtResize(shell);
}

}  // namespace

extern "C" {

void _KivImInitialize(Widget shell, Widget ext) {
  if (!XtIsVendorShell(shell)) return;
  auto* record = &reinterpret_cast<KivVendorShellExtWidget>(ext)->vendor_ext;
  record->shell = shell;
  record->im = nullptr;
  record->im_area_height = 0;
  record->current_shared_entry = nullptr;
  record->entries = nullptr;
  XSaveContext(XtDisplay(shell), reinterpret_cast<XID>(shell), ShellContext(),
               reinterpret_cast<XPointer>(record));
  XtAddCallback(shell, XtNdestroyCallback, ForgetShell, nullptr);
}

void _KivImDestroy(Widget shell, Widget) {
  if (RecordOfShell(shell)) ForgetShell(shell, nullptr, nullptr);
}

void _KivImRealize(Widget shell) {
  if (!XtIsRealized(shell) || !RecordOfShell(shell)) return;
  XtAddEventHandler(shell, StructureNotifyMask, False, OnStructureNotify, nullptr);
}

void _KivImResizeVendorShell(Widget) {}

Dimension _KivImGetShellHeight(Widget shell) {
  KivVendorShellExtPart* record = RecordOfShell(shell);
  if (!record) return shell->core.height;
  int height = static_cast<int>(shell->core.height) - record->im_area_height;
  return static_cast<Dimension>(height > 0 ? height : 0);
}

Dimension _KivImGetIMAreaHeight(Widget w) {
  KivVendorShellExtPart* record = RecordOfShell(ShellOf(w));
  return record ? record->im_area_height : 0;
}

void _KivImCallVendorShellExtResize(Widget w) {
  Widget shell = ShellOf(w);
  if (RecordOfShell(shell)) KivVendorShellExtResize(shell);
}

}  // extern "C"
