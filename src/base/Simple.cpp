// SPDX-License-Identifier: MIT
// Simple: a pointer cursor (given directly or by name, in the pointer
// colours), the stippled border of an insensitive widget, the
// change_sensitive class method and the "international" flag.
#include <kiv/SimpleP.h>

#include <X11/Xmu/Converters.h>

#include <cstring>

#include "base/Graphics.h"
#include "init/Inherit.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "shell/FocusTraversal.h"

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(SimpleRec, simple.field)

// With these defaults a widget has no cursor of its own, no stipple yet and no cursor name, so it
// shows its parent's cursor. The cursor and its name share the class Cursor, so a database entry
// made by class reaches both fields; when both are set, ConvertCursor lets the name win.
static XtResource resources[] = {
    KIV_RESOURCE(XtNcursor, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(cursor), XtRImmediate,
                 None),
    KIV_RESOURCE(XtNinsensitiveBorder, XtCInsensitive, XtRPixmap, sizeof(Pixmap),
                 OFFSET(insensitive_border), XtRImmediate, None),
    KIV_RESOURCE(XtNpointerColor, XtCForeground, XtRPixel, sizeof(Pixel), OFFSET(pointer_fg),
                 XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNpointerColorBackground, XtCBackground, XtRPixel, sizeof(Pixel),
                 OFFSET(pointer_bg), XtRString, XtDefaultBackground),
    KIV_RESOURCE(XtNcursorName, XtCCursor, XtRString, sizeof(String), OFFSET(cursor_name),
                 XtRString, nullptr),
    KIV_RESOURCE(XtNinternational, XtCInternational, XtRBoolean, sizeof(Boolean),
                 OFFSET(international), XtRImmediate, False),
    KIV_RESOURCE(XtNkeyboardTraversal, XtCKeyboardTraversal, XtRBoolean, sizeof(Boolean),
                 OFFSET(keyboard_traversal), XtRImmediate, True),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

static void ClassInitialize();
static void ClassPartInitialize(WidgetClass);
static void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static Boolean ChangeSensitive(Widget);

extern "C" {

// There is no initialize or destroy method: the cursor name waits for Realize to be converted, and
// the stipple is obtained the first time an insensitive border is needed.
SimpleClassRec simpleClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&widgetClassRec),
            .class_name = const_cast<char*>("Simple"),
            .widget_size = sizeof(SimpleRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = ClassPartInitialize,
            .class_inited = False,
            .initialize = nullptr,
            .initialize_hook = nullptr,
            .realize = Realize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = XtExposeCompressSeries,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = nullptr,
            .resize = nullptr,
            .expose = nullptr,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = ChangeSensitive},
};

WidgetClass simpleWidgetClass = reinterpret_cast<WidgetClass>(&simpleClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static XtConvertArgRec colorCursorArgs[] = {
    {XtWidgetBaseOffset, reinterpret_cast<XtPointer>(XtOffsetOf(WidgetRec, core.screen)),
     sizeof(Screen*)},
    {XtResourceString, const_cast<char*>(XtNpointerColor), sizeof(Pixel)},
    {XtResourceString, const_cast<char*>(XtNpointerColorBackground), sizeof(Pixel)},
    {XtWidgetBaseOffset, reinterpret_cast<XtPointer>(XtOffsetOf(WidgetRec, core.colormap)),
     sizeof(Colormap)},
};

static void ClassInitialize() {
  KivInitializeWidgetSet();
  // The argument list hands the converter the widget's screen, foreground, background and colormap
  // in the order it reads them. The two colours are looked up by resource name in the widget being
  // converted, so ConvertCursor picks up whatever pointer colours it holds at that moment.
  XtSetTypeConverter(XtRString, XtRColorCursor, XmuCvtStringToColorCursor, colorCursorArgs,
                     XtNumber(colorCursorArgs), XtCacheByDisplay, nullptr);
}

// Xt runs this for Simple and again for each subclass, superclass first, so the superclass slot
// read at the end is already resolved.
static void ClassPartInitialize(WidgetClass wc) {
  auto c = reinterpret_cast<SimpleWidgetClass>(wc);
  // A null slot is filled here because SetValues calls through it without a check.
  if (c->simple_class.change_sensitive == nullptr) {
    kiv::Warning({"undefinedMethod", "changeSensitive", kiv::kWarningClass},
                 "%s Widget: The Simple Widget class method 'change_sensitive' is undefined.\n"
                 "A function must be defined or inherited.",
                 {wc->core_class.class_name});
    c->simple_class.change_sensitive = ChangeSensitive;
  }
  if (wc == simpleWidgetClass) return;  // Core's record ends before this part
  auto super = reinterpret_cast<SimpleWidgetClass>(wc->core_class.superclass);
  kiv::InheritSlot(c->simple_class.change_sensitive, super->simple_class.change_sensitive);
}

// The tile is fetched once and kept in the widget, so Realize and ChangeSensitive share one
// pixmap. A pixmap set through the resource is used as it is.
static Pixmap InsensitiveBorder(Widget w) {
  auto sw = reinterpret_cast<SimpleWidget>(w);
  if (sw->simple.insensitive_border == None)
    sw->simple.insensitive_border =
        kiv::GetGrayTile(w, w->core.border_pixel, w->core.background_pixel);
  return sw->simple.insensitive_border;
}

// Converts the cursor name, when there is one, to a cursor in the pointer
// colours.  A name that cannot be converted is fatal.
static void ConvertCursor(Widget w) {
  auto sw = reinterpret_cast<SimpleWidget>(w);
  if (sw->simple.cursor_name == nullptr) return;
  XrmValue from, to;
  Cursor cursor = None;
  from.addr = sw->simple.cursor_name;
  // The size counts the terminating NUL: "hand2" is passed as 6 bytes.
  from.size = static_cast<unsigned>(std::strlen(sw->simple.cursor_name) + 1);
  to.addr = reinterpret_cast<XPointer>(&cursor);
  to.size = sizeof(Cursor);
  if (XtConvertAndStore(w, XtRString, &from, XtRColorCursor, &to)) {
    // A conversion that succeeds but yields None leaves the earlier cursor in place.
    if (cursor != None) sw->simple.cursor = cursor;
  } else {
    kiv::Error(w, {"convertFailed", "ConvertCursor", kiv::kErrorClass},
               "Simple: ConvertCursor failed.");
  }
}

static void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  Pixmap own_border_pixmap = None;
  // An insensitive widget must be created with the stippled border already in place, since
  // ChangeSensitive does nothing before there is a window.
  if (!XtIsSensitive(w)) {
    Pixmap stipple = InsensitiveBorder(w);
    own_border_pixmap = w->core.border_pixmap;
    // CWBorderPixel has to be cleared along with setting the pixmap, because the X server lets a
    // border pixel override a border pixmap when a request carries both.
    attributes->border_pixmap = w->core.border_pixmap = stipple;
    *mask |= CWBorderPixmap;
    *mask &= ~CWBorderPixel;
  }

  // Conversion comes before the cursor is read below, so that a named cursor is part of the
  // window's initial attributes.
  ConvertCursor(w);
  auto sw = reinterpret_cast<SimpleWidget>(w);
  if ((attributes->cursor = sw->simple.cursor) != None) *mask |= CWCursor;

  XtCreateWindow(w, InputOutput, static_cast<Visual*>(CopyFromParent), *mask, attributes);

  // The widget's own border is what becoming sensitive restores.
  if (!XtIsSensitive(w)) w->core.border_pixmap = own_border_pixmap;
  kiv::focus::WidgetRealized(w);
}

static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  auto old_sw = reinterpret_cast<SimpleWidget>(current);
  auto new_sw = reinterpret_cast<SimpleWidget>(new_w);

  // The flag is fixed at creation: a new value passed to XtSetValues is put back to the old one.
  new_sw->simple.international = old_sw->simple.international;

  if (XtIsSensitive(current) != XtIsSensitive(new_w)) {
    // The call goes through the widget's own class record, so a subclass that supplies its own
    // change_sensitive gets control. XtIsSensitive also takes the ancestors into account, so a
    // parent's change can lead here too.
    reinterpret_cast<SimpleWidgetClass>(XtClass(new_w))->simple_class.change_sensitive(new_w);
    kiv::focus::EligibilityChanged(new_w);
  }
  if (old_sw->simple.keyboard_traversal != new_sw->simple.keyboard_traversal)
    kiv::focus::EligibilityChanged(new_w);

  // This compares the cursors before ConvertCursor may replace the new one, and so catches a
  // cursor the application set directly.
  bool new_cursor = old_sw->simple.cursor != new_sw->simple.cursor;
  // Names are compared by pointer, not by text. A colour change needs a new conversion as well,
  // because the colours are built into the cursor.
  if (old_sw->simple.pointer_fg != new_sw->simple.pointer_fg ||
      old_sw->simple.pointer_bg != new_sw->simple.pointer_bg ||
      old_sw->simple.cursor_name != new_sw->simple.cursor_name) {
    ConvertCursor(new_w);
    new_cursor = true;
  }
  // Before realization the new cursor just stays in the field, and Realize applies it. Defining
  // None makes the window use its parent's cursor again.
  if (new_cursor && XtIsRealized(new_w))
    XDefineCursor(XtDisplay(new_w), XtWindow(new_w), new_sw->simple.cursor);
  // Border and cursor are window attributes the server applies itself, so nothing here calls for a
  // redraw.
  return False;
}

static Boolean ChangeSensitive(Widget w) {
  // Without a window there is no border to change; Realize picks the right one from the
  // sensitivity at that time.
  if (!XtIsRealized(w)) return False;
  if (XtIsSensitive(w)) {
    // A border pixmap takes precedence over the border pixel, which is used only when the pixmap
    // is unspecified. This relies on Realize having put the widget's own pixmap back into the core
    // field after creating an insensitive window.
    if (w->core.border_pixmap != XtUnspecifiedPixmap)
      XSetWindowBorderPixmap(XtDisplay(w), XtWindow(w), w->core.border_pixmap);
    else
      XSetWindowBorder(XtDisplay(w), XtWindow(w), w->core.border_pixel);
  } else {
    XSetWindowBorderPixmap(XtDisplay(w), XtWindow(w), InsensitiveBorder(w));
  }
  return False;
}
