#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The long fuzz run of the layout parser and solver.
#   tests/fuzz/run_fuzz.sh [seconds] [jobs]     (default: 600 seconds, 2 jobs)
# Builds the fuzz target in build/fuzz (clang, sanitizers) and runs it from
# the committed seeds with a working corpus in build/fuzz/corpus.  The logs
# (fuzz-N.log) and any failing input (crash-*, leak-*, timeout-*) are left in
# build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
SECONDS_TO_RUN=${1:-600}
JOBS=${2:-2}
BUILD=$ROOT/build/fuzz
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKIV_BUILD_BENCH=OFF -DKIV_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_layout -j "$JOBS"
mkdir -p "$BUILD/corpus"
cd "$BUILD"
# (strict_memcmp=0: see tests/fuzz/CMakeLists.txt.  Memory grows with every new
# name: Xlib keeps every quark for good, hence the higher RSS limit.)
ASAN_OPTIONS=detect_leaks=1:strict_memcmp=0 "$BUILD/tests/fuzz/fuzz_layout" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=10 -close_fd_mask=3 -rss_limit_mb=4096 \
  -jobs="$JOBS" -workers="$JOBS" -artifact_prefix="$BUILD/" \
  "$BUILD/corpus" "$ROOT/tests/fuzz/corpus"
