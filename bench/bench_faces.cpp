// SPDX-License-Identifier: MIT
// Creating 10,000 Labels with one face name beside the same Labels in the
// core font: the face is opened once (the "faces" counter is the number of
// distinct faces the Labels hold) and shared.
//
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <X11/IntrinsicP.h>
#include <X11/Composite.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <benchmark/benchmark.h>
#include <kiv/LabelP.h>

#include "BenchDisplay.h"

#include <set>
#include <vector>

namespace {

XtAppContext app;

Widget Shell() { return bench::SessionShell("bench_faces", &app); }

void CreateLabels(benchmark::State& state, const char* face) {
  const auto count = static_cast<int>(state.range(0));
  std::set<const void*> faces;
  for (auto _ : state) {
    Widget box = XtVaCreateWidget("box", compositeWidgetClass, Shell(), XtNwidth, 100, XtNheight,
                                  100, nullptr);
    std::vector<Widget> labels;
    labels.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      labels.push_back(XtVaCreateWidget("label", labelWidgetClass, box, XtNlabel, "A label",
                                        XtNfaceName, face, nullptr));
    state.PauseTiming();
    faces.clear();
    for (Widget w : labels) faces.insert(reinterpret_cast<LabelWidget>(w)->label.face);
    XtDestroyWidget(box);
    state.ResumeTiming();
  }
  state.counters["faces"] = face ? static_cast<double>(faces.size()) : 0;
}

void BM_LabelsInAFace(benchmark::State& state) { CreateLabels(state, "DejaVu Sans-10"); }
BENCHMARK(BM_LabelsInAFace)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LabelsInTheCoreFont(benchmark::State& state) { CreateLabels(state, nullptr); }
BENCHMARK(BM_LabelsInTheCoreFont)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
