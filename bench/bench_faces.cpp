// SPDX-License-Identifier: MIT
// Creating 10,000 Labels with one face name beside the same Labels in the
// core font: the face is opened once (the "faces" counter is the number of
// distinct faces the Labels hold) and shared.  And a page step of a List in
// a face beside its floor.
//
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <X11/IntrinsicP.h>
#include <X11/Composite.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <benchmark/benchmark.h>
#include <X11/Xft/Xft.h>
#include <kiv/LabelP.h>
#include <kiv/ListP.h>

#include "BenchDisplay.h"

#include <cstdio>
#include <cstring>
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

constexpr char kListFace[] = "DejaVu Sans-10";
constexpr int kRowsInView = 40, kItems = 100000;

// "file-0000000.txt" ... for the List, kept for the process.
String* Items() {
  static std::vector<char> text;
  static std::vector<String> items;
  if (items.empty()) {
    constexpr int kLength = sizeof "file-0000000.txt";
    text.resize(static_cast<size_t>(kItems) * kLength);
    for (int i = 0; i < kItems; ++i) {
      char* at = &text[static_cast<size_t>(i) * kLength];
      std::snprintf(at, kLength, "file-%07d.txt", i);
      items.push_back(at);
    }
    items.push_back(nullptr);
  }
  return items.data();
}

void Drain() { XSync(XtDisplay(Shell()), False); }

// A List that scrolls itself, one column of 40 rows in view, a page down at
// each step: the view cleared and 40 rows drawn in the face, then a round
// trip.
void BM_ListPageStepInAFace(benchmark::State& state) {
  Widget shell =
      XtVaAppCreateShell("list", "Bench", topLevelShellWidgetClass, XtDisplay(Shell()), nullptr);
  Widget list = XtVaCreateManagedWidget("list", listWidgetClass, shell, XtNlist, Items(),
                                        XtNnumberStrings, kItems, XtNdefaultColumns, 1,
                                        XtNforceColumns, True, XtNscrollVertical, KivScrollAlways,
                                        XtNfaceName, kListFace, XtNborderWidth, 0, nullptr);
  const ListPart& lp = reinterpret_cast<ListWidget>(list)->list;
  XtVaSetValues(list, XtNheight, kRowsInView * lp.row_height + 2 * lp.internal_height, nullptr);
  XtRealizeWidget(shell);
  Drain();
  int top = 0;
  for (auto _ : state) {
    top = (top + kRowsInView) % (kItems - kRowsInView);
    KivListScrollTo(list, top);
    Drain();
  }
  XtDestroyWidget(shell);
  Drain();
}
BENCHMARK(BM_ListPageStepInAFace)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor: the same rows cleared and the same 40 strings drawn with
// XftDrawStringUtf8 in the same font on a plain window, then a round trip.
void BM_ListPageStepFaceFloor(benchmark::State& state) {
  Display* dpy = XtDisplay(Shell());
  const int screen = DefaultScreen(dpy);
  XftFont* font = XftFontOpenName(dpy, screen, kListFace);
  const int row_height = font->ascent + font->descent + 2;
  const int width = 140, height = kRowsInView * row_height + 4;
  Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, width, height, 0,
                                      BlackPixel(dpy, screen), WhitePixel(dpy, screen));
  XMapWindow(dpy, window);
  XftDraw* draw =
      XftDrawCreate(dpy, window, DefaultVisual(dpy, screen), DefaultColormap(dpy, screen));
  XftColor black{BlackPixel(dpy, screen), {0, 0, 0, 0xFFFF}};
  String* items = Items();
  Drain();
  int top = 0;
  for (auto _ : state) {
    top = (top + kRowsInView) % (kItems - kRowsInView);
    XClearArea(dpy, window, 16, 2, width - 18, kRowsInView * row_height, False);
    for (int row = 0; row < kRowsInView; ++row) {
      const char* text = items[top + row];
      XftDrawStringUtf8(draw, &black, font, 16 + 3, 2 + row * row_height + font->ascent + 1,
                        reinterpret_cast<const FcChar8*>(text),
                        static_cast<int>(std::strlen(text)));
    }
    Drain();
  }
  XftDrawDestroy(draw);
  XftFontClose(dpy, font);
  XDestroyWindow(dpy, window);
  Drain();
}
BENCHMARK(BM_ListPageStepFaceFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
