// SPDX-License-Identifier: MIT
// Typing at the end of one long unwrapped line: each iteration dispatches one
// key press ("insert-char" through the default translations) to an AsciiText
// whose insertion point ends a line of words (five letters and a space) of
// the given length, and waits until the server has drawn the result.  The
// short line is the yardstick: a key at the end of a 20 MB line should cost
// no more than twice as much.  The wide cases do the same in an international
// AsciiText (MultiSrc and MultiSink, UTF-8 locale) with two-byte letters.
//
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <kiv/AsciiText.h>
#include <kiv/TextP.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "XBench.h"

namespace {

const bench::XSession& Session() { return bench::Session("bench_long_line"); }

// A line of `length` characters: words of five letters and a space.
std::string Line(long length, bool wide) {
  const std::string letter = wide ? "\xc3\xa9" : "e";  // é, two bytes in UTF-8
  std::string line;
  line.reserve(static_cast<size_t>(length) * letter.size());
  for (long i = 0; i < length; ++i) line.append(i % 6 == 5 ? " " : letter.c_str());
  return line;
}

struct Editor {
  Widget shell, text;
  Editor(long length, bool wide) {
    const bench::XSession& s = Session();
    shell = bench::NewShell(s);
    const std::string line = Line(length, wide);
    if (wide) {
      static XFontSet font_set = [] {
        char** missing = nullptr;
        int count = 0;
        char* fallback = nullptr;
        XFontSet set =
            XCreateFontSet(Session().dpy, "-misc-fixed-medium-r-normal--13-120-75-75-c-70-*-*",
                           &missing, &count, &fallback);
        if (missing) XFreeStringList(missing);
        return set;
      }();
      text = XtVaCreateManagedWidget("text", asciiTextWidgetClass, shell, XtNinternational, True,
                                     XtNfontSet, font_set, XtNstring, line.c_str(), XtNeditType,
                                     KivEditModeEdit, XtNwidth, 500, XtNheight, 300, nullptr);
    } else {
      static XFontStruct* font = XLoadQueryFont(s.dpy, "fixed");
      text = XtVaCreateManagedWidget("text", asciiTextWidgetClass, shell, XtNfont, font, XtNstring,
                                     line.c_str(), XtNeditType, KivEditModeEdit, XtNwidth, 500,
                                     XtNheight, 300, nullptr);
    }
    XtRealizeWidget(shell);
    KivTextSetInsertionPoint(text, static_cast<KivTextPosition>(length));
    bench::Drain(s);
  }
  ~Editor() {
    XtDestroyWidget(shell);
    bench::Drain(Session());
  }
};

void KeyAtLineEnd(benchmark::State& state, bool wide) {
  const long length = state.range(0);
  const bench::XSession& s = Session();
  Editor editor(length, wide);
  XKeyEvent key{};
  key.type = KeyPress;
  key.display = s.dpy;
  key.window = XtWindow(editor.text);
  key.root = DefaultRootWindow(s.dpy);
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(s.dpy, XK_a);
  Time time = 1;
  for (auto _ : state) {
    key.time = time++;
    XEvent event;
    event.xkey = key;
    XtDispatchEvent(&event);
    bench::Drain(s);
  }
  const KivTextPosition typed =
      reinterpret_cast<TextWidget>(editor.text)->text.text_length - static_cast<int>(length);
  if (typed != static_cast<KivTextPosition>(time - 1)) state.SkipWithError("a key did not insert");
  state.SetLabel(std::to_string(length) + " characters");
}

void BM_KeyAtLineEnd(benchmark::State& state) { KeyAtLineEnd(state, false); }
void BM_WideKeyAtLineEnd(benchmark::State& state) { KeyAtLineEnd(state, true); }

}  // namespace

BENCHMARK(BM_KeyAtLineEnd)->Arg(60)->Arg(2 << 20)->Arg(20 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WideKeyAtLineEnd)->Arg(60)->Arg(5 << 20)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // The wide cases need a UTF-8 locale, set before the display opens.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
