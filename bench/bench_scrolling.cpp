// SPDX-License-Identifier: MIT
// Scrolling a Viewport over a child of 10,000 x 10,000 pixels that holds
// 10,000 Labels (a grid of 100 x 100), one thumb move per step: the drag
// actions of the vertical scrollbar (thumb repaint, callbacks, the child's
// move, the report) and a server round trip.  Beside it, the floor of the
// same server work done directly: XMoveWindow of the child and a round trip.
//   bench_scrolling [--benchmark_filter=Floor]
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <benchmark/benchmark.h>

#include <X11/IntrinsicP.h>
#include <X11/Composite.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Label.h>
#include <kiv/ScrollbarP.h>
#include <kiv/ViewportP.h>

#include "BenchDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kCanvas = 10000;
constexpr int kGrid = 100;  // kGrid x kGrid labels
constexpr int kCell = kCanvas / kGrid;
constexpr int kView = 400;
constexpr int kStepsPerCycle = 1000;

struct Scene {
  XtAppContext app = nullptr;
  Display* dpy = nullptr;
  Widget top = nullptr, viewport = nullptr, child = nullptr, bar = nullptr;

  Scene() {
    dpy = bench::OpenDisplay("bench_scrolling", &app);
    top = XtAppCreateShell("bench_scrolling", "BenchScrolling", applicationShellWidgetClass, dpy,
                           nullptr, 0);
    viewport =
        XtVaCreateManagedWidget("viewport", viewportWidgetClass, top, XtNwidth, kView, XtNheight,
                                kView, XtNallowHoriz, True, XtNallowVert, True, nullptr);
    child = XtVaCreateManagedWidget("canvas", compositeWidgetClass, viewport, XtNwidth, kCanvas,
                                    XtNheight, kCanvas, nullptr);
    for (int row = 0; row < kGrid; ++row)
      for (int column = 0; column < kGrid; ++column) {
        std::string label = std::to_string(row) + "," + std::to_string(column);
        XtVaCreateManagedWidget("cell", labelWidgetClass, child, XtNx, column * kCell, XtNy,
                                row * kCell, XtNwidth, kCell - 4, XtNheight, kCell - 4, XtNlabel,
                                label.c_str(), nullptr);
      }
    XtRealizeWidget(top);
    XtMapWidget(top);  // viewable, as on a screen
    Drain();
    bar = reinterpret_cast<ViewportWidget>(viewport)->viewport.vert_bar;
    if (bar == nullptr) {
      std::fprintf(stderr, "bench_scrolling: the Viewport made no vertical bar\n");
      std::exit(1);
    }
  }

  void Drain() {
    XSync(dpy, False);
    while (XtAppPending(app)) {
      XtAppProcessEvent(app, XtIMAll);
      XSync(dpy, False);
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Step i of a cycle: a pointer position along the bar, top to bottom.
int PointerAt(int step, int length) {
  return 2 + (step % kStepsPerCycle) * (length - 4) / kStepsPerCycle;
}

void BM_ViewportThumbDragStep(benchmark::State& state) {
  Scene& scene = TheScene();
  Widget bar = scene.bar;
  const int length = bar->core.height;
  XEvent motion{};
  motion.xmotion.type = MotionNotify;
  motion.xmotion.display = scene.dpy;
  motion.xmotion.window = XtWindow(bar);
  motion.xmotion.same_screen = True;
  motion.xmotion.state = Button2Mask;
  String continuous = const_cast<char*>("Continuous");
  XtCallActionProc(bar, "StartScroll", &motion, &continuous, 1);
  int step = 0;
  for (auto _ : state) {
    motion.xmotion.y = PointerAt(step++, length);
    XtCallActionProc(bar, "MoveThumb", &motion, nullptr, 0);
    XtCallActionProc(bar, "NotifyThumb", &motion, nullptr, 0);
    XSync(scene.dpy, False);
  }
  XtCallActionProc(bar, "EndScroll", &motion, nullptr, 0);
  scene.Drain();
  state.SetItemsProcessed(state.iterations());
}

void BM_FloorXMoveWindowAndRoundTrip(benchmark::State& state) {
  Scene& scene = TheScene();
  Window window = XtWindow(scene.child);
  const int length = scene.bar->core.height;
  int step = 0;
  for (auto _ : state) {
    const int y = PointerAt(step++, length);
    XMoveWindow(scene.dpy, window, 0, -(y * kCanvas / length));
    XSync(scene.dpy, False);
  }
  XMoveWindow(scene.dpy, window, scene.child->core.x, scene.child->core.y);
  scene.Drain();
  state.SetItemsProcessed(state.iterations());
}

// One layout of the Viewport per step: it is resized (alternately 10 pixels
// smaller and back), asks the child for its size, places the clip, both bars
// and the child and reports, then a server round trip.
void BM_ViewportRelayoutStep(benchmark::State& state) {
  Scene& scene = TheScene();
  Widget viewport = scene.viewport;
  int step = 0;
  for (auto _ : state) {
    const Dimension size = static_cast<Dimension>(kView - 10 * (step++ % 2));
    XtResizeWidget(viewport, size, size, viewport->core.border_width);
    XSync(scene.dpy, False);
  }
  XtResizeWidget(viewport, kView, kView, viewport->core.border_width);
  scene.Drain();
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ViewportThumbDragStep)->Iterations(kStepsPerCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewportRelayoutStep)->Iterations(kStepsPerCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorXMoveWindowAndRoundTrip)
    ->Iterations(kStepsPerCycle)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
