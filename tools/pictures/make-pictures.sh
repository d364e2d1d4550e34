#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the documentation's pictures from sample content of its own:
#   tools/pictures/make-pictures.sh BUILD_DIR
# writes docs/gallery.png (the gallery), docs/faces.png (its section of
# antialiased text), docs/edit.png (kiv-edit on a sample
# text, its File menu open) and docs/browse.png (kiv-browse in a sample folder
# tree, a file shown).  BUILD_DIR holds the gallery, the examples and
# kiv-pictures (./run manual builds them and runs this).
#
# The pictures show nothing of the machine they are made on: the script runs
# in a mount namespace of its own (unshare), where an empty file system over
# /home holds the sample content and the home directory, the programs read
# only their built-in resources, and a private Xvfb draws them.  The scratch
# directory and the mounts go with the namespace when the script ends.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:?usage: make-pictures.sh BUILD_DIR}" && pwd)
OUT=$ROOT/docs
SAMPLE_HOME=/home/user
GALLERY=$BUILD/examples/gallery/kiv-gallery
EDIT=$BUILD/examples/edit/kiv-edit
BROWSE=$BUILD/examples/browse/kiv-browse
SHOOT=$BUILD/tools/pictures/kiv-pictures
for program in "$GALLERY" "$EDIT" "$BROWSE" "$SHOOT"; do
  [ -x "$program" ] || { echo "make-pictures: $program is not built" >&2; exit 1; }
done

# Into a private mount namespace (as root directly, otherwise as the root of
# a user namespace of our own): the mount over /home is seen by this script
# and its children only.
if [ -z "${KIV_PICTURES_NAMESPACE:-}" ]; then
  export KIV_PICTURES_NAMESPACE=1
  command -v unshare >/dev/null || { echo "make-pictures: unshare (util-linux) is needed" >&2; exit 1; }
  if [ "$(id -u)" -eq 0 ]; then
    exec unshare --mount --propagation private "$0" "$@"
  fi
  exec unshare --user --map-root-user --mount --propagation private "$0" "$@"
fi
# The tree and the build stay reachable through bind mounts in a scratch
# directory, whatever the mount over /home hides.
scratch=$(mktemp -d)
case "$scratch/" in
  /home/*) echo "make-pictures: TMPDIR must lie outside /home" >&2; exit 1 ;;
esac
mkdir "$scratch/tree" "$scratch/build"
mount --bind "$ROOT" "$scratch/tree"
mount --bind "$BUILD" "$scratch/build"
ROOT=$scratch/tree
BUILD=$scratch/build
OUT=$ROOT/docs
GALLERY=$BUILD/examples/gallery/kiv-gallery
EDIT=$BUILD/examples/edit/kiv-edit
BROWSE=$BUILD/examples/browse/kiv-browse
SHOOT=$BUILD/tools/pictures/kiv-pictures
export LD_LIBRARY_PATH=$BUILD${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
mount -t tmpfs -o mode=0755 kiv-pictures /home

# The sample content.
mkdir -p "$SAMPLE_HOME"/{garden,letters,music,photos,recipes}
cat >"$SAMPLE_HOME/garden/planting.txt" <<'TEXT'
Planting plan for the spring

  March    peas and broad beans, under fleece
  April    potatoes, onion sets, the first lettuce
  May      beans, courgettes and squash, once the
           nights stay mild
  June     leeks from the seed bed; sow more lettuce

Water in the evening.  Mulch the beds after rain,
never before it.
TEXT
printf 'Tomatoes: Gardener'"'"'s Delight, Sungold.\nBeans: Cobra, Blauhilde.\n' >"$SAMPLE_HOME/garden/seeds.txt"
printf 'Compost turned on the 3rd.\n' >"$SAMPLE_HOME/garden/compost.txt"
mkdir -p "$SAMPLE_HOME/garden/"{beds,greenhouse,orchard}
printf 'Bread\n\n500 g flour, 10 g salt, 7 g yeast, 350 ml water.\n' >"$SAMPLE_HOME/recipes/bread.txt"
printf 'Dear Alex,\n\nthe apples are in.\n' >"$SAMPLE_HOME/letters/alex.txt"
cat >"$SAMPLE_HOME/letters/orchard.txt" <<'TEXT'
Notes on the orchard

The old pear by the gate gave two baskets this year, the most since we
came.  The young apples need a stake each before the winter winds; the
Bramley leans already.

Plant two more trees in the gap by the wall: a cooking apple and a plum,
both on a dwarfing root stock, so that they stay within reach of a short
ladder.  Mulch them with the compost from the far heap, which is ready.

In February: prune the apples, leave the plum until the summer, and look
at the grease bands on every trunk.
TEXT

export HOME=$SAMPLE_HOME
cd "$HOME"
# Only the programs' built-in resources: no app-defaults file, no user file.
export XFILESEARCHPATH=/nonexistent/%N XUSERFILESEARCHPATH=/nonexistent/%N
unset XENVIRONMENT XAPPLRESDIR LANG LANGUAGE LC_ALL LC_CTYPE LC_MESSAGES

# A private X server, as ./run starts them.
mkfifo "$scratch/displayfd"
Xvfb -displayfd 3 -screen 0 3200x1800x24 -nolisten tcp -noreset 3>"$scratch/displayfd" \
  </dev/null >/dev/null 2>&1 &
xvfb=$!
# At the end the server stops and the scratch directory goes; the bind
# mounts are taken away first and only empty directories are removed, so
# nothing of the tree can go with them.
finish() {
  kill $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
  umount "$scratch/tree" "$scratch/build" 2>/dev/null || true
  rm -f "$scratch/displayfd"
  rmdir "$scratch/tree" "$scratch/build" "$scratch" 2>/dev/null || true
}
trap finish EXIT
read -r -t 30 number <"$scratch/displayfd" || { echo "make-pictures: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number

"$GALLERY" --screenshot "$OUT/gallery.png"
"$GALLERY" --screenshot "$OUT/faces.png" --section faces
"$SHOOT" edit "$OUT/edit.png" "$EDIT" "$HOME/letters/orchard.txt"
# The listing of garden/: ../, beds/, compost.txt, greenhouse/, orchard/,
# planting.txt (item 5), seeds.txt.
"$SHOOT" browse "$OUT/browse.png" 5 "$BROWSE" "$HOME/garden"
echo "make-pictures: wrote docs/gallery.png, docs/faces.png, docs/edit.png and docs/browse.png"
