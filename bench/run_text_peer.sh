#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Text widget's benchmark and the Motif peer (/work/shared/peers/motif_text.c)
# in one run, on one private X server: the peer's load-and-display and
# 200-jump figures for 1, 16 and 64 MB beside bench_text's.  Motif
# (libmotif-dev) is needed for the peer only; nothing of it is linked into
# Kiv or its tests.
#   bench/run_text_peer.sh [build-dir]   (default build/bench, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
PEER_SOURCE=${PEER_SOURCE:-/work/shared/peers/motif_text.c}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$BUILD" --target bench_text -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'kill "${XVFB_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
gcc -O2 -o "$work/motif_text" "$PEER_SOURCE" -lXm -lXt -lX11

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

for mb in 1 16 64; do
  echo "== Motif peer, $mb MB"
  "$work/motif_text" "$mb" | grep -E "load|jumps"
done
echo "== Kiv"
"$BUILD/bench/bench_text" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
