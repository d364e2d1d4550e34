#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The List benchmark beside the Motif peer, in one run on one X server:
#   bench/list_vs_motif.sh BUILD_DIR    (BUILD_DIR holds bench/bench_list)
# Builds ../shared/peers/motif_list.c (needs libmotif-dev) in a private
# temporary directory, runs it and bench_list for 10,000 and 100,000 items
# on $DISPLAY, and prints one table: seconds for each, Kiv's List in a
# Viewport and Kiv's List scrolling itself, and the speed-ups; then the page
# step against its floor.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: $0 BUILD_DIR}
peer_source="$here/../../shared/peers/motif_list.c"
[ -f "$peer_source" ] || peer_source=/work/shared/peers/motif_list.c
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gcc -O2 -o "$work/motif_list" "$peer_source" -lXm -lXt -lX11

sizes=(10000 100000)
for n in "${sizes[@]}"; do
  "$work/motif_list" "$n" | sed "s/^/$n\t/" >>"$work/peer.tsv"
done
"$build/bench/bench_list" --benchmark_filter='(/(10000|100000)|PageStepFloor)/real_time$' \
  --benchmark_format=json 2>/dev/null >"$work/kiv.json"

# Peer lines: N, name, seconds.  Kiv: the "name", "real_time" and
# "time_unit" members of each benchmark in the JSON report.
awk -F'\t' -v kiv="$work/kiv.json" '
  function value(line) { sub(/^[^:]*: *"?/, "", line); sub(/"?,? *$/, "", line); return line }
  BEGIN {
    scale["ns"] = 1e-9; scale["us"] = 1e-6; scale["ms"] = 1e-3; scale["s"] = 1
    while ((getline line < kiv) > 0) {
      if (line ~ /"name":/) { split(value(line), parts, "/"); key = parts[1] "/" parts[2] }
      else if (line ~ /"real_time":/) real = value(line)
      else if (line ~ /"time_unit":/) seconds[key] = real * scale[value(line)]
    }
    printf "%-42s %8s %11s %11s %8s %11s %8s\n", "workload", "items", "Motif (s)", "Viewport", "x", "scrolling", "x"
  }
  {
    n = $1; name = $2; peer = $3
    if (name ~ /^create/) key = "CreateRealizePaint"
    else if (name ~ /^replace/) key = "ChangeList"
    else if (name ~ /highlights/) key = "Highlight1000"
    else if (name ~ /^scroll/) { key = "ScrollThrough"; pages[n] = peer }
    else next
    sub(/ [0-9]+ items/, "", name); sub(/ \([0-9]+ items\)/, "", name)
    inview = seconds[key "/" n]; itself = seconds[key "Scrolling/" n]
    printf "%-42s %8d %11.4f %11.4f %7.1fx %11.4f %7.1fx\n", name, n, peer, inview,
           (inview > 0 ? peer / inview : 0), itself, (itself > 0 ? peer / itself : 0)
  }
  END {
    floor = seconds["PageStepFloor/real_time"]
    printf "\npage step (us): floor %.1f\n", floor * 1e6
    for (n in pages) {
      steps = int((n + 39) / 40)
      printf "  %d items: Motif %.1f, List scrolling itself %.1f (%.2fx the floor)\n", n,
             pages[n] / steps * 1e6, seconds["ScrollThroughScrolling/" n] / steps * 1e6,
             seconds["ScrollThroughScrolling/" n] / steps / floor
    }
  }' "$work/peer.tsv"
