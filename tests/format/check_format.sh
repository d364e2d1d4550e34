#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C or C++ file of the tree differs from what clang-format makes
# of it with the committed .clang-format; names each such file.
set -euo pipefail
root=${1:?usage: check_format.sh SOURCE_DIR}
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format not found"; exit 1; }
status=0
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (clang-format -i $file)"
    status=1
  fi
done < <(find src include tests bench examples tools \( -name corpus -prune \) -o \
           -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0)
exit $status
