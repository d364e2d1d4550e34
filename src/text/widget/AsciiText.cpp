// SPDX-License-Identifier: MIT
// AsciiText: a Text widget that creates its own source and sink as children
// named "textSource" and "textSink", handing them its creation arguments.
#include <kiv/AsciiTextP.h>

#include <vector>

#include "init/Messages.h"

// ---------------------------------------------------------------------------
// Class record

static void ClassInitialize();
static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Destroy(Widget);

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
            .set_values = nullptr,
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

static void Initialize(Widget request, Widget new_w, ArgList args, Cardinal* num_args) {
  auto* w = reinterpret_cast<AsciiTextWidget>(new_w);
  TextPart& ctx = w->text;
  // Text sized the widget without a sink.
  const bool height_unspecified = request->core.height == 65535;
  if (height_unspecified) new_w->core.height = 65535;

  if (w->simple.international) {
    // The wide-character pair comes with the input-method layer.
    kiv::Warning(new_w, {"noInternationalPair", "asciiText", kiv::kWarningClass},
                 "AsciiText: international text is not available yet; using the "
                 "single-byte source and sink.");
  }
  ctx.source = XtCreateWidget("textSource", asciiSrcObjectClass, new_w, args, *num_args);
  ctx.sink = XtCreateWidget("textSink", asciiSinkObjectClass, new_w, args, *num_args);

  if (new_w->core.height == 65535) {
    const int height = ctx.margin.top + ctx.margin.bottom + KivTextSinkMaxHeight(ctx.sink, 1);
    new_w->core.height = static_cast<Dimension>(height > 0 && height < 65535 ? height : 1);
  }
  std::vector<int> tabs;
  for (int column = 8; column <= 256; column += 8) tabs.push_back(column);
  KivTextSinkSetTabs(ctx.sink, static_cast<int>(tabs.size()), tabs.data());
  KivTextDisableRedisplay(new_w);
  KivTextEnableRedisplay(new_w);
}

static void Destroy(Widget w) {
  // Only the pair this widget made: an application may have put in its own.
  TextPart& ctx = reinterpret_cast<AsciiTextWidget>(w)->text;
  if (ctx.source && XtParent(ctx.source) == w) XtDestroyWidget(ctx.source);
  if (ctx.sink && XtParent(ctx.sink) == w) XtDestroyWidget(ctx.sink);
}
