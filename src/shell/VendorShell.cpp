// SPDX-License-Identifier: MIT
// Kiv's vendor shell.  Because the library exports vendorShellClassRec and
// vendorShellWidgetClass, a program linked with libkiv ahead of libXt gets
// this class as the superclass of the Intrinsics' top-level, application and
// transient shells.
#include <kiv/VendorShellP.h>

#include <X11/Xatom.h>
#include <X11/Xmu/Atoms.h>
#include <X11/Xmu/Converters.h>
#include <X11/Xmu/Editres.h>
#include <X11/Xmu/ExtAgent.h>

#include <cstring>

#include "base/SelectionGuard.h"
#include "init/ErrorTrap.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "shell/FocusTraversal.h"
#include "shell/LinkOrder.h"

// ---------------------------------------------------------------------------
// Resources

static XtResource vendorResources[] = {
    KIV_RESOURCE(XtNinput, XtCInput, XtRBool, sizeof(Bool),
                 XtOffsetOf(VendorShellRec, wm.wm_hints.input), XtRImmediate, True),
    KIV_RESOURCE(XtNkeyboardFocusTraversal, XtCKeyboardFocusTraversal, XtRBoolean, sizeof(Boolean),
                 XtOffsetOf(VendorShellRec, vendor.vendor_specific), XtRImmediate, False),
};

// Offsets are taken within the extension object's record, since these resources belong to the
// "shellext" child and not to the shell.
#define EXT_OFFSET(field) XtOffsetOf(KivVendorShellExtRec, vendor_ext.field)

// Xt fills these from the argument list VendorInitialize passes on and from the resource database.
// A database entry with tight bindings must name the "shellext" level between the shell and the
// resource.
static XtResource extResources[] = {
    KIV_RESOURCE(XtNinputMethod, XtCInputMethod, XtRString, sizeof(String),
                 EXT_OFFSET(input_method), XtRString, nullptr),
    KIV_RESOURCE(XtNpreeditType, XtCPreeditType, XtRString, sizeof(String),
                 EXT_OFFSET(preedit_type), XtRString, "OverTheSpot,OffTheSpot,Root"),
    KIV_RESOURCE(XtNopenIm, XtCOpenIm, XtRBoolean, sizeof(Boolean), EXT_OFFSET(open_im),
                 XtRImmediate, True),
    KIV_RESOURCE(XtNsharedIc, XtCSharedIc, XtRBoolean, sizeof(Boolean), EXT_OFFSET(shared_ic),
                 XtRImmediate, False),
};

#undef EXT_OFFSET

// ---------------------------------------------------------------------------
// The extension object class

static void ExtClassInitialize() {}
static void ExtInitialize(Widget, Widget, ArgList, Cardinal*);
static void ExtDestroy(Widget);
// Returning False asks for no redisplay, and nothing else reacts to a changed value here, so the
// input method code sees the resources as they stand at creation.
static Boolean ExtSetValues(Widget, Widget, Widget, ArgList, Cardinal*) { return False; }

// A subclass of Object, not of Core: it has no window and no geometry, which is why the slots a
// widget would use for realize, resize and expose are the unused obj fields.
static KivVendorShellExtClassRec vendorShellExtClassRec = {
    .object_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&objectClassRec),
            .class_name = const_cast<char*>("VendorShellExt"),
            .widget_size = sizeof(KivVendorShellExtRec),
            .class_initialize = ExtClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = ExtInitialize,
            .initialize_hook = nullptr,
            .obj1 = nullptr,
            .obj2 = nullptr,
            .obj3 = 0,
            .resources = extResources,
            .num_resources = XtNumber(extResources),
            .xrm_class = NULLQUARK,
            .obj4 = False,
            .obj5 = False,
            .obj6 = False,
            .obj7 = False,
            .destroy = ExtDestroy,
            .obj8 = nullptr,
            .obj9 = nullptr,
            .set_values = ExtSetValues,
            .set_values_hook = nullptr,
            .obj10 = nullptr,
            .get_values_hook = nullptr,
            .obj11 = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .obj12 = nullptr,
            .obj13 = nullptr,
            .obj14 = nullptr,
            .extension = nullptr,
        },
    .vendor_shell_ext_class = {.extension = nullptr},
};

static WidgetClass vendorShellExtObjectClass =
    reinterpret_cast<WidgetClass>(&vendorShellExtClassRec);

// ---------------------------------------------------------------------------
// The shell class record

static void VendorClassInitialize();
static void VendorClassPartInitialize(WidgetClass);
static void VendorInitialize(Widget, Widget, ArgList, Cardinal*);
static void VendorRealize(Widget, XtValueMask*, XSetWindowAttributes*);
static Boolean VendorSetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static XtGeometryResult VendorGeometryManager(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
static void VendorChangeManaged(Widget);

// Lets the shell take the non-widget "shellext" object as a child.
static CompositeClassExtensionRec vendorCompositeExtension = {
    .next_extension = nullptr,
    .record_type = NULLQUARK,
    .version = XtCompositeExtensionVersion,
    .record_size = sizeof(CompositeClassExtensionRec),
    .accepts_objects = True,
    .allows_change_managed_set = False,
};

extern "C" {

// The composite extension is set statically here, so VendorClassPartInitialize finds it and
// allocates nothing for this class. The resize slot holds an exported function, callable from
// outside the class as well, hence the class check at its start.
VendorShellClassRec vendorShellClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&wmShellClassRec),
            .class_name = const_cast<char*>("VendorShell"),
            .widget_size = sizeof(VendorShellRec),
            .class_initialize = VendorClassInitialize,
            .class_part_initialize = VendorClassPartInitialize,
            .class_inited = False,
            .initialize = VendorInitialize,
            .initialize_hook = nullptr,
            .realize = VendorRealize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = vendorResources,
            .num_resources = XtNumber(vendorResources),
            .xrm_class = NULLQUARK,
            .compress_motion = False,
            .compress_exposure = True,
            .compress_enterleave = False,
            .visible_interest = False,
            .destroy = nullptr,
            .resize = KivVendorShellExtResize,
            .expose = nullptr,
            .set_values = VendorSetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = nullptr,
            .display_accelerator = nullptr,
            .extension = nullptr,
        },
    .composite_class =
        {
            .geometry_manager = VendorGeometryManager,
            .change_managed = VendorChangeManaged,
            .insert_child = XtInheritInsertChild,
            .delete_child = XtInheritDeleteChild,
            .extension = &vendorCompositeExtension,
        },
    .shell_class = {.extension = nullptr},
    .wm_shell_class = {.extension = nullptr},
    .vendor_shell_class = {.extension = nullptr},
};

WidgetClass vendorShellWidgetClass = reinterpret_cast<WidgetClass>(&vendorShellClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Converters

// CompoundText to String.  Every result points at one buffer owned by the
// converter, valid until the next conversion; it only ever grows, so
// results keep the same address while they fit.
static Boolean CvtCompoundTextToString(Display* dpy, XrmValue*, Cardinal*, XrmValue* from,
                                       XrmValue* to, XtPointer*) {
  static char* buffer = nullptr;
  // Counts the terminating NUL, so a capacity of 6 holds at most five bytes of text.
  static std::size_t capacity = 0;
  XTextProperty property;
  property.value = reinterpret_cast<unsigned char*>(from->addr);
  property.encoding = XmuInternAtom(dpy, XmuMakeAtom("COMPOUND_TEXT"));
  property.format = 8;
  property.nitems = from->size;

  char** list = nullptr;
  int count = 0;
  // Only negative results are failures. A positive result counts characters the locale could not
  // express; the list is still valid then and is used with substitutes in their place.
  if (XmbTextPropertyToTextList(dpy, &property, &list, &count) < 0) {
    kiv::Warning(XtDisplayToApplicationContext(dpy),
                 {"converter", "XmbTextPropertyToTextList", kiv::kErrorClass},
                 "conversion from CT to MB failed.");
    // The shared buffer has not been touched yet, so an earlier result survives a failed
    // conversion.
    return False;
  }
  // Only the first string of the property is converted; later elements are dropped.
  const char* first = count > 0 && list ? list[0] : "";
  std::size_t length = std::strlen(first);
  // For example, a first text of 5 bytes allocates 6; a following one of 3 needs 4 and reuses the
  // same block. XtRealloc accepts the initial null pointer and does not return on failure.
  if (length + 1 > capacity) {
    buffer = XtRealloc(buffer, static_cast<Cardinal>(length + 1));
    capacity = length + 1;
  }
  std::memcpy(buffer, first, length + 1);
  // The list may be freed only after the copy, because first points into it.
  if (list) XFreeStringList(list);
  to->size = static_cast<unsigned>(length);
  to->addr = buffer;
  return True;
}

// Xt runs this once, before the first shell of this class or a subclass is created, so the
// converters exist by the time its resources are fetched.
static void VendorClassInitialize() {
  // Xmu's screenConvertArg: the widget's screen, at its base offset.
  auto screen_arg = const_cast<XtConvertArgList>(screenConvertArg);
  XtAddConverter(XtRString, XtRCursor, XmuCvtStringToCursor, screen_arg, 1);
  XtAddConverter(XtRString, XtRBitmap, XmuCvtStringToBitmap, screen_arg, 1);
  // XtCacheNone matters: a cached result would keep pointing at the converter's one buffer, whose
  // bytes the next conversion overwrites.
  XtSetTypeConverter("CompoundText", XtRString, CvtCompoundTextToString, nullptr, 0, XtCacheNone,
                     nullptr);
}

// The realize procedure is this file's own, resolved here; the exported
// class names resolve to whichever library the program searched first, so
// they tell whose vendor shell the program's shells derive from.
void kiv::WarnUnlessKivVendorShell() {
  if (vendorShellWidgetClass->core_class.realize == VendorRealize) return;
  kiv::Warning({"linkOrder", "vendorShell", kiv::kWarningClass},
               "The program's shells derive from the Intrinsics' vendor shell, not Kiv's, so Kiv's "
               "text widgets get no input method: link with -lkiv before -lXt.");
}

// Every subclass gets the extension record that lets it accept objects.
static void VendorClassPartInitialize(WidgetClass wc) {
  auto composite = reinterpret_cast<CompositeWidgetClass>(wc);
  // Matches a NULLQUARK record of version 1 or later and of whatever size. A subclass that brings
  // its own record keeps it, including its choice of accepts_objects.
  auto existing = XtGetClassExtension(wc, XtOffsetOf(CompositeClassRec, composite_class.extension),
                                      NULLQUARK, 1L, 0);
  if (existing) return;
  // Each class needs its own copy, because next_extension links into that class's list; sharing
  // the static record would tie the lists of different classes together.
  auto ext =
      reinterpret_cast<CompositeClassExtension>(XtMalloc(sizeof(CompositeClassExtensionRec)));
  *ext = vendorCompositeExtension;
  // The old head must be saved before the new record replaces it on the next line, or the class's
  // other extension records would be lost.
  ext->next_extension = composite->composite_class.extension;
  composite->composite_class.extension = ext;
}

// ---------------------------------------------------------------------------
// Methods

// Editres messages come from whichever client sends them.  The Xmu handler
// asks for (or, to refuse a protocol version, takes) the selection a message
// names; a selection atom the server does not know makes that request fail,
// and Xlib's default error handler would end the program.  Such a message is
// dropped.  (Costs a round trip per editres message.)
static void CheckEditresMessage(Widget w, XtPointer data, XEvent* event, Boolean* more) {
  if (event->type == ClientMessage && event->xclient.format == 32) {
    static AtomPtr editres = XmuMakeAtom("Editres");
    Display* dpy = XtDisplay(w);
    if (event->xclient.message_type == XmuInternAtom(dpy, editres) &&
        !kiv::AtomExists(dpy, static_cast<Atom>(event->xclient.data.l[1])))
      return;
  }
  _XEditResCheckMessages(w, data, event, more);
}

static void VendorInitialize(Widget, Widget new_w, ArgList args, Cardinal* num_args) {
  XtAddEventHandler(new_w, NoEventMask, True, CheckEditresMessage, nullptr);
  // The editres selection is owned by the shell: its requests get the same
  // check as a text's.
  kiv::GuardSelectionRequests(new_w);
  XtAddEventHandler(new_w, NoEventMask, True, XmuRegisterExternalAgent, nullptr);
  XtCreateWidget("shellext", vendorShellExtObjectClass, new_w, args, *num_args);
}

static void VendorRealize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  wmShellClassRec.core_class.realize(w, mask, attributes);
  _KivImRealize(w);
  kiv::focus::ShellChanged(w);
}

static Boolean VendorSetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  if (KivVendorShellTraversal(current) != KivVendorShellTraversal(new_w))
    kiv::focus::ShellChanged(new_w);
  return False;
}

// As the resize method it runs after Xt has stored the new size in the shell's core fields, which
// the loop below reads.
extern "C" void KivVendorShellExtResize(Widget w) {
  if (!kiv::IsWidgetOf(w, vendorShellWidgetClass, "KivVendorShellExtResize")) return;
  auto shell = reinterpret_cast<CompositeWidget>(w);
  // Must come before the height is read, so that the height reflects the input method's layout for
  // the new shell size.
  _KivImResizeVendorShell(w);
  Dimension height = _KivImGetShellHeight(w);
  for (Cardinal i = 0; i < shell->composite.num_children; ++i) {
    Widget child = shell->composite.children[i];
    // The "shellext" object is in the children list too, but XtIsManaged is False for it, so it is
    // never resized as a widget. Managed children get the shell's full width and the height
    // computed above.
    if (XtIsManaged(child)) XtResizeWidget(child, w->core.width, height, child->core.border_width);
  }
}

static XtGeometryResult VendorGeometryManager(Widget child, XtWidgetGeometry* request,
                                              XtWidgetGeometry*) {
  auto shell = reinterpret_cast<ShellWidget>(XtParent(child));
  // Before the child is realized, allow_shell_resize is not consulted, so the initial size can
  // still be negotiated.
  if (!shell->shell.allow_shell_resize && XtIsRealized(child)) return XtGeometryNo;
  // A request that names a position is refused as a whole, even when it also asks for a new size.
  if (request->request_mode & (CWX | CWY)) return XtGeometryNo;

  // A query must change nothing, but the shell's own request to the root
  // would resize it even when marked query-only: answer it here, granted, as
  // the shell would pass a real request on.
  if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;

  XtWidgetGeometry own{};
  own.request_mode = request->request_mode & (CWWidth | CWHeight | CWBorderWidth);
  own.width = request->width;
  // The shell must hold the child and the input method area: a child asking for 300 with an area
  // of 20 makes the shell ask for 320. Without CWHeight in the mask this value is ignored.
  own.height = static_cast<Dimension>(request->height + _KivImGetIMAreaHeight(child));
  own.border_width = request->border_width;
  // With no reply structure passed, a compromise offered by the shell's parent counts as a
  // refusal, and the child keeps its geometry.
  if (XtMakeGeometryRequest(reinterpret_cast<Widget>(shell), &own, nullptr) != XtGeometryYes)
    return XtGeometryNo;

  // Granting a request obliges the manager to store the child's new geometry itself. The child
  // takes the shell's size, so in the example above its height is 320 at this point, not 300.
  child->core.width = shell->core.width;
  child->core.height = shell->core.height;
  if (request->request_mode & CWBorderWidth) {
    // Shifts the child so that its border falls outside the shell and its interior starts at 0,0:
    // a border of 2 gives x and y of -2.
    child->core.x = static_cast<Position>(-request->border_width);
    child->core.y = static_cast<Position>(-request->border_width);
  }
  _KivImCallVendorShellExtResize(child);
  return XtGeometryYes;
}

static void VendorChangeManaged(Widget w) {
  auto shell = reinterpret_cast<CompositeWidget>(w);
  wmShellClassRec.composite_class.change_managed(w);
  for (Cardinal i = 0; i < shell->composite.num_children; ++i) {
    Widget child = shell->composite.children[i];
    if (XtIsManaged(child)) {
      XtSetKeyboardFocus(w, child);
      break;
    }
  }
  // With traversal the keys go to the focused widget instead.
  if (KivVendorShellTraversal(w)) kiv::focus::ShellChanged(w);
}

static void ExtInitialize(Widget, Widget new_w, ArgList, Cardinal*) {
  reinterpret_cast<KivVendorShellExtWidget>(new_w)->vendor_ext.traversal_focus = nullptr;
  _KivImInitialize(XtParent(new_w), new_w);
}

// Xt calls destroy methods for children before their parent, so the shell's record is still
// readable here. The shell class has no destroy method of its own; the input method teardown hangs
// on this one.
static void ExtDestroy(Widget w) { _KivImDestroy(XtParent(w), w); }
