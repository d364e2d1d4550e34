// SPDX-License-Identifier: MIT
// TextSrc: the abstract text source.  It declares the six source methods,
// supplies their defaults, resolves inheritance markers slot by slot, and
// exports the checked entry points, the multibyte/wide conversions, the
// format atoms and the "EditMode" converter.  Every change made through the
// entry points reaches the Text widgets showing the source, moves its
// entities (the ranges a highlighter marked) and keeps its change state
// ("sourceChanged") up to date; the property callback follows.
#include <kiv/TextP.h>
#include <kiv/TextSrcP.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "init/Inherit.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "init/WordConverter.h"
#include "text/model/Entities.h"
#include "text/model/SourceState.h"
#include "text/model/SourceViews.h"
#include "text/model/Surrogates.h"
#include "text/model/UndoHistory.h"

extern "C" {
// Sits between the Text widget and the concrete sources: callers enter through exported functions,
// which check the widget's class and dispatch through the method table of its actual class.
// Replacing and undoing go through the undo history attached to the source, which is handed the
// class's replace method to work with. Class setup has to run before a source is used, since it
// creates the format atoms, registers the edit mode converter and fills inherited method slots.
// The conversions near the end stand apart from the dispatch and translate between multibyte text
// and 16-bit units by way of Xlib text properties.
unsigned long KivFmt8Bit = 0;
unsigned long KivFmtWide = 0;
unsigned long FMT8BIT = 0;
}

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(TextSrcRec, textSrc.field)

static XtResource resources[] = {
    KIV_RESOURCE(XtNeditType, XtCEditType, XtREditMode, sizeof(KivTextEditType), OFFSET(edit_mode),
                 XtRString, "read"),
    KIV_RESOURCE(XtNenableUndo, XtCEnableUndo, XtRBoolean, sizeof(Boolean), OFFSET(enable_undo),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNundoLimit, XtCUndoLimit, XtRInt, sizeof(int), OFFSET(undo_limit), XtRImmediate,
                 16 << 20),
    KIV_RESOURCE(XtNsourceChanged, XtCSourceChanged, XtRBoolean, sizeof(Boolean), OFFSET(changed),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNreportChangeState, XtCReportChangeState, XtRBoolean, sizeof(Boolean),
                 OFFSET(report_change_state), XtRImmediate, False),
    KIV_RESOURCE(XtNpropertyCallback, XtCCallback, XtRCallback, sizeof(XtCallbackList),
                 OFFSET(property_callbacks), XtRCallback, nullptr),
};

#undef OFFSET

static constexpr kiv::Word kEditModes[] = {
    {"read", KivEditModeRead}, {"append", KivEditModeAppend}, {"edit", KivEditModeEdit}};
static kiv::WordConverter editModes{"EditMode", kEditModes};

// ---------------------------------------------------------------------------
// Class record

static void ClassInitialize();
static void ClassPartInitialize(WidgetClass);
static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Destroy(Widget);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static KivTextPosition Read(Widget, KivTextPosition, KivTextBlock*, int);
static int Replace(Widget, KivTextPosition, KivTextPosition, KivTextBlock*);
static KivTextPosition Scan(Widget, KivTextPosition, KivTextScanType, KivTextScanDirection, int,
                            Boolean);
static KivTextPosition Search(Widget, KivTextPosition, KivTextScanDirection, KivTextBlock*);
static void SetSelection(Widget, KivTextPosition, KivTextPosition, Atom);
static Boolean ConvertSelection(Widget, Atom*, Atom*, Atom*, XtPointer*, unsigned long*, int*);

extern "C" {

// The textSrc_class slots hold the defaults a subclass gets when it puts an inherit marker in the
// same slot. Read and scan have no usable default and raise an error, while the others refuse or
// do nothing.
TextSrcClassRec textSrcClassRec = {
    .object_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&objectClassRec),
            .class_name = const_cast<char*>("TextSrc"),
            .widget_size = sizeof(TextSrcRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = ClassPartInitialize,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .obj1 = nullptr,
            .obj2 = nullptr,
            .obj3 = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .obj4 = False,
            .obj5 = False,
            .obj6 = False,
            .obj7 = False,
            .destroy = Destroy,
            .obj8 = nullptr,
            .obj9 = nullptr,
            .set_values = SetValues,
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
    .textSrc_class =
        {
            .read = Read,
            .replace = Replace,
            .scan = Scan,
            .search = Search,
            .set_selection = SetSelection,
            .convert_selection = ConvertSelection,
        },
};

WidgetClass textSrcObjectClass = reinterpret_cast<WidgetClass>(&textSrcClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

extern "C" void _KivTextInternFormats(void) {
  // Each atom is set only while it is 0, so repeated calls are harmless. KivFmt8Bit and FMT8BIT
  // are made from the same string and therefore get the same quark. XrmPermStringToQuark keeps the
  // pointer it is given, which a string literal allows.
  if (KivFmt8Bit == 0) KivFmt8Bit = XrmPermStringToQuark("FMT8BIT");
  if (FMT8BIT == 0) FMT8BIT = XrmPermStringToQuark("FMT8BIT");
  if (KivFmtWide == 0) KivFmtWide = XrmPermStringToQuark("FMTWIDE");
}

static void ClassInitialize() {
  KivInitializeWidgetSet();
  // A source created before any Text widget still gets a real format atom,
  // so that single-byte and wide sources are never told apart by a 0.
  _KivTextInternFormats();
  kiv::AddWordConverter<editModes>(XtREditMode);
}

// Xt runs this for TextSrc and again for each class derived from it, superclasses first. The
// superclass's slots are therefore already resolved when they are copied, and a marker works
// through several levels of inheritance.
static void ClassPartInitialize(WidgetClass wc) {
  auto& c = reinterpret_cast<TextSrcObjectClass>(wc)->textSrc_class;
  // TextSrc's own superclass is the plain object class, which has no textSrc_class part to read
  // from.
  if (wc == textSrcObjectClass) return;
  auto& super = reinterpret_cast<TextSrcObjectClass>(wc->core_class.superclass)->textSrc_class;
  kiv::InheritSlot(c.read, super.read);
  kiv::InheritSlot(c.replace, super.replace);
  kiv::InheritSlot(c.scan, super.scan);
  kiv::InheritSlot(c.search, super.search);
  kiv::InheritSlot(c.set_selection, super.set_selection);
  kiv::InheritSlot(c.convert_selection, super.convert_selection);
}

static TextSrcPart& PartOf(Widget w) { return reinterpret_cast<TextSrcObject>(w)->textSrc; }

static void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  TextSrcPart& src = PartOf(new_w);
  src.undo_history = nullptr;
  src.undo_state = False;
  src.text = nullptr;
  src.num_text = 0;
  src.entities = nullptr;
}

static void Destroy(Widget w) {
  kiv::DestroyHistory(w);
  delete kiv::EntitiesOf(w);
  PartOf(w).entities = nullptr;
  TextSrcPart& src = PartOf(w);
  const std::vector<Widget> views(src.text, src.text + src.num_text);
  for (Widget view : views) kiv::text::SourceGone(view, w);
  XtFree(reinterpret_cast<char*>(src.text));
  src.text = nullptr;
  src.num_text = 0;
}

static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  const TextSrcPart& src = PartOf(new_w);
  // Changes made while undo is off are not recorded: the history would no
  // longer fit the text.
  if (!src.enable_undo) kiv::DestroyHistory(new_w);
  if (kiv::UndoHistory* history = kiv::HistoryOf(new_w)) {
    history->SetLimit(static_cast<std::size_t>(std::max(0, src.undo_limit)));
    // A change state set by the program: the text as it is now is the saved
    // one, or no state of it is.
    if (src.changed != PartOf(current).changed) {
      if (src.changed)
        history->MarkNeverSaved();
      else
        history->MarkSaved();
    }
  }
  return False;
}

static KivTextPosition Read(Widget w, KivTextPosition, KivTextBlock*, int) {
  kiv::Error(w, {"noReadMethod", "textSource", kiv::kErrorClass},
             "TextSrc Object: No read function is defined.");
  return 0;
}

// A source class without its own replace method is read-only in effect: each edit is answered with
// an error code, and the program goes on.
static int Replace(Widget, KivTextPosition, KivTextPosition, KivTextBlock*) { return KivEditError; }

static KivTextPosition Scan(Widget w, KivTextPosition, KivTextScanType, KivTextScanDirection, int,
                            Boolean) {
  kiv::Error(w, {"noScanMethod", "textSource", kiv::kErrorClass},
             "TextSrc Object: No SCAN function is defined.");
  return 0;
}

// Reports failure by return value, so a source that cannot search remains usable for everything
// else.
static KivTextPosition Search(Widget, KivTextPosition, KivTextScanDirection, KivTextBlock*) {
  return KivTextSearchError;
}

static void SetSelection(Widget, KivTextPosition, KivTextPosition, Atom) {}

// False means nothing was converted; the output arguments are left untouched.
static Boolean ConvertSelection(Widget, Atom*, Atom*, Atom*, XtPointer*, unsigned long*, int*) {
  return False;
}

// ---------------------------------------------------------------------------
// Exported entry points

// The methods of w's class, after a fatal error unless w is a text source.
static TextSrcClassPart& MethodsOf(Widget w, const char* entry_point) {
  // The null test has to come first, because XtIsSubclass reads the widget.
  if (w == nullptr || !XtIsSubclass(w, textSrcObjectClass)) {
    // Raised without passing the widget, which at this point may be null or of an unrelated class;
    // the entry point's name tells the reader where the bad call was made.
    kiv::Error({"bad argument", "textSource", kiv::kErrorClass},
               "%s's 1st parameter must be subclass of asciiSrc.", {entry_point});
  }
  // Taken from the widget's actual class, so a subclass's overrides are the methods that run.
  return reinterpret_cast<TextSrcObjectClass>(XtClass(w))->textSrc_class;
}

static KivTextPosition LengthOf(Widget w) {
  return reinterpret_cast<TextSrcObjectClass>(XtClass(w))
      ->textSrc_class.scan(w, 0, KivScanAll, KivScanRight, 1, True);
}

// A copy (XtFree it) of left..right in the source's format.
static char* TextOf(Widget w, KivTextPosition left, KivTextPosition right) {
  const std::size_t unit = PartOf(w).text_format == KivFmtWide ? sizeof(KivWideChar) : 1;
  std::string text;
  for (KivTextPosition pos = left; pos < right;) {
    KivTextBlock block{};
    const KivTextPosition next = reinterpret_cast<TextSrcObjectClass>(XtClass(w))
                                     ->textSrc_class.read(w, pos, &block, right - pos);
    if (block.length <= 0) break;
    text.append(block.ptr, unit * static_cast<std::size_t>(block.length));
    pos = next;
  }
  char* copy = XtMalloc(static_cast<Cardinal>(text.size() + unit));
  std::memcpy(copy, text.data(), text.size());
  std::memset(copy + text.size(), 0, unit);
  return copy;
}

// The class's replace, with the views told before and after and the
// entities moved with the text.  A refused replace that still changed the
// text (a full buffer in place) is told too.
static int ReplaceShown(Widget w, KivTextPosition start, KivTextPosition end, KivTextBlock* block) {
  const TextSrcPart& src = PartOf(w);
  auto replace = reinterpret_cast<TextSrcObjectClass>(XtClass(w))->textSrc_class.replace;
  kiv::EntityStore* entities = kiv::EntitiesOf(w);
  if (entities && entities->Empty()) entities = nullptr;
  if (src.num_text == 0 && !entities) return replace(w, start, end, block);
  // A view may go while it is told (a callback destroying it): each is told
  // only while it is still on the list.
  const std::vector<Widget> views(src.text, src.text + src.num_text);
  auto still_shown = [&](Widget view) {
    return std::find(src.text, src.text + src.num_text, view) != src.text + src.num_text;
  };
  const KivTextPosition before = LengthOf(w);
  for (Widget view : views) kiv::text::SourceChanging(view, start, end);
  const int result = replace(w, start, end, block);
  const KivTextPosition after = LengthOf(w);
  if (result == KivEditDone || after != before) {
    if (entities) entities->Replaced(start, end, end + (after - before));
    for (Widget view : views)
      if (still_shown(view)) kiv::text::SourceChanged(view, start, end, end + (after - before));
  }
  return result;
}

// Tells each view of the source, while it is still one; a view's callbacks
// may destroy views, or the source.  False when the source went.
template <typename Tell>
static bool TellViews(Widget w, Tell tell) {
  const TextSrcPart& src = PartOf(w);
  const std::vector<Widget> views(src.text, src.text + src.num_text);
  bool destroyed = false;
  XtCallbackProc mark = [](Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; };
  XtAddCallback(w, XtNdestroyCallback, mark, &destroyed);
  for (Widget view : views) {
    if (destroyed) return false;
    if (std::find(src.text, src.text + src.num_text, view) != src.text + src.num_text) tell(view);
  }
  if (destroyed) return false;
  XtRemoveCallback(w, XtNdestroyCallback, mark, &destroyed);
  return true;
}

// After a replace or an undo: the views paint what they were told, unless a
// view of the source is still making its own change.
static void SettleViews(Widget w) {
  const TextSrcPart& src = PartOf(w);
  if (src.num_text == 0) return;
  for (Cardinal i = 0; i < src.num_text; ++i)
    if (kiv::text::ViewIsEditing(src.text[i])) return;
  TellViews(w, [](Widget view) { kiv::text::SourceSettled(view); });
}

// The sources whose property callback is running: their entities' changes
// reach the views once it has returned, and their own replaces do not call
// it again.
static std::vector<Widget>& CallingBack() {
  static auto* sources = new std::vector<Widget>;
  return *sources;
}

static bool IsCallingBack(Widget w) {
  const auto& calling = CallingBack();
  if (calling.empty()) return false;
  return std::find(calling.begin(), calling.end(), w) != calling.end();
}

// The views lay out and repaint the lines whose entities changed.  False
// when the source went.
static bool ShowEntityChanges(Widget w) {
  kiv::EntityStore* entities = kiv::EntitiesOf(w);
  KivTextPosition left, right;
  if (!entities || IsCallingBack(w) || !entities->TakeChanged(&left, &right)) return true;
  // Marking a whole file, with the view showing a screen of it, tells the
  // view of the few entities on that screen only.
  const TextSrcPart& src = PartOf(w);
  if (src.num_text == 0) return true;
  bool shown = false;
  for (Cardinal i = 0; i < src.num_text && !shown; ++i)
    shown = kiv::text::ShowsEntities(src.text[i], left, right);
  if (!shown) return true;
  return TellViews(w, [=](Widget view) { kiv::text::EntitiesChanged(view, left, right); });
}

static bool HasPropertyCallbacks(Widget w) {
  return !IsCallingBack(w) && XtHasCallbacks(w, XtNpropertyCallback) == XtCallbackHasSome;
}

// "propertyCallback" for left..right of the old text, now the `length`
// characters from left on.  False when the source went.
static bool CallPropertyCallbacks(Widget w, KivTextPosition left, KivTextPosition right,
                                  const char* chars, KivTextPosition length) {
  if (!HasPropertyCallbacks(w)) return true;
  KivTextBlock block{left, length, const_cast<char*>(chars), PartOf(w).text_format};
  KivTextPropertyInfo info{left, right, &block};
  bool destroyed = false;
  XtCallbackProc mark = [](Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; };
  XtAddCallback(w, XtNdestroyCallback, mark, &destroyed);
  CallingBack().push_back(w);
  XtCallCallbacks(w, XtNpropertyCallback, &info);
  auto& calling = CallingBack();
  calling.erase(std::find(calling.begin(), calling.end(), w));
  if (destroyed) return false;
  XtRemoveCallback(w, XtNdestroyCallback, mark, &destroyed);
  return true;
}

// After an edit or an undo: the change state follows the history (without
// one, any edit changes the text), and a flip is reported when asked for.
static void UpdateChangeState(Widget w) {
  TextSrcPart& src = PartOf(w);
  const kiv::UndoHistory* history = kiv::HistoryOf(w);
  const Boolean changed = history ? !history->AtSavedState() : True;
  if (changed == src.changed) return;
  src.changed = changed;
  if (src.report_change_state && XtHasCallbacks(w, XtNcallback) == XtCallbackHasSome)
    XtCallCallbacks(w, XtNcallback, changed ? reinterpret_cast<XtPointer>(1) : nullptr);
}

void kiv::MarkSourceSaved(Widget w) {
  PartOf(w).changed = False;
  if (kiv::UndoHistory* history = kiv::HistoryOf(w)) history->MarkSaved();
}

bool kiv::CallsBackOnEveryEdit(Widget w) { return !PartOf(w).report_change_state; }

extern "C" {

KivTextPosition KivTextSourceRead(Widget w, KivTextPosition position, KivTextBlock* block,
                                  int length) {
  return MethodsOf(w, "KivTextSourceRead").read(w, position, block, length);
}

int KivTextSourceReplace(Widget w, KivTextPosition start, KivTextPosition end,
                         KivTextBlock* block) {
  // The default replace refuses everything (and a source keeping it may
  // have no scan to measure the text with).
  if (MethodsOf(w, "KivTextSourceReplace").replace == Replace) return KivEditError;
  const KivTextPosition before = LengthOf(w);
  const int result = kiv::ReplaceRecorded(w, ReplaceShown, start, end, block);
  if (result == KivEditDone || LengthOf(w) != before) UpdateChangeState(w);
  if (result == KivEditDone && block && HasPropertyCallbacks(w)) {
    const std::size_t unit = PartOf(w).text_format == KivFmtWide ? sizeof(KivWideChar) : 1;
    const char* chars = block->ptr ? block->ptr + unit * block->firstPos : nullptr;
    if (!CallPropertyCallbacks(w, start, end, chars, block->length)) return result;
  }
  if (!ShowEntityChanges(w)) return result;
  SettleViews(w);
  return result;
}

static Boolean UndoOrRedo(Widget w, KivTextPosition* from, KivTextPosition* to, bool redo) {
  TextSrcPart& src = PartOf(w);
  const Boolean was_undoing = src.undo_state;
  src.undo_state = True;
  const KivTextPosition before = LengthOf(w);
  KivTextPosition first = -1, last = -1;
  const bool undone = kiv::UndoStep(w, ReplaceShown, &first, &last, redo);
  src.undo_state = was_undoing;
  // A step applied only in part changed the text too.
  const bool changed = first >= 0;
  if (changed && from) *from = first;
  if (changed && to) *to = last;
  UpdateChangeState(w);
  if (changed && HasPropertyCallbacks(w)) {
    // The step as one replace: what lay from `first` in the old text is
    // first..last now.
    const KivTextPosition delta = LengthOf(w) - before;
    char* restored = TextOf(w, first, last);
    const bool kept = CallPropertyCallbacks(w, first, last - delta, restored, last - first);
    XtFree(restored);
    if (!kept) return undone;
  }
  if (!ShowEntityChanges(w)) return undone;
  SettleViews(w);
  return undone;
}

Boolean KivTextSourceUndo(Widget w, KivTextPosition* from, KivTextPosition* to) {
  MethodsOf(w, "KivTextSourceUndo");
  return UndoOrRedo(w, from, to, false);
}

Boolean KivTextSourceRedo(Widget w, KivTextPosition* from, KivTextPosition* to) {
  MethodsOf(w, "KivTextSourceRedo");
  return UndoOrRedo(w, from, to, true);
}

// ---------------------------------------------------------------------------
// Entities

// The source's entities, made on the first need.
static kiv::EntityStore& EnsureEntities(Widget w) {
  TextSrcPart& src = PartOf(w);
  if (!src.entities) src.entities = new kiv::EntityStore;
  return *kiv::EntitiesOf(w);
}

KivTextEntity* KivTextSourceAddEntity(Widget w, int type, int flags, XtPointer data,
                                      KivTextPosition position, Cardinal length,
                                      XrmQuark property) {
  if (!kiv::IsWidgetOf(w, textSrcObjectClass, "KivTextSourceAddEntity")) return nullptr;
  if (w->core.being_destroyed) {
    kiv::Warning(w, {"destroyedSource", "KivTextSourceAddEntity", kiv::kWarningClass},
                 "KivTextSourceAddEntity: the source is being destroyed; no entity is added.");
    return nullptr;
  }
  const KivTextPosition text_length = LengthOf(w);
  if (position < 0 || length == 0 || length > static_cast<Cardinal>(INT_MAX) ||
      position > text_length - static_cast<KivTextPosition>(length)) {
    const std::string at = std::to_string(position), size = std::to_string(length),
                      text = std::to_string(text_length);
    kiv::Warning(w, {"badEntity", "KivTextSourceAddEntity", kiv::kWarningClass},
                 "KivTextSourceAddEntity: an entity of %s positions at %s does not fit the text of "
                 "%s positions; it is not added.",
                 {size.c_str(), at.c_str(), text.c_str()});
    return nullptr;
  }
  KivTextEntity* entity = EnsureEntities(w).Add(type, flags, data, position,
                                                static_cast<KivTextPosition>(length), property);
  if (entity) ShowEntityChanges(w);
  return entity;
}

void KivTextSourceClearEntities(Widget w, KivTextPosition left, KivTextPosition right) {
  if (!kiv::IsWidgetOf(w, textSrcObjectClass, "KivTextSourceClearEntities")) return;
  kiv::EntityStore* entities = kiv::EntitiesOf(w);
  if (!entities || left >= right) return;
  entities->Clear(left, right);
  ShowEntityChanges(w);
}

Boolean KivTextSourceAnchorAndEntity(Widget w, KivTextPosition pos, KivTextAnchor** anchor,
                                     KivTextEntity** entity) {
  KivTextAnchor* found_anchor = nullptr;
  KivTextEntity* found_entity = nullptr;
  bool covered = false;
  if (kiv::IsWidgetOf(w, textSrcObjectClass, "KivTextSourceAnchorAndEntity"))
    if (kiv::EntityStore* entities = kiv::EntitiesOf(w))
      covered = entities->AnchorAndEntity(pos, &found_anchor, &found_entity);
  if (anchor) *anchor = found_anchor;
  if (entity) *entity = found_entity;
  return covered;
}

KivTextAnchor* KivTextSourceFindAnchor(Widget w, KivTextPosition pos) {
  if (!kiv::IsWidgetOf(w, textSrcObjectClass, "KivTextSourceFindAnchor")) return nullptr;
  kiv::EntityStore* entities = kiv::EntitiesOf(w);
  return entities ? entities->FindAnchor(pos) : nullptr;
}

KivTextAnchor* KivTextSourceNextAnchor(Widget w, KivTextAnchor* anchor) {
  if (!kiv::IsWidgetOf(w, textSrcObjectClass, "KivTextSourceNextAnchor")) return nullptr;
  kiv::EntityStore* entities = kiv::EntitiesOf(w);
  return entities ? entities->NextAnchor(anchor) : nullptr;
}

void KivTextSourceClearUndo(Widget w) {
  // Called for its argument check alone; the returned method table is not needed.
  MethodsOf(w, "KivTextSourceClearUndo");
  if (kiv::UndoHistory* history = kiv::HistoryOf(w)) history->Clear();
}

void _KivTextSourceBeginUndoGroup(Widget w) {
  MethodsOf(w, "_KivTextSourceBeginUndoGroup");
  // Opening a group may be the first thing to need a history, hence Ensure; the result can still
  // be null, and then there is no group. Closing one only looks for an existing history.
  if (kiv::UndoHistory* history = kiv::EnsureHistory(w)) history->BeginGroup();
}

void _KivTextSourceEndUndoGroup(Widget w) {
  MethodsOf(w, "_KivTextSourceEndUndoGroup");
  if (kiv::UndoHistory* history = kiv::HistoryOf(w)) history->EndGroup();
}

void _KivTextSourceMarkOvertyping(Widget w) {
  MethodsOf(w, "_KivTextSourceMarkOvertyping");
  if (kiv::UndoHistory* history = kiv::EnsureHistory(w)) history->MarkOvertyping();
}

KivTextPosition KivTextSourceScan(Widget w, KivTextPosition position, KivTextScanType type,
                                  KivTextScanDirection direction, int count, Boolean include) {
  return MethodsOf(w, "KivTextSourceScan").scan(w, position, type, direction, count, include);
}

KivTextPosition KivTextSourceSearch(Widget w, KivTextPosition position,
                                    KivTextScanDirection direction, KivTextBlock* block) {
  return MethodsOf(w, "KivTextSourceSearch").search(w, position, direction, block);
}

Boolean KivTextSourceConvertSelection(Widget w, Atom* selection, Atom* target, Atom* type,
                                      XtPointer* value, unsigned long* length, int* format) {
  return MethodsOf(w, "KivTextSourceConvertSelection")
      .convert_selection(w, selection, target, type, value, length, format);
}

void KivTextSourceSetSelection(Widget w, KivTextPosition left, KivTextPosition right,
                               Atom selection) {
  MethodsOf(w, "KivTextSourceSetSelection").set_selection(w, left, right, selection);
}

// ---------------------------------------------------------------------------
// Multibyte and wide conversions.  Xlib works on the C library's wchar_t;
// the text subsystem's wide characters are 16-bit units, with a character
// beyond 16 bits carried as a surrogate pair (text/model/Surrogates.h).

char* _KivTextWCToMB(Display* display, KivWideChar* wstr, int* length) {
  std::size_t n = 0;
  if (wstr)
    while (wstr[n] != 0) ++n;
  // Half a surrogate pair is no character at all: the conversion fails
  // rather than write it.
  std::optional<std::wstring> chars = kiv::CharsOfUnits(wstr, n);
  int status = XConverterNotFound;
  XTextProperty property{};
  if (chars) {
    wchar_t* list[] = {chars->data()};
    status = XwcTextListToTextProperty(display, list, 1, XTextStyle, &property);
  }
  if (status < 0) {
    kiv::Warning({"convertError", "textSource", kiv::kErrorClass},
                 "Non-character code(s) in buffer.");
    *length = 0;
    return nullptr;
  }
  *length = static_cast<int>(property.nitems);
  return reinterpret_cast<char*>(property.value);
}

KivWideChar* _KivTextMBToWC(Display* display, char* str, int* length) {
  if (*length <= 0 || str == nullptr) {
    *length = 0;
    return nullptr;
  }
  auto bytes = static_cast<std::size_t>(*length);
  auto* copy = static_cast<char*>(std::malloc(bytes + 1));
  if (!copy) {
    kiv::Error({"convertError", "multiSourceCreate", kiv::kErrorClass}, "No Memory");
  }
  std::memcpy(copy, str, bytes);
  copy[bytes] = '\0';
  char* list[] = {copy};
  XTextProperty property{};
  int status = XmbTextListToTextProperty(display, list, 1, XTextStyle, &property);
  std::free(copy);
  if (status != Success) {
    kiv::Warning({"convertError", "textSource", kiv::kErrorClass},
                 "No Memory, or Locale not supported.");
    *length = 0;
    return nullptr;
  }
  wchar_t** wide_list = nullptr;
  int count = 0;
  status = XwcTextPropertyToTextList(display, &property, &wide_list, &count);
  XFree(property.value);
  if (status < 0 || count < 1 || wide_list == nullptr) {
    if (wide_list) XwcFreeStringList(wide_list);
    kiv::Warning({"convertError", "multiSourceCreate", kiv::kErrorClass},
                 "Non-character code(s) in source.");
    *length = 0;
    return nullptr;
  }
  const kiv::WideUnits units = kiv::UnitsOfChars(wide_list[0]);
  XwcFreeStringList(wide_list);
  auto* result = reinterpret_cast<KivWideChar*>(XtMalloc((units.size() + 1) * sizeof(KivWideChar)));
  std::memcpy(result, units.c_str(), (units.size() + 1) * sizeof(KivWideChar));
  *length = static_cast<int>(units.size());
  return result;
}

// The format of a Text widget's current source (0 without one).
unsigned long _KivTextFormat(Widget w) {
  // The widget's class is not checked here: w must be a Text widget.
  Widget source = reinterpret_cast<TextWidget>(w)->text.source;
  return source ? reinterpret_cast<TextSrcObject>(source)->textSrc.text_format : 0;
}

void _KivTextSrcRetakenByParent(Widget source) {
  // A text set up anew starts a fresh history, unchanged, without entities.
  if (kiv::UndoHistory* history = kiv::HistoryOf(source)) history->Clear();
  if (kiv::EntityStore* entities = kiv::EntitiesOf(source)) {
    entities->ClearAll();
    KivTextPosition left, right;
    entities->TakeChanged(&left, &right);
  }
  kiv::MarkSourceSaved(source);
  TextSrcPart& src = PartOf(source);
  std::vector<Widget> views(src.text, src.text + src.num_text);
  // The parent shows it again even when it has not taken it as its view yet.
  Widget parent = XtParent(source);
  if (parent && XtIsSubclass(parent, textWidgetClass) &&
      reinterpret_cast<TextWidget>(parent)->text.source == source &&
      std::find(views.begin(), views.end(), parent) == views.end())
    views.push_back(parent);
  for (Widget view : views) kiv::text::SourceReloaded(view, source);
}

void _KivTextSrcAddText(Widget source, Widget text) {
  TextSrcPart& src = PartOf(source);
  if (std::find(src.text, src.text + src.num_text, text) != src.text + src.num_text) return;
  src.text = reinterpret_cast<WidgetList>(
      XtRealloc(reinterpret_cast<char*>(src.text),
                static_cast<Cardinal>(sizeof(Widget) * (src.num_text + 1))));
  src.text[src.num_text++] = text;
}

void _KivTextSrcRemoveText(Widget source, Widget text) {
  TextSrcPart& src = PartOf(source);
  Widget* end = src.text + src.num_text;
  Widget* at = std::find(src.text, end, text);
  if (at == end) return;
  std::copy(at + 1, end, at);
  --src.num_text;
}

}  // extern "C"
