#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Creating many widgets, Kiv beside the Motif peer, in one run on one X server:
# builds bench_scale (Release, no sanitizers) and, when Motif's development
# files are installed, the peer program bench/peers/motif_text.c; starts a
# private Xvfb unless $DISPLAY answers; runs Kiv's benchmark (arguments go to
# it, e.g. --benchmark_repetitions=3) and the peer's button workload at 10,000,
# 30,000 and 100,000 push buttons; prints both.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KIV_BENCH_BUILD:-build/release}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKIV_SANITIZE=OFF -DKIV_BUILD_TESTS=OFF \
  -DKIV_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target bench_scale >/dev/null

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] || ! xset q >/dev/null 2>&1; then
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/displayfd" \
    </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 30 number <"$work/displayfd" || { echo "run_scale: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$number"
fi
echo "X server: $DISPLAY"

peer=
if [ -f /usr/include/Xm/Xm.h ]; then
  gcc -O2 -o "$work/motif_text" bench/peers/motif_text.c -lXm -lXt -lX11
  peer="$work/motif_text"
else
  echo "Motif peer: libmotif-dev is not installed; Kiv only"
fi

"$build/bench/bench_scale" --benchmark_filter='BM_(CommandsInBox|LabelsInForm)/' "$@"

# The peer's own terms: one run in a fresh process, class initialization
# included, the shell mapped and painted.
echo "Kiv, once per process (Command buttons in a Box, created, realized, painted; seconds):"
for count in 10000 30000 100000; do
  "$build/bench/bench_scale" --benchmark_filter="BM_CommandsInBoxCold/widgets:$count/" \
    --benchmark_format=csv 2>/dev/null | awk -F, -v n="$count" \
    'NR > 1 && $1 ~ /Cold/ { printf "%dk buttons create+realize\t%.4f\n", n / 1000, $3 / 1000 }'
done

if [ -n "$peer" ]; then
  echo "Motif peer (push buttons in a RowColumn, created and realized; seconds):"
  for count in 10000 30000 100000; do
    status=0
    "$peer" 0 "$count" || status=$?
    if [ "$status" -ne 0 ]; then
      echo "$((count / 1000))k buttons create+realize	failed (exit status $status)"
    fi
  done
fi
