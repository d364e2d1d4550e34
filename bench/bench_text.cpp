// SPDX-License-Identifier: MIT
// The Text widget showing an AsciiSrc through an AsciiSink: creating and
// first painting texts of 1, 16 and 64 MB, 200 jumps of the top line through
// the whole text, paging through the first 1,000 screens, an outside resize
// that wraps a 16 MB text anew in word-wrap mode, and one screen repainted
// against the floor: the same visible lines drawn directly with
// XDrawImageString; and the same with a face name (antialiased text through
// Xft): first paint against the core font, one screen against the floor of
// XftDrawStringUtf8 of the same lines; a wheel notch against a scrollbar step
// and a thumb drag step.  The text is the one bench/run_text_peer.sh gives the
// Motif peer: lines of 63 random letters (srand(1)) with a marker near the
// end.  Every case waits for the server (XSync) and handles the events.
//
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xft/Xft.h>
#include <benchmark/benchmark.h>
#include <kiv/AsciiSink.h>
#include <kiv/AsciiSrc.h>
#include <kiv/FaceName.h>
#include <kiv/TextP.h>

#include "BenchDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr long kMB = 1 << 20;
constexpr int kRows = 40, kColumns = 80;
constexpr char kFace[] = "DejaVu Sans Mono-10";

XtAppContext app;

Widget Shell() { return bench::SessionShell("bench_text", &app); }

void Drain() {
  XSync(XtDisplay(Shell()), False);
  while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
}

// The peer's generator: 63 random letters and a newline per line.
const std::string& Text(long mb) {
  static std::map<long, std::string> texts;
  std::string& text = texts[mb];
  if (text.empty()) {
    const auto n = static_cast<size_t>(mb * kMB);
    text.resize(n);
    std::srand(1);
    for (size_t i = 0; i < n; ++i)
      text[i] = i % 64 == 63 ? '\n' : static_cast<char>('a' + std::rand() % 26);
    const char marker[] = "needle-at-the-end\n";
    text.replace(n - 20, sizeof marker - 1, marker);
  }
  return text;
}

XFontStruct* Font() {
  static XFontStruct* font = XLoadQueryFont(XtDisplay(Shell()), "fixed");
  return font;
}

// The face of the face cases, opened by Xft itself for the floor.
XftFont* FaceFont() {
  static XftFont* font =
      XftFontOpenName(XtDisplay(Shell()), DefaultScreen(XtDisplay(Shell())), kFace);
  return font;
}

// A shell with a Text widget of 40 rows and 80 columns over the text, in the
// "fixed" font or with `face` in the face name.
struct TextWindow {
  Widget shell, text, source, sink;

  TextWindow(long mb, KivTextWrapMode wrap = KivWrapNever, bool realize = true,
             const char* face = nullptr) {
    XFontStruct* font = Font();
    const int advance = face ? FaceFont()->max_advance_width : font->max_bounds.width;
    const int line = face ? FaceFont()->ascent + FaceFont()->descent : font->ascent + font->descent;
    const int width = kColumns * advance + 6;
    const int height = kRows * line + 4;
    shell = XtVaAppCreateShell("window", "Bench", topLevelShellWidgetClass, XtDisplay(Shell()),
                               XtNallowShellResize, True, nullptr);
    text =
        XtVaCreateManagedWidget("text", textWidgetClass, shell, XtNwidth, width, XtNheight, height,
                                XtNwrap, wrap, XtNscrollVertical, KivScrollAlways, nullptr);
    source =
        XtVaCreateWidget("source", asciiSrcObjectClass, text, XtNstring, Text(mb).c_str(), nullptr);
    sink = XtVaCreateWidget("sink", asciiSinkObjectClass, text, XtNfont, font, XtNfaceName, face,
                            nullptr);
    int tabs[16];
    for (int i = 0; i < 16; ++i) tabs[i] = 8 * (i + 1);
    KivTextSinkSetTabs(sink, 16, tabs);
    XtVaSetValues(text, XtNtextSource, source, XtNtextSink, sink, nullptr);
    if (realize) {
      XtRealizeWidget(shell);
      Drain();
    }
  }
  ~TextWindow() {
    // The application's source and sink outlive the widget: destroyed first,
    // while their parent still exists.
    XtDestroyWidget(sink);
    XtDestroyWidget(source);
    XtDestroyWidget(shell);
    Drain();
  }
  TextPart& Ctx() { return reinterpret_cast<TextWidget>(text)->text; }
};

void BM_CreateAndPaint(benchmark::State& state) {
  const long mb = state.range(0);
  Text(mb);
  for (auto _ : state) {
    auto* window = new TextWindow(mb);
    state.PauseTiming();
    delete window;
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(mb) + " MB");
}
BENCHMARK(BM_CreateAndPaint)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_Jumps200(benchmark::State& state) {
  TextWindow window(state.range(0));
  Widget bar = window.Ctx().vertical_bar;
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      float fraction = static_cast<float>(i) / 200.0f;
      XtCallCallbacks(bar, XtNjumpProc, &fraction);
    }
    Drain();
  }
}
BENCHMARK(BM_Jumps200)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_Page1000Screens(benchmark::State& state) {
  TextWindow window(state.range(0));
  for (auto _ : state) {
    // Every round pages from the start: the display position set as an
    // application sets it (writing the line table's top alone did not move
    // the view, so rounds went on where the last one stopped and, in a
    // shorter text, paged at its end).
    state.PauseTiming();
    XtVaSetValues(window.text, XtNdisplayPosition, 0, nullptr);
    Drain();
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      _KivTextPrepareToUpdate(window.text);
      _KivTextVScroll(window.text, window.Ctx().line_table.lines);
      _KivTextExecuteUpdate(window.text);
      Drain();
    }
  }
}
BENCHMARK(BM_Page1000Screens)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// The shell made narrower and wider again from outside: two layouts in
// word-wrap mode.
void BM_RewrapResize(benchmark::State& state) {
  TextWindow window(state.range(0), KivWrapWord);
  const auto width = static_cast<unsigned>(window.text->core.width);
  const auto height = static_cast<unsigned>(window.text->core.height);
  Display* dpy = XtDisplay(window.shell);
  for (auto _ : state) {
    for (unsigned w : {width / 2, width}) {
      XResizeWindow(dpy, XtWindow(window.shell), w, height);
      XSync(dpy, False);
      while (window.text->core.width != w) XtAppProcessEvent(app, XtIMAll);
      Drain();
    }
  }
}
BENCHMARK(BM_RewrapResize)->Arg(16)->Unit(benchmark::kMillisecond);

// Scrolling by the wheel against the scrollbar, from the middle of the text:
// a notch (a press of button 5, then of 4, as X reports the wheel, through
// the translations), a step of the vertical scrollbar over the same three
// lines (its scrollProc), and a step of a thumb drag (its jumpProc, one
// pixel of the trough further and back).
enum class Scroll { kWheel, kBarStep, kThumbDrag };

void ScrollAndBack(benchmark::State& state, Scroll how) {
  TextWindow window(state.range(0));
  Widget bar = window.Ctx().vertical_bar;
  float middle = 0.5f;
  XtCallCallbacks(bar, XtNjumpProc, &middle);
  Drain();
  Display* dpy = XtDisplay(window.text);
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.display = dpy;
  press.xbutton.window = XtWindow(window.text);
  press.xbutton.x = 40;
  press.xbutton.y = 40;
  press.xbutton.same_screen = True;
  const long three_lines = 3 * (Font()->ascent + Font()->descent);
  const float pixel = 1.0f / static_cast<float>(bar->core.height);
  long sign = 1;
  for (auto _ : state) {
    switch (how) {
      case Scroll::kWheel:
        press.xbutton.button = sign > 0 ? 5 : 4;
        press.xbutton.time = XtLastTimestampProcessed(dpy) + 1;
        XtDispatchEvent(&press);
        break;
      case Scroll::kBarStep:
        XtCallCallbacks(bar, XtNscrollProc, reinterpret_cast<XtPointer>(sign * three_lines));
        break;
      case Scroll::kThumbDrag: {
        float top = middle + (sign > 0 ? pixel : 0.0f);
        XtCallCallbacks(bar, XtNjumpProc, &top);
        break;
      }
    }
    Drain();
    sign = -sign;
  }
}
void BM_WheelNotch(benchmark::State& state) { ScrollAndBack(state, Scroll::kWheel); }
void BM_ScrollbarStep(benchmark::State& state) { ScrollAndBack(state, Scroll::kBarStep); }
void BM_ThumbDragStep(benchmark::State& state) { ScrollAndBack(state, Scroll::kThumbDrag); }
BENCHMARK(BM_WheelNotch)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollbarStep)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThumbDragStep)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

// One screen repainted by the widget (window cleared, every line drawn).
void BM_RepaintScreen(benchmark::State& state) {
  TextWindow window(state.range(0));
  for (auto _ : state) {
    KivTextDisplay(window.text);
    Drain();
  }
}
BENCHMARK(BM_RepaintScreen)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor: the same window cleared and the same lines drawn directly.
void BM_RepaintFloor(benchmark::State& state) {
  TextWindow window(state.range(0));
  Display* dpy = XtDisplay(window.text);
  Window win = XtWindow(window.text);
  XGCValues values;
  values.font = Font()->fid;
  values.foreground = BlackPixelOfScreen(XtScreen(window.text));
  values.background = WhitePixelOfScreen(XtScreen(window.text));
  values.graphics_exposures = False;
  GC gc = XCreateGC(dpy, win, GCFont | GCForeground | GCBackground | GCGraphicsExposures, &values);
  const std::string& text = Text(state.range(0));
  const int line_height = Font()->ascent + Font()->descent;
  const int left = window.Ctx().margin.left;
  for (auto _ : state) {
    XClearArea(dpy, win, 0, 0, 0, 0, False);
    for (int row = 0; row < window.Ctx().line_table.lines; ++row)
      XDrawImageString(dpy, win, gc, left, 2 + row * line_height + Font()->ascent,
                       text.data() + 64 * row, 63);
    Drain();
  }
  XFreeGC(dpy, gc);
}
BENCHMARK(BM_RepaintFloor)->Arg(1)->Unit(benchmark::kMicrosecond);

// Creating and first painting with a face name, beside BM_CreateAndPaint in
// the core font.
void BM_FaceCreateAndPaint(benchmark::State& state) {
  const long mb = state.range(0);
  Text(mb);
  for (auto _ : state) {
    auto* window = new TextWindow(mb, KivWrapNever, true, kFace);
    state.PauseTiming();
    delete window;
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(mb) + " MB");
}
BENCHMARK(BM_FaceCreateAndPaint)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

// One screen repainted in the face (window cleared, every line drawn).
void BM_FaceRepaintScreen(benchmark::State& state) {
  TextWindow window(state.range(0), KivWrapNever, true, kFace);
  for (auto _ : state) {
    KivTextDisplay(window.text);
    Drain();
  }
}
BENCHMARK(BM_FaceRepaintScreen)->Arg(1)->Unit(benchmark::kMicrosecond);

// Its floor: the same window cleared and the same lines drawn with
// XftDrawStringUtf8 in the same font.
void BM_FaceRepaintFloor(benchmark::State& state) {
  TextWindow window(state.range(0), KivWrapNever, true, kFace);
  Display* dpy = XtDisplay(window.text);
  Window win = XtWindow(window.text);
  Screen* screen = XtScreen(window.text);
  XftDraw* draw =
      XftDrawCreate(dpy, win, DefaultVisualOfScreen(screen), DefaultColormapOfScreen(screen));
  XftColor black{BlackPixelOfScreen(screen), {0, 0, 0, 0xFFFF}};
  const std::string& text = Text(state.range(0));
  XftFont* font = FaceFont();
  const int line_height = font->ascent + font->descent;
  const int left = window.Ctx().margin.left;
  for (auto _ : state) {
    XClearArea(dpy, win, 0, 0, 0, 0, False);
    for (int row = 0; row < window.Ctx().line_table.lines; ++row)
      XftDrawStringUtf8(draw, &black, font, left, 2 + row * line_height + font->ascent,
                        reinterpret_cast<const FcChar8*>(text.data() + 64 * row), 63);
    Drain();
  }
  XftDrawDestroy(draw);
}
BENCHMARK(BM_FaceRepaintFloor)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
