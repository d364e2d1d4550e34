#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The List benchmark beside the Motif peer, in one run on one X server:
#   bench/list_vs_motif.sh BUILD_DIR    (BUILD_DIR holds bench/bench_list)
# Builds ../shared/peers/motif_list.c (needs libmotif-dev) in a private
# temporary directory, runs it and bench_list for 10,000 and 100,000 items
# on $DISPLAY, and prints one table: seconds for each and Kiv's speed-up.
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
"$build/bench/bench_list" --benchmark_filter='/(10000|100000)/real_time$' \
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
    printf "%-42s %8s %12s %12s %9s\n", "workload", "items", "Motif (s)", "Kiv (s)", "speed-up"
  }
  {
    n = $1; name = $2; peer = $3
    if (name ~ /^create/) key = "CreateRealizePaint"
    else if (name ~ /^replace/) key = "ChangeList"
    else if (name ~ /highlights/) key = "Highlight1000"
    else if (name ~ /^scroll/) key = "ScrollThrough"
    else next
    sub(/ [0-9]+ items/, "", name); sub(/ \([0-9]+ items\)/, "", name)
    ours = seconds[key "/" n]
    printf "%-42s %8d %12.4f %12.4f %8.1fx\n", name, n, peer, ours, (ours > 0 ? peer / ours : 0)
  }' "$work/peer.tsv"
