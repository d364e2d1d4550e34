// SPDX-License-Identifier: MIT
// Toggle: a Command that keeps its pressed state.  A click flips it and calls
// its callbacks with the new state.  Toggles joined into a radio group unset
// each other: each member's node links it to the others, and the group is
// nothing but that doubly linked list.
#include <kiv/ToggleP.h>

#include <X11/Xmu/Converters.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/CallbackSurvival.h"
#include "init/Messages.h"
#include "init/Resources.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(ToggleRec, field)

XtResource resources[] = {
    KIV_RESOURCE(XtNstate, XtCState, XtRBoolean, sizeof(Boolean), OFFSET(command.set), XtRString,
                 "off"),
    KIV_RESOURCE(XtNradioGroup, XtCWidget, XtRWidget, sizeof(Widget), OFFSET(toggle.widget),
                 XtRImmediate, nullptr),
    KIV_RESOURCE(XtNradioData, XtCRadioData, XtRPointer, sizeof(XtPointer),
                 OFFSET(toggle.radio_data), XtRImmediate, nullptr),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Actions and translations

void SetAction(Widget, XEvent*, String*, Cardinal*);
void ToggleAction(Widget, XEvent*, String*, Cardinal*);
void NotifyAction(Widget, XEvent*, String*, Cardinal*);

XtActionsRec actions[] = {
    {const_cast<char*>("toggle"), ToggleAction},
    {const_cast<char*>("notify"), NotifyAction},
    {const_cast<char*>("set"), SetAction},
};

char defaultTranslations[] =
    "<EnterWindow>:\t    highlight(Always)\t\n"
    "     <LeaveWindow>:\t    unhighlight()\t\n"
    "     <Btn1Down>,<Btn1Up>:   toggle() notify()";

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void Initialize(Widget, Widget, ArgList, Cardinal*);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);

}  // namespace

extern "C" {

ToggleClassRec toggleClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&commandClassRec),
            .class_name = const_cast<char*>("Toggle"),
            .widget_size = sizeof(ToggleRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
            .actions = actions,
            .num_actions = XtNumber(actions),
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = False,
            .compress_exposure = True,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = nullptr,
            .resize = XtInheritResize,
            .expose = XtInheritExpose,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = defaultTranslations,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .threeD_class = {.draw_shadows = XtInheritDrawShadows},
    .label_class = {.draw_frame = XtInheritDrawFrame, .extension = nullptr},
    .command_class = {.extension = nullptr},
    .toggle_class = {.Set = nullptr, .Unset = nullptr},
};

WidgetClass toggleWidgetClass = reinterpret_cast<WidgetClass>(&toggleClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Class initialization

// The radio group resource names a sibling toggle in a resource file.
XtConvertArgRec parentArgs[] = {
    {XtWidgetBaseOffset, reinterpret_cast<XtPointer>(XtOffsetOf(WidgetRec, core.parent)),
     sizeof(Widget)},
};

// Toggle changes its state through Command's own "set" and "unset" actions,
// found by name in Command's action table.
void ClassInitialize() {
  KivInitializeWidgetSet();
  XtSetTypeConverter(XtRString, XtRWidget, XmuNewCvtStringToWidget, parentArgs,
                     XtNumber(parentArgs), XtCacheNone, nullptr);

  XtActionList list = nullptr;
  Cardinal count = 0;
  XtGetActionList(commandWidgetClass, &list, &count);
  ToggleClassPart& part = toggleClassRec.toggle_class;
  part.Set = part.Unset = nullptr;
  for (Cardinal i = 0; i < count; ++i) {
    if (std::strcmp(list[i].string, "set") == 0) part.Set = list[i].proc;
    if (std::strcmp(list[i].string, "unset") == 0) part.Unset = list[i].proc;
    if (part.Set && part.Unset) {
      XtFree(reinterpret_cast<char*>(list));
      return;
    }
  }
  XtFree(reinterpret_cast<char*>(list));
  kiv::Error({"unresolvedBindings", "toggle", kiv::kErrorClass},
             "Aborting, due to errors resolving bindings in the Toggle widget.");
}

// ---------------------------------------------------------------------------
// Radio groups

ToggleWidget AsToggle(Widget w) { return reinterpret_cast<ToggleWidget>(w); }
bool IsSet(Widget w) { return AsToggle(w)->command.set; }

// A widget's node in its group; null outside any group, and for a widget
// that is not a toggle at all.
KivRadioGroup* NodeOf(Widget w) {
  if (w == nullptr || !XtIsSubclass(w, toggleWidgetClass)) return nullptr;
  return AsToggle(w)->toggle.radio_group;
}

// Visits every member of the group of `node` once: from the last node in
// forward order back to the first.  For walks that call no callbacks.
template <typename Visit>
void ForEachMember(KivRadioGroup* node, Visit visit) {
  while (node->next) node = node->next;
  for (; node; node = node->prev) visit(node->widget);
}

// Toggles that a group operation reaches across callbacks.  Any callback may
// destroy any toggle, and outside event dispatch the Intrinsics free it at
// once, so no node or widget pointer is kept across a callback: the
// operation keeps its toggles here, and a toggle's destroy callback clears
// its entries in every watch alive (watches nest when a callback drives a
// group in turn).
class WatchedToggles {
 public:
  WatchedToggles() : outer_(innermost_) { innermost_ = this; }
  ~WatchedToggles() { innermost_ = outer_; }
  WatchedToggles(const WatchedToggles&) = delete;
  WatchedToggles& operator=(const WatchedToggles&) = delete;

  void Add(Widget w) { toggles_.push_back(w); }
  // The members of w's group in walk order, or w alone outside any group.
  void AddGroupOf(Widget w, KivRadioGroup* node) {
    if (node == nullptr) return Add(w);
    ForEachMember(node, [this](Widget member) { Add(member); });
  }
  bool Alive(Widget w) const {
    return std::find(toggles_.begin(), toggles_.end(), w) != toggles_.end();
  }
  // Visits the toggles not destroyed so far, in the order they were added.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (size_t i = 0; i < toggles_.size(); ++i)
      if (Widget w = toggles_[i]) visit(w);
  }

  static void Forget(Widget w) {
    for (WatchedToggles* watch = innermost_; watch; watch = watch->outer_)
      std::replace(watch->toggles_.begin(), watch->toggles_.end(), w, Widget{nullptr});
  }

 private:
  std::vector<Widget> toggles_;
  WatchedToggles* outer_;
  static inline WatchedToggles* innermost_ = nullptr;
};

// Gives w a node, linked in just before `before` when there is one.  Both
// neighbours are relinked: a walk goes forward to the end and comes back
// along the backward links, so a node missing from either chain is skipped.
void AddToGroup(Widget w, KivRadioGroup* before) {
  auto node = reinterpret_cast<KivRadioGroup*>(XtMalloc(sizeof(KivRadioGroup)));
  node->widget = w;
  node->next = before;
  node->prev = before ? before->prev : nullptr;
  if (node->prev) node->prev->next = node;
  if (before) before->prev = node;
  AsToggle(w)->toggle.radio_group = node;
}

// Joins w to the group of `member`, making a group of the two when `member`
// belongs to none: w's node comes first, `member` is linked in before it, so
// a walk of the pair meets w first.
void JoinGroupOf(Widget w, Widget member) {
  if (KivRadioGroup* node = NodeOf(member)) {
    AddToGroup(w, node);
  } else {
    AddToGroup(w, nullptr);
    AddToGroup(member, NodeOf(w));
  }
}

void RemoveFromGroup(Widget w) {
  KivRadioGroup* node = NodeOf(w);
  if (node == nullptr) return;
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  XtFree(reinterpret_cast<char*>(node));
  AsToggle(w)->toggle.radio_group = nullptr;
}

void RemoveFromGroupCallback(Widget w, XtPointer, XtPointer) {
  WatchedToggles::Forget(w);
  RemoveFromGroup(w);
}

// A radio group member named for w: another toggle.  Anything else (a widget
// of another class, or w itself) gives no group.
Widget GroupMember(Widget w, Widget member) {
  if (member == nullptr || member == w || !XtIsSubclass(member, toggleWidgetClass)) return nullptr;
  return member;
}

// Every toggle's callbacks go through here: they may destroy any toggle,
// w included, and walks of the group go on afterwards.
void CallWithState(Widget w) {
  kiv::CallCallbacksAndSurvive(w, XtNcallback,
                               reinterpret_cast<XtPointer>(static_cast<long>(IsSet(w))));
}

ToggleClassPart& ClassPartOf(Widget w) {
  return reinterpret_cast<ToggleWidgetClass>(XtClass(w))->toggle_class;
}

// Unsets `target` through `unset` (a class's Unset) and calls its callbacks.
void UnsetAndNotify(XtActionProc unset, Widget target) {
  Cardinal no_params = 0;
  unset(target, nullptr, nullptr, &no_params);
  CallWithState(target);
}

// Unsets, through `unset`, every watched toggle still set when it is reached.
void UnsetEachSet(WatchedToggles& toggles, XtActionProc unset) {
  toggles.ForEach([unset](Widget member) {
    if (IsSet(member)) UnsetAndNotify(unset, member);
  });
}

// Unsets every set member of w's group, w included, each with its callbacks,
// through w's class.  Returns whether w outlived those callbacks.
bool TurnOffRadioSiblings(Widget w) {
  KivRadioGroup* node = NodeOf(w);
  if (node == nullptr) return true;
  WatchedToggles group;
  group.AddGroupOf(w, node);
  UnsetEachSet(group, ClassPartOf(w).Unset);
  return group.Alive(w);
}

// ---------------------------------------------------------------------------
// Methods

void Initialize(Widget request, Widget new_w, ArgList, Cardinal*) {
  ToggleWidget tw = AsToggle(new_w);
  tw->toggle.radio_group = nullptr;
  if (tw->toggle.radio_data == nullptr) tw->toggle.radio_data = new_w->core.name;

  if (Widget member = GroupMember(new_w, tw->toggle.widget)) JoinGroupOf(new_w, member);
  XtAddCallback(new_w, XtNdestroyCallback, RemoveFromGroupCallback, nullptr);

  // Command's initialize has cleared the state; a toggle created set goes
  // through "set" so that its group loses its set member.
  if (AsToggle(request)->command.set) SetAction(new_w, nullptr, nullptr, nullptr);
}

Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList, Cardinal*) {
  ToggleWidget old_tw = AsToggle(current), tw = AsToggle(new_w);
  if (old_tw->toggle.widget != tw->toggle.widget)
    KivToggleChangeRadioGroup(new_w, tw->toggle.widget);

  // Command unsets a button that becomes insensitive; a toggle asked to be
  // set keeps its state.
  if (XtIsSensitive(current) && !XtIsSensitive(new_w) && AsToggle(request)->command.set)
    tw->command.set = True;

  if (old_tw->command.set != tw->command.set) {
    // The change goes through Set or Unset, which repaint (and, for set, turn
    // the group's other member off); no callbacks are called.
    tw->command.set = old_tw->command.set;
    ToggleAction(new_w, nullptr, nullptr, nullptr);
  }
  return False;
}

// ---------------------------------------------------------------------------
// Actions

// "set": returns false when a callback of the group destroyed w before it
// could be set.
bool SetInGroup(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  Cardinal no_params = 0;
  if (!TurnOffRadioSiblings(w)) return false;
  ClassPartOf(w).Set(w, event, params, num_params ? num_params : &no_params);
  return true;
}

void SetAction(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  SetInGroup(w, event, params, num_params);
}

void ToggleAction(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  Cardinal no_params = 0;
  if (IsSet(w))
    ClassPartOf(w).Unset(w, event, params, num_params ? num_params : &no_params);
  else
    SetAction(w, event, params, num_params);
}

void NotifyAction(Widget w, XEvent*, String*, Cardinal*) { CallWithState(w); }

// ---------------------------------------------------------------------------
// Radio group functions

}  // namespace

extern "C" {

void KivToggleChangeRadioGroup(Widget w, Widget radio_group) {
  if (!kiv::IsWidgetOf(w, toggleWidgetClass, "KivToggleChangeRadioGroup")) return;
  RemoveFromGroup(w);
  Widget member = GroupMember(w, radio_group);
  if (member == nullptr) return;
  // A set toggle joining a group: the group's set member gives way.  Its
  // callbacks may destroy either toggle, which then joins nothing.
  if (IsSet(w)) {
    WatchedToggles pair;
    pair.Add(w);
    pair.Add(member);
    KivToggleUnsetCurrent(member);
    if (!pair.Alive(w) || !pair.Alive(member)) return;
  }
  JoinGroupOf(w, member);
}

XtPointer KivToggleGetCurrent(Widget radio_group) {
  if (!kiv::IsWidgetOf(radio_group, toggleWidgetClass, "KivToggleGetCurrent")) return nullptr;
  KivRadioGroup* node = NodeOf(radio_group);
  if (node == nullptr) return nullptr;
  XtPointer current = nullptr;
  ForEachMember(node, [&current](Widget member) {
    if (current == nullptr && IsSet(member)) current = AsToggle(member)->toggle.radio_data;
  });
  return current;
}

void KivToggleSetCurrent(Widget radio_group, XtPointer radio_data) {
  if (!kiv::IsWidgetOf(radio_group, toggleWidgetClass, "KivToggleSetCurrent")) return;
  Widget chosen = nullptr;
  if (KivRadioGroup* node = NodeOf(radio_group)) {
    ForEachMember(node, [&](Widget member) {
      if (chosen == nullptr && AsToggle(member)->toggle.radio_data == radio_data) chosen = member;
    });
  } else if (AsToggle(radio_group)->toggle.radio_data == radio_data) {
    chosen = radio_group;
  }
  if (chosen == nullptr || IsSet(chosen)) return;
  if (SetInGroup(chosen, nullptr, nullptr, nullptr)) CallWithState(chosen);
}

void KivToggleUnsetCurrent(Widget radio_group) {
  if (!kiv::IsWidgetOf(radio_group, toggleWidgetClass, "KivToggleUnsetCurrent")) return;
  // The handle first, then the rest of its group; any of them may be
  // destroyed by the callbacks of another.
  XtActionProc unset = ClassPartOf(radio_group).Unset;
  WatchedToggles group;
  group.AddGroupOf(radio_group, NodeOf(radio_group));
  if (IsSet(radio_group)) UnsetAndNotify(unset, radio_group);
  UnsetEachSet(group, unset);
}

}  // extern "C"
