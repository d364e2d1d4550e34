// SPDX-License-Identifier: MIT
// The text sources' undo history: a replace-all made in one group (every
// match of a word in a text of generated lines replaced through the source's
// entry point), then undone as one step.  Reports the time of the undo, of
// the group and the history's size; the arguments are the text's size and
// the number of matches.
//
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <benchmark/benchmark.h>
#include <kiv/AsciiSrcP.h>

#include <chrono>
#include <string>

#include "XBench.h"
#include "text/model/UndoHistory.h"

namespace {

Widget Shell() {
  static Widget shell = bench::NewShell(bench::Session("bench_undo"));
  return shell;
}

const std::string kLine = "0123456789 some words of a line, and the needle: find\n";

void ReplaceAllThenUndo(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto matches = static_cast<KivTextPosition>(state.range(1));
  std::string text;
  while (text.size() < size) text += kLine;
  const auto needle = static_cast<KivTextPosition>(kLine.find("find"));
  const auto line_length = static_cast<KivTextPosition>(kLine.size());
  double replace_seconds = 0;
  std::size_t history_bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Arg args[] = {{const_cast<char*>(XtNeditType), KivEditModeEdit},
                  {const_cast<char*>(XtNenableUndo), True},
                  {const_cast<char*>(XtNstring), reinterpret_cast<XtArgVal>(text.c_str())}};
    Widget src = XtCreateWidget("source", asciiSrcObjectClass, Shell(), args, 3);
    KivTextBlock pin{0, 3, const_cast<char*>("pin"), KivFmt8Bit};
    auto start = std::chrono::steady_clock::now();
    _KivTextSourceBeginUndoGroup(src);
    for (KivTextPosition i = 0; i < matches; ++i) {
      KivTextPosition at = i * line_length + needle - i;
      KivTextSourceReplace(src, at, at + 4, &pin);
    }
    _KivTextSourceEndUndoGroup(src);
    replace_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    history_bytes =
        static_cast<kiv::UndoHistory*>(reinterpret_cast<TextSrcObject>(src)->textSrc.undo_history)
            ->Bytes();
    state.ResumeTiming();
    if (!KivTextSourceUndo(src, nullptr, nullptr)) state.SkipWithError("nothing to undo");
    state.PauseTiming();
    XtDestroyWidget(src);
    state.ResumeTiming();
  }
  state.counters["history_bytes"] = static_cast<double>(history_bytes);
  state.counters["replace_all_s"] =
      benchmark::Counter(replace_seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(ReplaceAllThenUndo)
    ->Args({1 << 20, 10000})
    ->Args({16 << 20, 100000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
