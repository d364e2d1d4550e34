// SPDX-License-Identifier: MIT
// AsciiText: a Text widget that creates its own source and sink as children
// named "textSource" and "textSink", handing them its creation arguments.
// With "international" True the pair is a MultiSrc and a MultiSink and the
// widget is registered with its shell's input method.
#include <kiv/AsciiTextP.h>
#include <kiv/InputMethod.h>
#include <kiv/MultiSinkP.h>
#include <kiv/MultiSrc.h>

#include <vector>

#include "base/Faces.h"
#include "init/Resources.h"

// ---------------------------------------------------------------------------
// Class record

static void ClassInitialize();
static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Destroy(Widget);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);

extern "C" {

AsciiTextClassRec asciiTextClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&textClassRec),
            .class_name = const_cast<char*>("Text"),
            .widget_size = sizeof(AsciiTextRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = nullptr,
            .num_resources = 0,
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = XtExposeNoCompress | XtExposeGraphicsExpose | XtExposeNoExpose,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = Destroy,
            .resize = XtInheritResize,
            .expose = XtInheritExpose,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = XtInheritTranslations,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .text_class = {.extension = nullptr},
    .ascii_text_class = {.extension = nullptr},
};

WidgetClass asciiTextWidgetClass = reinterpret_cast<WidgetClass>(&asciiTextClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static void ClassInitialize() { KivInitializeWidgetSet(); }

// The sink's font set and colours and the insertion point, to the input
// method.  A sink that is not a MultiSink (an application's own) has no
// font set to give.
static void SendSinkAttributes(Widget w) {
  TextPart& ctx = reinterpret_cast<AsciiTextWidget>(w)->text;
  if (!ctx.sink) return;
  auto* sink = reinterpret_cast<MultiSinkObject>(ctx.sink);
  Arg args[4];
  Cardinal n = 0;
  XtSetArg(args[n], XtNinsertPosition, ctx.insertion_point), ++n;
  XtSetArg(args[n], XtNforeground, sink->text_sink.foreground), ++n;
  XtSetArg(args[n], XtNbackground, sink->text_sink.background), ++n;
  if (XtIsSubclass(ctx.sink, multiSinkObjectClass))
    XtSetArg(args[n], XtNfontSet, sink->multi_sink.fontset), ++n;
  _KivImSetValues(w, args, n);
}

// The application may destroy the pair itself first.
static void ForgetMade(Widget, XtPointer field, XtPointer) {
  *static_cast<Widget*>(field) = nullptr;
}

// The face resources as they are found for the widget itself ("*text.faceName"
// as well as "*textSink.faceName" reaches the sink), after the arguments.
static std::vector<Arg> SinkArguments(Widget w, ArgList args, Cardinal num_args) {
  struct {
    String name;
    int size;
  } face{};
  static XtResource face_resources[] = {
      KIV_FACE_RESOURCES(XtOffsetOf(decltype(face), name), XtOffsetOf(decltype(face), size))};
  XtGetApplicationResources(w, &face, face_resources, XtNumber(face_resources), args, num_args);
  std::vector<Arg> sink_args(args, args + num_args);
  if (face.name) {
    sink_args.push_back({const_cast<char*>(XtNfaceName), reinterpret_cast<XtArgVal>(face.name)});
    sink_args.push_back({const_cast<char*>(XtNfaceSize), static_cast<XtArgVal>(face.size)});
  }
  return sink_args;
}

static void Initialize(Widget request, Widget new_w, ArgList args, Cardinal* num_args) {
  auto* w = reinterpret_cast<AsciiTextWidget>(new_w);
  TextPart& ctx = w->text;
  // Text sized the widget without a sink.
  const bool height_unspecified = request->core.height == 65535;
  if (height_unspecified) new_w->core.height = 65535;

  const bool international = w->simple.international;
  ctx.source =
      XtCreateWidget("textSource", international ? multiSrcObjectClass : asciiSrcObjectClass, new_w,
                     args, *num_args);
  std::vector<Arg> sink_args = SinkArguments(new_w, args, *num_args);
  ctx.sink = XtCreateWidget("textSink", international ? multiSinkObjectClass : asciiSinkObjectClass,
                            new_w, sink_args.data(), static_cast<Cardinal>(sink_args.size()));
  w->ascii_text.made_source = ctx.source;
  w->ascii_text.made_sink = ctx.sink;
  XtAddCallback(ctx.source, XtNdestroyCallback, ForgetMade, &w->ascii_text.made_source);
  XtAddCallback(ctx.sink, XtNdestroyCallback, ForgetMade, &w->ascii_text.made_sink);

  if (new_w->core.height == 65535) {
    const int height = ctx.margin.top + ctx.margin.bottom + KivTextSinkMaxHeight(ctx.sink, 1);
    new_w->core.height = static_cast<Dimension>(height > 0 && height < 65535 ? height : 1);
  }
  std::vector<int> tabs;
  for (int column = 8; column <= 256; column += 8) tabs.push_back(column);
  KivTextSinkSetTabs(ctx.sink, static_cast<int>(tabs.size()), tabs.data());
  KivTextDisableRedisplay(new_w);
  KivTextEnableRedisplay(new_w);
  if (international) {
    _KivImRegister(new_w);
    SendSinkAttributes(new_w);
  }
}

// A set_values that changed the sink's font set or colours (Text hands its
// arguments on to the sink) or moved the insertion point reaches the input
// method too; the layer sends only what changed.
static Boolean SetValues(Widget, Widget, Widget new_w, ArgList, Cardinal*) {
  if (reinterpret_cast<AsciiTextWidget>(new_w)->simple.international) SendSinkAttributes(new_w);
  return False;
}

static void Destroy(Widget w) {
  auto* aw = reinterpret_cast<AsciiTextWidget>(w);
  if (aw->simple.international) _KivImUnregister(w);
  // The pair this widget made, whether it still shows it or not, and the
  // children it shows; not what an application put in from elsewhere.
  TextPart& ctx = aw->text;
  Widget own[] = {aw->ascii_text.made_source, aw->ascii_text.made_sink,
                  ctx.source != aw->ascii_text.made_source ? ctx.source : nullptr,
                  ctx.sink != aw->ascii_text.made_sink ? ctx.sink : nullptr};
  for (Widget child : own)
    if (child && XtParent(child) == w) XtDestroyWidget(child);
}
