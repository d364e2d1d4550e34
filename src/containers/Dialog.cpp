// SPDX-License-Identifier: MIT
// Dialog: a Form holding an optional icon, a label, an optional text field
// for the answer and a row of buttons.  It creates the first three itself;
// every Command child added later lands in the button row by its constraint
// initialization.
#include <kiv/AsciiText.h>
#include <kiv/Command.h>
#include <kiv/DialogP.h>
#include <kiv/Label.h>
#include <kiv/Text.h>

#include <cstring>

#include "init/Messages.h"
#include "init/Resources.h"

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(DialogRec, dialog.field)

// Assembles a Form from child widgets and keeps them in step with three resources. Initialize
// creates the parts in a fixed order, because the label is placed from the icon and the text field
// from the label; ConstraintInitialize then chains each later Command child to them. The fields
// iconW and valueW are null while that part is absent, and SetValues creates, updates or destroys
// the parts as resources change. Once a text field exists the value resource holds only a marker,
// so GetValuesHook and KivDialogGetValueString ask the child for the text.
static XtResource resources[] = {
    KIV_RESOURCE(XtNlabel, XtCLabel, XtRString, sizeof(String), OFFSET(label), XtRString, nullptr),
    KIV_RESOURCE(XtNvalue, XtCValue, XtRString, sizeof(String), OFFSET(value), XtRString, nullptr),
    KIV_RESOURCE(XtNicon, XtCIcon, XtRBitmap, sizeof(Pixmap), OFFSET(icon), XtRImmediate, None),
};

#undef OFFSET

// Stored in the value field once the text is held by the "value" child.
static const String kValueInField = reinterpret_cast<String>(3);

// ---------------------------------------------------------------------------
// Class record

static void ClassInitialize();
static void Initialize(Widget, Widget, ArgList, Cardinal*);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static void GetValuesHook(Widget, ArgList, Cardinal*);
static void ConstraintInitialize(Widget, Widget, ArgList, Cardinal*);

extern "C" {

// The XtInherit slots take Form's methods, so Form does the layout and answers geometry requests.
// A null destroy slot adds no step here; the Intrinsics still run Form's own. DialogConstraintsRec
// must start with Form's constraint part, since Form casts the same child record to its own type.
DialogClassRec dialogClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&formClassRec),
            .class_name = const_cast<char*>("Dialog"),
            .widget_size = sizeof(DialogRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = True,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = nullptr,
            .resize = XtInheritResize,
            .expose = XtInheritExpose,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = GetValuesHook,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .composite_class =
        {
            .geometry_manager = XtInheritGeometryManager,
            .change_managed = XtInheritChangeManaged,
            .insert_child = XtInheritInsertChild,
            .delete_child = XtInheritDeleteChild,
            .extension = nullptr,
        },
    .constraint_class =
        {
            .resources = nullptr,
            .num_resources = 0,
            .constraint_size = sizeof(DialogConstraintsRec),
            .initialize = ConstraintInitialize,
            .destroy = nullptr,
            .set_values = nullptr,
            .extension = nullptr,
        },
    .form_class = {.layout = XtInheritLayout},
    .dialog_class = {.extension = nullptr},
};

WidgetClass dialogWidgetClass = reinterpret_cast<WidgetClass>(&dialogClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static DialogWidget AsDialog(Widget w) { return reinterpret_cast<DialogWidget>(w); }

static void ClassInitialize() { KivInitializeWidgetSet(); }

// Both edges are chained left, so when the Dialog is resized the icon keeps its distance from the
// left edge and its width.
static Widget CreateIcon(DialogWidget dw) {
  return XtVaCreateManagedWidget("icon", labelWidgetClass, reinterpret_cast<Widget>(dw), XtNbitmap,
                                 dw->dialog.icon, XtNborderWidth, 0, XtNleft, KivChainLeft,
                                 XtNright, KivChainLeft, nullptr);
}

// The label is stretched to an icon taller than its text.
static void MatchIconHeight(DialogWidget dw) {
  if (dw->dialog.iconW == nullptr) return;
  // Only a taller icon matters: with an icon of 48 and a label of 20 the label is asked to become
  // 48, while an icon of 16 leaves it alone. Both have no border, so the core heights compare
  // directly.
  Dimension icon_height = dw->dialog.iconW->core.height;
  if (icon_height > dw->dialog.labelW->core.height)
    XtVaSetValues(dw->dialog.labelW, XtNheight, icon_height, nullptr);
}

// Creates the "value" field below the label, moves every managed button
// below it, and gives it the keyboard focus within the Dialog.
static void CreateValueField(DialogWidget dw) {
  Widget self = reinterpret_cast<Widget>(dw);
  // Created unmanaged, so that the buttons can be chained below it before it takes part in a
  // layout.
  Widget field = XtVaCreateWidget("value", asciiTextWidgetClass, self, XtNstring, dw->dialog.value,
                                  XtNresizable, True, XtNresize, KivResizeBoth, XtNeditType,
                                  KivEditModeEdit, XtNfromVert, dw->dialog.labelW, XtNleft,
                                  KivChainLeft, XtNright, KivChainRight, nullptr);
  dw->dialog.valueW = field;
  for (Cardinal i = dw->composite.num_children; i-- > 0;) {
    Widget child = dw->composite.children[i];
    if (child == dw->dialog.labelW || child == field) continue;
    // In a Dialog, Form's ConstraintSetValues does not lay out after this change but sets
    // needs_relayout. That flag also rules out the shortcut for added children, so managing the
    // field in a realized Dialog leads to a complete layout that moves the buttons too.
    if (XtIsSubclass(child, commandWidgetClass) && XtIsManaged(child))
      XtVaSetValues(child, XtNfromVert, field, nullptr);
  }
  XtManageChild(field);
  XtSetKeyboardFocus(self, field);
  // The marker is compared but must never be read as a string. Any string set later differs from
  // it, so even the same buffer with new contents is noticed by SetValues.
  dw->dialog.value = kValueInField;
}

static void Initialize(Widget, Widget created, ArgList, Cardinal*) {
  DialogWidget dw = AsDialog(created);
  dw->dialog.iconW = dw->dialog.icon != None ? CreateIcon(dw) : nullptr;
  // Without an icon, fromHoriz is null and the label starts at the Form's left edge. Its right
  // edge is chained right: a Dialog widened from 200 to 250 makes the label 50 wider.
  dw->dialog.labelW = XtVaCreateManagedWidget(
      "label", labelWidgetClass, created, XtNlabel, dw->dialog.label, XtNfromHoriz,
      dw->dialog.iconW, XtNborderWidth, 0, XtNleft, KivChainLeft, XtNright, KivChainRight, nullptr);
  MatchIconHeight(dw);
  dw->dialog.valueW = nullptr;
  if (dw->dialog.value != nullptr) CreateValueField(dw);
}

// Tells whether the caller named a resource, even if its value is unchanged. The same label
// pointer may hold new text, which comparing old and new fields would miss.
static bool HasArg(ArgList args, Cardinal count, const char* name) {
  for (Cardinal i = 0; i < count; ++i)
    if (std::strcmp(args[i].name, name) == 0) return true;
  return false;
}

static Boolean SetValues(Widget current, Widget, Widget updated, ArgList args, Cardinal* num_args) {
  DialogWidget old = AsDialog(current);
  DialogWidget dw = AsDialog(updated);

  if (HasArg(args, *num_args, XtNicon)) {
    if (dw->dialog.icon != None) {
      if (dw->dialog.iconW != nullptr) {
        XtVaSetValues(dw->dialog.iconW, XtNbitmap, dw->dialog.icon, nullptr);
      } else {
        // The label already exists here, so it has to be moved behind the new icon afterwards.
        dw->dialog.iconW = CreateIcon(dw);
        XtVaSetValues(dw->dialog.labelW, XtNfromHoriz, dw->dialog.iconW, nullptr);
      }
    } else if (old->dialog.icon != None && dw->dialog.iconW != nullptr) {
      // The first nullptr is the value of fromHoriz, the second ends the argument list. The label
      // lets go of the icon before the icon is destroyed.
      XtVaSetValues(dw->dialog.labelW, XtNfromHoriz, nullptr, nullptr);
      XtDestroyWidget(dw->dialog.iconW);
      dw->dialog.iconW = nullptr;
    }
  }

  if (HasArg(args, *num_args, XtNlabel)) {
    XtVaSetValues(dw->dialog.labelW, XtNlabel, dw->dialog.label, nullptr);
    MatchIconHeight(dw);
  }

  // With a field present the old value is the marker. Setting "abc" differs from it, goes to the
  // field, and the marker is put back; a call that leaves the value alone compares equal and does
  // nothing.
  if (dw->dialog.value != old->dialog.value) {
    if (dw->dialog.value == nullptr) {
      if (dw->dialog.valueW != nullptr) XtDestroyWidget(dw->dialog.valueW);
      dw->dialog.valueW = nullptr;
    } else if (dw->dialog.valueW == nullptr) {
      // The field changes the Dialog's size itself; a size in the same call
      // would fight it.
      dw->core.width = old->core.width;
      dw->core.height = old->core.height;
      CreateValueField(dw);
    } else {
      XtVaSetValues(dw->dialog.valueW, XtNstring, dw->dialog.value, nullptr);
      dw->dialog.value = kValueInField;
    }
  }
  return False;
}

// Runs after the Intrinsics have copied the resource fields out, and overwrites what they stored
// for the value, which would otherwise be the marker. Without a field the caller gets null.
static void GetValuesHook(Widget w, ArgList args, Cardinal* num_args) {
  DialogWidget dw = AsDialog(w);
  for (Cardinal i = 0; i < *num_args; ++i) {
    if (std::strcmp(args[i].name, XtNvalue) != 0) continue;
    String text = nullptr;
    if (dw->dialog.valueW != nullptr) XtVaGetValues(dw->dialog.valueW, XtNstring, &text, nullptr);
    *reinterpret_cast<String*>(args[i].value) = text;
  }
}

static void ConstraintInitialize(Widget, Widget created, ArgList, Cardinal*) {
  // Tested first because the icon and the label pass through here too, before labelW and valueW
  // are set.
  if (!XtIsSubclass(created, commandWidgetClass)) return;
  DialogWidget dw = AsDialog(XtParent(created));
  auto* constraint = reinterpret_cast<DialogConstraints>(created->core.constraints);
  // These assignments replace edges and a fromVert given by the creator of the button. Chained
  // left on both sides, a button keeps its width on a resize.
  constraint->form.left = constraint->form.right = KivChainLeft;
  constraint->form.vert_base = dw->dialog.valueW != nullptr ? dw->dialog.valueW : dw->dialog.labelW;
  // The new button is not in the list yet, so the scan from the end finds the latest managed
  // button. After "label", "ok" and "cancel", a fourth child is placed to the right of "cancel".
  // Reaching the label or the field first leaves horiz_base as the resources set it.
  for (Cardinal i = dw->composite.num_children; i-- > 0;) {
    Widget child = dw->composite.children[i];
    if (child == dw->dialog.labelW || child == dw->dialog.valueW) break;
    if (XtIsSubclass(child, commandWidgetClass) && XtIsManaged(child)) {
      constraint->form.horiz_base = child;
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// Public functions

void KivDialogAddButton(Widget dialog, String name, XtCallbackProc function,
                        XtPointer client_data) {
  if (!kiv::IsWidgetOf(dialog, dialogWidgetClass, "KivDialogAddButton")) return;
  // Creation runs ConstraintInitialize, which picks the place in the row; being managed, this
  // button can serve as the base of the next one.
  Widget button = XtCreateManagedWidget(name, commandWidgetClass, dialog, nullptr, 0);
  if (function != nullptr) XtAddCallback(button, XtNcallback, function, client_data);
}

// Null means that the widget is not a Dialog or that it has no text field.
String KivDialogGetValueString(Widget dialog) {
  if (!kiv::IsWidgetOf(dialog, dialogWidgetClass, "KivDialogGetValueString")) return nullptr;
  DialogWidget dw = AsDialog(dialog);
  if (dw->dialog.valueW == nullptr) return nullptr;
  String text = nullptr;
  XtVaGetValues(dw->dialog.valueW, XtNstring, &text, nullptr);
  return text;
}
