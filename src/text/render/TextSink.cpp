// SPDX-License-Identifier: MIT
// TextSink: the abstract text sink.  It declares the ten sink methods,
// supplies their defaults, resolves inheritance markers slot by slot and
// exports one entry point per method.  Its "textProperties" is the list of
// properties the concrete sinks draw entities with.
#include <kiv/TextP.h>
#include <kiv/TextSinkP.h>

#include <vector>

#include "init/Inherit.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "text/render/TextProperties.h"

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(TextSinkRec, text_sink.field)

// Carries a call on a sink to the code of its class: an exported function takes the method table
// of the object's class from MethodsOf and calls through the matching slot. Slots a subclass
// marked as inherited are filled from its superclass when the class is initialized, so a call
// needs no walk up the class chain. The defaults draw nothing, measure zero and leave positions
// where they were; clearing alone does real work, on the window of the parent, since a sink has
// none. Colours, properties and tabs sit in the instance's text_sink part.
static XtResource resources[] = {
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel), OFFSET(foreground),
                 XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNbackground, XtCBackground, XtRPixel, sizeof(Pixel), OFFSET(background),
                 XtRString, XtDefaultBackground),
    KIV_RESOURCE(XtNtextProperties, XtCTextProperties, XtRTextProperties,
                 sizeof(KivTextPropertyList*), OFFSET(properties), XtRImmediate, nullptr),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

static void ClassInitialize();
static void ClassPartInitialize(WidgetClass);
static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Destroy(Widget);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static void DisplayText(Widget, Position, Position, KivTextPosition, KivTextPosition, Boolean);
static void InsertCursor(Widget, Position, Position, KivTextInsertState);
static void ClearToBackground(Widget, Position, Position, Dimension, Dimension);
static void FindPosition(Widget, KivTextPosition, int, int, Boolean, KivTextPosition*, int*, int*);
static void FindDistance(Widget, KivTextPosition, int, KivTextPosition, int*, KivTextPosition*,
                         int*);
static void Resolve(Widget, KivTextPosition, int, int, KivTextPosition*);
static int MaxLines(Widget, Dimension);
static int MaxHeight(Widget, int);
static void SetTabs(Widget, int, short*);
static void GetCursorBounds(Widget, XRectangle*);

extern "C" {

// The superclass is the plain object class, so there is no window, realize or expose method here.
// A subclass record must begin with these same two parts, because the slots are reached by casting
// its class pointer to TextSinkObjectClass.
TextSinkClassRec textSinkClassRec = {
    .object_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&objectClassRec),
            .class_name = const_cast<char*>("TextSink"),
            .widget_size = sizeof(TextSinkRec),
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
    .text_sink_class =
        {
            .display_text = DisplayText,
            .insert_cursor = InsertCursor,
            .clear_to_background = ClearToBackground,
            .find_position = FindPosition,
            .find_distance = FindDistance,
            .resolve = Resolve,
            .max_lines = MaxLines,
            .max_height = MaxHeight,
            .set_tabs = SetTabs,
            .get_cursor_bounds = GetCursorBounds,
        },
};

WidgetClass textSinkObjectClass = reinterpret_cast<WidgetClass>(&textSinkClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static TextSinkPart& Sink(Widget w) { return reinterpret_cast<TextSinkObject>(w)->text_sink; }

// Xt runs this before it fetches the resources of the first instance, so the converter is in place
// when "textProperties" is given as a string.
static void ClassInitialize() {
  KivInitializeWidgetSet();
  kiv::sink::AddTextPropertiesConverter();
}

// Xt calls this for the class itself and again for each subclass, superclasses first. The
// superclass slots are therefore resolved already, and copying from one level up is enough however
// deep the chain is.
static void ClassPartInitialize(WidgetClass wc) {
  // The superclass of TextSink is the object class, whose record has no text_sink_class part to
  // read.
  if (wc == textSinkObjectClass) return;
  auto& c = reinterpret_cast<TextSinkObjectClass>(wc)->text_sink_class;
  auto& super = reinterpret_cast<TextSinkObjectClass>(wc->core_class.superclass)->text_sink_class;
  kiv::InheritSlot(c.display_text, super.display_text);
  kiv::InheritSlot(c.insert_cursor, super.insert_cursor);
  kiv::InheritSlot(c.clear_to_background, super.clear_to_background);
  kiv::InheritSlot(c.find_position, super.find_position);
  kiv::InheritSlot(c.find_distance, super.find_distance);
  kiv::InheritSlot(c.resolve, super.resolve);
  kiv::InheritSlot(c.max_lines, super.max_lines);
  kiv::InheritSlot(c.max_height, super.max_height);
  kiv::InheritSlot(c.set_tabs, super.set_tabs);
  kiv::InheritSlot(c.get_cursor_bounds, super.get_cursor_bounds);
}

// The tab pointers must be null from the start: Destroy passes them to XtFree, which accepts null,
// even when no tabs were ever set.
static void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  TextSinkPart& sink = Sink(new_w);
  sink.tabs = nullptr;
  sink.char_tabs = nullptr;
  sink.tab_count = 0;
  sink.property_styles = nullptr;
}

// Both arrays must come from Xt's allocator. Xt runs a subclass's destroy before this one, so a
// subclass that frees them itself must also set them to null.
static void Destroy(Widget w) {
  XtFree(reinterpret_cast<char*>(Sink(w).tabs));
  XtFree(reinterpret_cast<char*>(Sink(w).char_tabs));
}

static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  Widget parent = XtParent(new_w);
  // Text's SetValues clears needs_redisplay just before it hands its arguments to the sink and
  // tests it just after, rebuilding the line table and repainting when it is set. The class check
  // guards the cast, as a sink may have another kind of parent.
  if (Sink(current).foreground != Sink(new_w).foreground && XtIsSubclass(parent, textWidgetClass))
    reinterpret_cast<TextWidget>(parent)->text.needs_redisplay = True;
  return False;
}

static void DisplayText(Widget, Position, Position, KivTextPosition, KivTextPosition, Boolean) {}

static void InsertCursor(Widget, Position, Position, KivTextInsertState) {}

static void ClearToBackground(Widget w, Position x, Position y, Dimension width, Dimension height) {
  // XClearArea takes a zero width or height as "to the edge of the window": with x 10 and width 0,
  // a window 100 wide would lose 90 columns.
  if (width == 0 || height == 0) return;
  Widget text = XtParent(w);
  // Before it is realized the parent has no window to clear.
  if (!XtIsRealized(text)) return;
  // The area gets the window's own background, not the sink's background resource. False asks for
  // no Expose events, so the caller has to repaint what it cleared.
  XClearArea(XtDisplay(text), XtWindow(text), x, y, width, height, False);
}

// Answers that no character fits: the position found is the start itself.
static void FindPosition(Widget, KivTextPosition start, int, int, Boolean,
                         KivTextPosition* result_pos, int* result_width, int* result_height) {
  *result_pos = start;
  *result_width = 0;
  *result_height = 0;
}

// The results come in another order than in FindPosition: width first, then position.
static void FindDistance(Widget, KivTextPosition start, int, KivTextPosition, int* result_width,
                         KivTextPosition* result_pos, int* result_height) {
  *result_width = 0;
  *result_pos = start;
  *result_height = 0;
}

static void Resolve(Widget, KivTextPosition position, int, int, KivTextPosition* result_pos) {
  *result_pos = position;
}

// With 0 lines Text's BuildLineTable lays nothing out.
static int MaxLines(Widget, Dimension) { return 0; }

// Text adds this to its margins when no height was given: with the default margins, 2 + 2 + 0
// gives a height of 4.
static int MaxHeight(Widget, int) { return 0; }

static void SetTabs(Widget, int, short*) {}

// An empty rectangle at the origin overlaps no exposed area: Text's Redisplay tests 0 + 0 > x,
// which fails for x of 0 or more.
static void GetCursorBounds(Widget, XRectangle* rect) { *rect = XRectangle{}; }

// ---------------------------------------------------------------------------
// Exported entry points

// The methods of w's class.  An object that is no sink is answered, after
// the warning, as by a sink that draws nothing and measures zero.
static const TextSinkClassPart& MethodsOf(Widget w, const char* function) {
  if (kiv::IsWidgetOf(w, textSinkObjectClass, function))
    return reinterpret_cast<TextSinkObjectClass>(XtClass(w))->text_sink_class;
  // Built once, the first time an object that is no sink turns up, and kept, so the returned
  // reference stays valid.
  static const TextSinkClassPart nothing = [] {
    TextSinkClassPart part = textSinkClassRec.text_sink_class;
    // The default would clear in the window of the object's parent, which here is no text
    // widget's; the other defaults never touch the object and can stay.
    part.clear_to_background = [](Widget, Position, Position, Dimension, Dimension) {};
    return part;
  }();
  return nothing;
}

extern "C" {

void KivTextSinkDisplayText(Widget w, Position x, Position y, KivTextPosition start,
                            KivTextPosition end, Boolean highlight) {
  MethodsOf(w, "KivTextSinkDisplayText").display_text(w, x, y, start, end, highlight);
}

void KivTextSinkInsertCursor(Widget w, Position x, Position y, KivTextInsertState state) {
  MethodsOf(w, "KivTextSinkInsertCursor").insert_cursor(w, x, y, state);
}

void KivTextSinkClearToBackground(Widget w, Position x, Position y, Dimension width,
                                  Dimension height) {
  MethodsOf(w, "KivTextSinkClearToBackground").clear_to_background(w, x, y, width, height);
}

// The three result pointers must not be null, as the default method writes through each of them.
void KivTextSinkFindPosition(Widget w, KivTextPosition start, int start_x, int width,
                             Boolean stop_at_word_break, KivTextPosition* result_pos,
                             int* result_width, int* result_height) {
  MethodsOf(w, "KivTextSinkFindPosition")
      .find_position(w, start, start_x, width, stop_at_word_break, result_pos, result_width,
                     result_height);
}

void KivTextSinkFindDistance(Widget w, KivTextPosition start, int start_x, KivTextPosition end,
                             int* result_width, KivTextPosition* result_pos, int* result_height) {
  MethodsOf(w, "KivTextSinkFindDistance")
      .find_distance(w, start, start_x, end, result_width, result_pos, result_height);
}

void KivTextSinkResolve(Widget w, KivTextPosition position, int start_x, int width,
                        KivTextPosition* result_pos) {
  MethodsOf(w, "KivTextSinkResolve").resolve(w, position, start_x, width, result_pos);
}

int KivTextSinkMaxLines(Widget w, Dimension height) {
  return MethodsOf(w, "KivTextSinkMaxLines").max_lines(w, height);
}

int KivTextSinkMaxHeight(Widget w, int lines) {
  return MethodsOf(w, "KivTextSinkMaxHeight").max_height(w, lines);
}

void KivTextSinkSetTabs(Widget w, int tab_count, int* tabs) {
  // Returns ahead of the class check, so an empty list leaves the present tabs alone and brings no
  // warning even for an object that is no sink.
  if (tab_count < 1) return;
  // The method takes shorts, so columns have to fit in 32767; AsciiText passes 8, 16 and so on up
  // to 256.
  std::vector<short> columns(tabs, tabs + tab_count);
  // The array is gone when this function returns: a set_tabs method must copy the columns it
  // keeps.
  MethodsOf(w, "KivTextSinkSetTabs").set_tabs(w, tab_count, columns.data());
}

void KivTextSinkGetCursorBounds(Widget w, XRectangle* rect) {
  MethodsOf(w, "KivTextSinkGetCursorBounds").get_cursor_bounds(w, rect);
}

}  // extern "C"
