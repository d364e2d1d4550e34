// SPDX-License-Identifier: MIT
// A 16 MB selection to another client and back, through xclip: the text
// copied to the CLIPBOARD ("copy-clipboard") and read out by `xclip -o`,
// then offered by `xclip -i` (as UTF8_STRING) and pasted ("paste-clipboard"); against the
// same with PRIMARY (the selection owned as it is made, pasted with
// "insert-selection(PRIMARY)").  Both go in pieces (INCR) both ways.  The
// time of one round is from the copy to the pasted text in the widget.
//
// Needs an X display ($DISPLAY, or the one CTest allots) and xclip.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <benchmark/benchmark.h>
#include <kiv/AsciiText.h>
#include <kiv/TextP.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "XBench.h"

namespace {

constexpr long kMB = 1 << 20;

bench::XSession& Session() { return bench::Session("bench_clipboard"); }

// Lines of 63 letters, as the text benchmarks' texts.
std::string Text(long bytes) {
  std::string text(static_cast<size_t>(bytes), 'a');
  for (long i = 63; i < bytes; i += 64) text[static_cast<size_t>(i)] = '\n';
  return text;
}

// Runs xclip with `args` (its output to `out` when given) while the
// program answers the requests it makes; returns when it has ended.
void RunXclip(std::vector<std::string> args, const char* out = nullptr) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (out) {
      FILE* file = std::freopen(out, "w", stdout);
      (void)file;
    }
    setenv("DISPLAY", DisplayString(Session().dpy), 1);
    std::vector<char*> argv{const_cast<char*>("xclip")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("xclip", argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    while (XtAppPending(Session().app)) XtAppProcessEvent(Session().app, XtIMAll);
    pollfd fd{ConnectionNumber(Session().dpy), POLLIN, 0};
    poll(&fd, 1, 1);
  }
}

void RoundTrip(benchmark::State& state, bool clipboard) {
  const long bytes = state.range(0) * kMB;
  const std::string text = Text(bytes);
  const std::string selection = clipboard ? "clipboard" : "primary";
  const std::string file = "/tmp/bench_clipboard_" + std::to_string(getpid());
  Widget shell = bench::NewShell(Session());
  Widget w =
      XtVaCreateManagedWidget("text", asciiTextWidgetClass, shell, XtNstring, text.c_str(),
                              XtNeditType, KivEditModeEdit, XtNwidth, 500, XtNheight, 300, nullptr);
  XtRealizeWidget(shell);
  bench::Drain(Session());
  TextPart& ctx = reinterpret_cast<TextWidget>(w)->text;
  // The actions' event: no time of its own (CurrentTime), as a peer that
  // just took the selection wants requests no older than its ownership.
  XEvent event{};
  event.xbutton.type = ButtonPress;
  for (auto _ : state) {
    KivTextSetSelection(w, 0, static_cast<KivTextPosition>(bytes));
    if (clipboard) XtCallActionProc(w, "copy-clipboard", &event, nullptr, 0);
    RunXclip({"-o", "-selection", selection}, file.c_str());
    // xclip offers the file (as UTF8_STRING) until it is ended.
    KivTextSetInsertionPoint(w, static_cast<KivTextPosition>(bytes));
    const pid_t offer = fork();
    if (offer == 0) {
      setenv("DISPLAY", DisplayString(Session().dpy), 1);
      execlp("xclip", "xclip", "-quiet", "-i", "-t", "UTF8_STRING", "-selection", selection.c_str(),
             file.c_str(), nullptr);
      _exit(127);
    }
    const Atom atom = clipboard ? XInternAtom(Session().dpy, "CLIPBOARD", False) : XA_PRIMARY;
    while (XGetSelectionOwner(Session().dpy, atom) == XtWindow(w) ||
           XGetSelectionOwner(Session().dpy, atom) == None)
      usleep(200);
    String primary = const_cast<char*>("PRIMARY");
    if (clipboard)
      XtCallActionProc(w, "paste-clipboard", &event, nullptr, 0);
    else
      XtCallActionProc(w, "insert-selection", &event, &primary, 1);
    while (ctx.text_length < 2 * bytes) XtAppProcessEvent(Session().app, XtIMAll);
    kill(offer, SIGTERM);
    waitpid(offer, nullptr, 0);
    state.PauseTiming();
    KivTextBlock empty{0, 0, const_cast<char*>(""), KivFmt8Bit};
    KivTextReplace(w, static_cast<KivTextPosition>(bytes), ctx.text_length, &empty);
    bench::Drain(Session());
    state.ResumeTiming();
  }
  unlink(file.c_str());
  XtDestroyWidget(shell);
  bench::Drain(Session());
  state.SetLabel(std::to_string(state.range(0)) + " MB");
}

void BM_ClipboardRoundTrip(benchmark::State& state) { RoundTrip(state, true); }
void BM_PrimaryRoundTrip(benchmark::State& state) { RoundTrip(state, false); }
BENCHMARK(BM_ClipboardRoundTrip)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrimaryRoundTrip)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
