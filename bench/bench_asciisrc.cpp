// SPDX-License-Identifier: MIT
// AsciiSrc against the C library's primitives on one flat buffer of the same
// bytes: loading (from a string and from a file), reading the whole text in
// runs, random single-character inserts and deletions, scanning for line
// ends and searching.  Texts of 1 MB, 16 MB and 64 MB of generated lines.
// Every case that edits reports the cost of one edit in "time_per_edit".
//
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <benchmark/benchmark.h>
#include <kiv/AsciiSrcP.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchDisplay.h"

namespace {

constexpr long kMB = 1 << 20;
constexpr int kEdits = 100000;
const char kMarker[] = "needle-near-the-end";
const char kAbsent[] = "no such words in it";

Widget Shell() {
  static Widget shell = [] {
    Display* dpy = bench::OpenDisplay("bench_asciisrc");
    return XtAppCreateShell("bench", "Bench", applicationShellWidgetClass, dpy, nullptr, 0);
  }();
  return shell;
}

// Lines of words, about 60 bytes each, with the marker 100 bytes before
// the end.
const std::string& Text(long size) {
  static std::map<long, std::string> texts;
  auto& text = texts[size];
  if (!text.empty()) return text;
  static const char* words[] = {"the",  "quick", "brown", "fox",  "jumps",  "over",  "a",
                                "lazy", "dog",   "and",   "text", "source", "piece", "buffer"};
  std::mt19937 rng(7);
  text.reserve(static_cast<std::size_t>(size));
  std::size_t line = 0;
  while (static_cast<long>(text.size()) < size) {
    const char* w = words[rng() % std::size(words)];
    text += w;
    line += std::strlen(w) + 1;
    if (line > 40 + rng() % 40) {
      text += '\n';
      line = 0;
    } else {
      text += ' ';
    }
  }
  text.resize(static_cast<std::size_t>(size));
  std::memcpy(text.data() + text.size() - 100, kMarker, sizeof kMarker - 1);
  return text;
}

Arg MakeArg(const char* name, XtArgVal value) { return {const_cast<char*>(name), value}; }

Widget StringSource(long size, int piece_size = 5120) {
  Arg args[] = {MakeArg(XtNstring, reinterpret_cast<XtArgVal>(Text(size).c_str())),
                MakeArg(XtNeditType, KivEditModeEdit), MakeArg(XtNpieceSize, piece_size)};
  return XtCreateWidget("src", asciiSrcObjectClass, Shell(), args, 3);
}

std::string FileOf(long size) {
  static std::map<long, std::string> files;
  auto& name = files[size];
  if (!name.empty()) return name;
  char pattern[] = "/tmp/kivbenchXXXXXX";
  int fd = mkstemp(pattern);
  const std::string& text = Text(size);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    std::fprintf(stderr, "bench_asciisrc: cannot write %s\n", pattern);
    std::exit(1);
  }
  close(fd);
  std::atexit([] {
    for (auto& [size, file] : files) unlink(file.c_str());
  });
  return name = pattern;
}

void SetBytes(benchmark::State& state, long size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

// Memory the pieces take per byte of text.
void SetPieceOverhead(benchmark::State& state, Widget src) {
  auto& part = reinterpret_cast<AsciiSrcObject>(src)->ascii_src;
  long pieces = 0;
  for (KivPiece* p = part.first_piece; p; p = p->next) ++pieces;
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["bytes_per_byte"] =
      static_cast<double>(pieces) * (part.piece_size + 6 * sizeof(void*)) / part.length;
}

// ---------------------------------------------------------------------------
// Loading

void BM_LoadString(benchmark::State& state) {
  long size = state.range(0);
  Text(size);
  for (auto _ : state) {
    Widget src = StringSource(size);
    benchmark::DoNotOptimize(src);
    state.PauseTiming();
    XtDestroyWidget(src);
    state.ResumeTiming();
  }
  Widget src = StringSource(size);
  SetPieceOverhead(state, src);
  XtDestroyWidget(src);
  SetBytes(state, size);
}

// Small pieces: a million of them and more, whose index is built as they
// are appended.
void BM_LoadStringPieces16(benchmark::State& state) {
  long size = state.range(0);
  Text(size);
  for (auto _ : state) {
    Widget src = StringSource(size, 16);
    benchmark::DoNotOptimize(src);
    state.PauseTiming();
    XtDestroyWidget(src);
    state.ResumeTiming();
  }
  SetBytes(state, size);
}

void BM_LoadFile(benchmark::State& state) {
  long size = state.range(0);
  std::string name = FileOf(size);
  for (auto _ : state) {
    Arg args[] = {MakeArg(XtNstring, reinterpret_cast<XtArgVal>(name.c_str())),
                  MakeArg(XtNtype, KivAsciiFile), MakeArg(XtNeditType, KivEditModeRead)};
    Widget src = XtCreateWidget("src", asciiSrcObjectClass, Shell(), args, 3);
    benchmark::DoNotOptimize(src);
    state.PauseTiming();
    XtDestroyWidget(src);
    state.ResumeTiming();
  }
  SetBytes(state, size);
}

// The flat-buffer equivalents: a new buffer receiving the bytes.
void BM_FlatMemcpy(benchmark::State& state) {
  long size = state.range(0);
  const std::string& text = Text(size);
  for (auto _ : state) {
    char* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    std::memcpy(copy, text.data(), static_cast<std::size_t>(size));
    benchmark::DoNotOptimize(copy);
    benchmark::ClobberMemory();
    state.PauseTiming();
    std::free(copy);
    state.ResumeTiming();
  }
  SetBytes(state, size);
}

// What a source that keeps its own copy of the string as well as the
// pieces must do at the least: two new buffers receiving the bytes.
void BM_FlatMemcpyTwice(benchmark::State& state) {
  long size = state.range(0);
  const std::string& text = Text(size);
  for (auto _ : state) {
    char* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    char* pieces = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    std::memcpy(copy, text.data(), static_cast<std::size_t>(size));
    std::memcpy(pieces, copy, static_cast<std::size_t>(size));
    benchmark::DoNotOptimize(copy);
    benchmark::DoNotOptimize(pieces);
    benchmark::ClobberMemory();
    state.PauseTiming();
    std::free(pieces);
    std::free(copy);
    state.ResumeTiming();
  }
  SetBytes(state, size);
}

void BM_FlatFread(benchmark::State& state) {
  long size = state.range(0);
  std::string name = FileOf(size);
  for (auto _ : state) {
    std::FILE* f = std::fopen(name.c_str(), "r");
    char* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    std::size_t got = std::fread(copy, 1, static_cast<std::size_t>(size), f);
    std::fclose(f);
    benchmark::DoNotOptimize(got);
    state.PauseTiming();
    std::free(copy);
    state.ResumeTiming();
  }
  SetBytes(state, size);
}

// ---------------------------------------------------------------------------
// Reading the whole text, run by run, into a caller's buffer

void BM_ReadAll(benchmark::State& state) {
  long size = state.range(0);
  Widget src = StringSource(size);
  std::vector<char> out(static_cast<std::size_t>(size));
  for (auto _ : state) {
    KivTextPosition pos = 0;
    KivTextBlock block;
    while (KivTextSourceRead(src, pos, &block, 1 << 30), block.length > 0) {
      std::memcpy(out.data() + pos, block.ptr, static_cast<std::size_t>(block.length));
      pos += block.length;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  XtDestroyWidget(src);
  SetBytes(state, size);
}

void BM_FlatReadAll(benchmark::State& state) {
  long size = state.range(0);
  const std::string& text = Text(size);
  std::vector<char> out(static_cast<std::size_t>(size));
  for (auto _ : state) {
    std::memcpy(out.data(), text.data(), static_cast<std::size_t>(size));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, size);
}

// ---------------------------------------------------------------------------
// Random single-character edits

// Positions spread over the first `span` bytes of the text (all of it by
// default), for a text that grows (step 1) or shrinks (step -1).
std::vector<KivTextPosition> RandomPositions(long size, int count, int step, long span = 0) {
  std::mt19937 rng(11);
  std::vector<KivTextPosition> positions;
  long length = size;
  for (int i = 0; i < count; ++i, length += step) {
    long range = span > 0 ? std::min(span, length) : length;
    positions.push_back(static_cast<KivTextPosition>(rng() % static_cast<unsigned>(range)));
  }
  return positions;
}

void Edits(benchmark::State& state, int step, long span = 0, int piece_size = 5120) {
  long size = state.range(0);
  auto positions = RandomPositions(size, kEdits, step, span);
  KivTextBlock one{0, step > 0 ? 1 : 0, const_cast<char*>("x"), 0};
  for (auto _ : state) {
    state.PauseTiming();
    Widget src = StringSource(size, piece_size);
    state.ResumeTiming();
    for (KivTextPosition pos : positions)
      KivTextSourceReplace(src, pos, step > 0 ? pos : pos + 1, &one);
    state.PauseTiming();
    XtDestroyWidget(src);
    state.ResumeTiming();
  }
  state.counters["time_per_edit"] = benchmark::Counter(
      kEdits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RandomInsert(benchmark::State& state) { Edits(state, 1); }
void BM_RandomDelete(benchmark::State& state) { Edits(state, -1); }
// The same inserts kept within the first megabyte: as many pieces to index
// as the whole text, but the pieces edited stay in the processor's caches.
void BM_RandomInsertFirstMB(benchmark::State& state) { Edits(state, 1, kMB); }
// The same edits with "pieceSize" 512: each moves a tenth of the bytes.
void BM_RandomInsertPieces512(benchmark::State& state) { Edits(state, 1, 0, 512); }
void BM_RandomDeletePieces512(benchmark::State& state) { Edits(state, -1, 0, 512); }

// The same edits on one flat buffer (memmove of the tail); fewer of them,
// as each costs a move of half the text.
void FlatEdits(benchmark::State& state, int step) {
  long size = state.range(0);
  int count = size > kMB ? 100 : 1000;
  auto positions = RandomPositions(size, count, step);
  std::vector<char> buffer(static_cast<std::size_t>(size + count));
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(buffer.data(), Text(size).data(), static_cast<std::size_t>(size));
    long length = size;
    state.ResumeTiming();
    for (KivTextPosition pos : positions) {
      char* at = buffer.data() + pos;
      if (step > 0) {
        std::memmove(at + 1, at, static_cast<std::size_t>(length - pos));
        *at = 'x';
      } else {
        std::memmove(at, at + 1, static_cast<std::size_t>(length - pos - 1));
      }
      length += step;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["time_per_edit"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The least any edit at those positions costs: one byte read and written at
// each, one after another (each address waits for the byte before, as each
// edit waits for the one before), in a flat buffer of the text's size.  At
// 1 MB the buffer stays in the processor's caches; at 64 MB nearly every
// access goes to main memory.
void BM_FlatTouch(benchmark::State& state) {
  long size = state.range(0);
  auto positions = RandomPositions(size, kEdits, 0);
  std::vector<unsigned char> buffer(Text(size).begin(), Text(size).end());
  buffer.push_back(0);
  unsigned carry = 0;
  for (auto _ : state) {
    for (KivTextPosition pos : positions)
      carry = ++buffer[static_cast<std::size_t>(pos) + (carry & 1)];
    benchmark::DoNotOptimize(carry);
    benchmark::ClobberMemory();
  }
  state.counters["time_per_edit"] = benchmark::Counter(
      kEdits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FlatInsert(benchmark::State& state) { FlatEdits(state, 1); }
void BM_FlatDelete(benchmark::State& state) { FlatEdits(state, -1); }

// ---------------------------------------------------------------------------
// Line ends and searches across the whole text

// One scan call per line, as a caller laying out lines does.
void BM_ScanLines(benchmark::State& state) {
  long size = state.range(0);
  Widget src = StringSource(size);
  for (auto _ : state) {
    KivTextPosition pos = 0;
    long lines = 0;
    while (pos < size) {
      pos = KivTextSourceScan(src, pos, KivScanEOL, KivScanRight, 1, True);
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  XtDestroyWidget(src);
  SetBytes(state, size);
}

// One scan over every line end.
void BM_ScanAllLinesOnce(benchmark::State& state) {
  long size = state.range(0);
  Widget src = StringSource(size);
  for (auto _ : state)
    benchmark::DoNotOptimize(KivTextSourceScan(src, 0, KivScanEOL, KivScanRight, 1 << 30, True));
  XtDestroyWidget(src);
  SetBytes(state, size);
}

void BM_FlatMemchrLines(benchmark::State& state) {
  long size = state.range(0);
  const std::string& text = Text(size);
  for (auto _ : state) {
    const char* p = text.data();
    const char* end = p + size;
    long lines = 0;
    while (p < end) {
      const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      p = hit ? static_cast<const char*>(hit) + 1 : end;
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  SetBytes(state, size);
}

void Search(benchmark::State& state, const char* pattern, bool found) {
  long size = state.range(0);
  Widget src = StringSource(size);
  KivTextBlock block{0, static_cast<int>(std::strlen(pattern)), const_cast<char*>(pattern), 0};
  for (auto _ : state) {
    KivTextPosition at = KivTextSourceSearch(src, 0, KivScanRight, &block);
    if ((at != KivTextSearchError) != found) state.SkipWithError("wrong search result");
    benchmark::DoNotOptimize(at);
  }
  XtDestroyWidget(src);
  SetBytes(state, size);
}

void FlatSearch(benchmark::State& state, const char* pattern) {
  long size = state.range(0);
  const std::string& text = Text(size);
  for (auto _ : state)
    benchmark::DoNotOptimize(memmem(text.data(), text.size(), pattern, std::strlen(pattern)));
  SetBytes(state, size);
}

void BM_SearchNearEnd(benchmark::State& state) { Search(state, kMarker, true); }
void BM_SearchAbsent(benchmark::State& state) { Search(state, kAbsent, false); }
void BM_FlatMemmemNearEnd(benchmark::State& state) { FlatSearch(state, kMarker); }
void BM_FlatMemmemAbsent(benchmark::State& state) { FlatSearch(state, kAbsent); }

#define SIZES Arg(1 * kMB)->Arg(16 * kMB)->Arg(64 * kMB)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_LoadString)->SIZES;
BENCHMARK(BM_LoadStringPieces16)->SIZES;
BENCHMARK(BM_LoadFile)->SIZES;
BENCHMARK(BM_FlatMemcpy)->SIZES;
BENCHMARK(BM_FlatMemcpyTwice)->SIZES;
BENCHMARK(BM_FlatFread)->SIZES;
BENCHMARK(BM_ReadAll)->SIZES;
BENCHMARK(BM_FlatReadAll)->SIZES;
BENCHMARK(BM_RandomInsert)->SIZES;
BENCHMARK(BM_RandomDelete)->SIZES;
BENCHMARK(BM_RandomInsertFirstMB)->SIZES;
BENCHMARK(BM_RandomInsertPieces512)->SIZES;
BENCHMARK(BM_RandomDeletePieces512)->SIZES;
BENCHMARK(BM_FlatTouch)->SIZES;
BENCHMARK(BM_FlatInsert)->SIZES;
BENCHMARK(BM_FlatDelete)->SIZES;
BENCHMARK(BM_ScanLines)->SIZES;
BENCHMARK(BM_ScanAllLinesOnce)->SIZES;
BENCHMARK(BM_FlatMemchrLines)->SIZES;
BENCHMARK(BM_SearchNearEnd)->SIZES;
BENCHMARK(BM_SearchAbsent)->SIZES;
BENCHMARK(BM_FlatMemmemNearEnd)->SIZES;
BENCHMARK(BM_FlatMemmemAbsent)->SIZES;

}  // namespace

// Freed memory stays with the process on both sides of each comparison, so
// that the figures show the copying and not the kernel's page faults on
// memory that the allocator handed back and takes again.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
