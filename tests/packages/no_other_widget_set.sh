#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a Debian package that ./run installs brings in the library of a
# widget set other than Kiv.
#   no_other_widget_set.sh --from-run RUN   the packages `RUN packages` lists
#   no_other_widget_set.sh PACKAGE...
#   no_other_widget_set.sh --direct PACKAGE...  the first look only
#
# It looks twice: at the dependency lists of the packages named (what they
# depend on, pre-depend on or recommend: apt-get installs recommendations by
# default), and at everything apt-get would install for them on a system with
# no package installed yet (its simulation, with and without
# recommendations).  In that whole set one widget-set library is allowed, and
# only through the chain recorded below: Debian's X servers run the keymap
# compiler xkbcomp, whose package also holds demo programs built on another
# widget set.
#
# It needs no network, only apt's package lists; without them it prints
# "skipped" and exits 77.
set -uo pipefail

readonly SKIPPED=77
# Libraries of other widget sets, as Debian names their packages: Motif, GTK,
# Qt, FLTK, wxWidgets, Tk, XView with OLGX, XForms, FOX, EFL, IUP, GNUstep;
# besides, every library whose description calls it a widget library or set.
widget_sets=('libxm[0-9]' 'libmrm[0-9]' 'libuil[0-9]' libmotif libgtk libqt libfltk libwx 'libtk[0-9]'
  'tk[0-9]' libxview libolgx 'libforms[0-9]' libfox- libelementary libiup libgnustep-gui)
WIDGET_SETS="^($(IFS='|'; echo "${widget_sets[*]}"))"
readonly WIDGET_SETS
WIDGET_DESCRIPTION='[Ww]idget (library|set|toolkit)'
readonly WIDGET_DESCRIPTION
# The one unavoidable indirect dependency: each package of the chain and the
# only package of the install set allowed to depend on it.  The keymap
# compiler's package may bring in a widget-set library (its demo programs
# use one; xkbcomp itself needs none).
declare -A ALLOWED_PARENT=(
  [x11-xkb-utils]=xserver-common  # xkbcomp, which every Debian X server runs at start
  [xserver-common]=xvfb
)
readonly WIDGET_SET_PARENT=x11-xkb-utils

# The first description line of each package given, as "package<TAB>text".
declare -A description=()
read_descriptions() {
  local package="" line
  while IFS= read -r line; do
    case $line in
      Package:\ *) package=${line#Package: } ;;
      Description:\ *|Description-en:\ *)
        [ -n "$package" ] && [ -z "${description[$package]:-}" ] && description[$package]=${line#*: } ;;
    esac
  done < <(apt-cache show "$@" 2>/dev/null)
}
is_widget_set() {  # package
  [[ $1 =~ $WIDGET_SETS ]] && return 0
  [[ $1 == lib* && ${description[$1]:-} =~ $WIDGET_DESCRIPTION ]]
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Prints "package dependency" lines for the packages given, one apt-cache call.
dependency_edges() {  # recommends(true|false) package...
  local recommends=$1; shift
  local options=(--no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances)
  [ "$recommends" = true ] || options+=(--no-recommends)
  apt-cache depends "${options[@]}" "$@" 2>/dev/null | awk '
    /^[^ ]/ { package = $1; next }
    /^ [ |](Depends|PreDepends|Recommends): / {
      target = $2; gsub(/[<>]/, "", target); sub(/:.*/, "", target)
      print package, target
    }'
}

direct_only=false
if [ "${1:-}" = --direct ]; then
  direct_only=true
  shift
fi
if [ "${1:-}" = --from-run ]; then
  mapfile -t packages < <("$2" packages) || exit 1
  set -- "${packages[@]}"
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 --from-run RUN | PACKAGE..." >&2
  exit 2
fi
if ! command -v apt-cache >/dev/null || ! command -v apt-get >/dev/null; then
  echo "skipped: no apt on this system"
  exit $SKIPPED
fi

# The packages apt can install (one call: each start of apt reads its lists).
mapfile -t known < <(apt-cache policy "$@" 2>/dev/null | awk '
  /^[^ ].*:$/ { package = substr($0, 1, length($0) - 1); next }
  /^  Candidate: / && $2 != "(none)" { print package }')
if [ ${#known[@]} -eq 0 ]; then
  echo "skipped: apt knows none of the packages (no package lists: run apt-get update)"
  exit $SKIPPED
fi
mapfile -t direct < <(dependency_edges true "${known[@]}")
read_descriptions "${known[@]}" $(printf '%s\n' "${direct[@]}" | awk '{ print $2 }' | sort -u)
for package in "$@"; do
  [[ " ${known[*]} " == *" $package "* ]] || fail "apt has no $package to install"
  is_widget_set "$package" && fail "$package is a widget-set library"
done

# The direct dependency lists of the packages named.
for edge in "${direct[@]}"; do
  read -r package target <<<"$edge"
  is_widget_set "$target" && fail "$package depends on $target"
done

if $direct_only; then
  if [ $failures -gt 0 ]; then
    echo "$failures problem(s) with the packages: $*"
    exit 1
  fi
  echo "no widget set other than Kiv among the packages or their dependencies: $*"
  exit 0
fi

# Everything apt-get would install, with and without recommendations.
for recommends in true false; do
  simulation=$(apt-get -s -q -o Debug::NoLocking=1 -o Dir::State::status=/dev/null \
    -o APT::Install-Recommends=$recommends install "$@" 2>&1)
  if [ $? -ne 0 ]; then
    if [ $failures -gt 0 ]; then break; fi
    echo "$simulation" | tail -n 3
    echo "skipped: apt-get cannot resolve the packages from an empty system (package lists missing?)"
    exit $SKIPPED
  fi
  mapfile -t install_set < <(echo "$simulation" | awk '$1 == "Inst" { print $2 }')
  if [ ${#install_set[@]} -eq 0 ]; then
    fail "apt-get's simulation installs nothing"
    continue
  fi
  declare -A in_set=()
  for package in "${install_set[@]}"; do in_set[$package]=1; done
  read_descriptions "${install_set[@]}"
  declare -A widget_set=()
  for package in "${install_set[@]}"; do
    is_widget_set "$package" && widget_set[$package]=1
  done
  # Within the set, each package of the chain is reached from its recorded
  # parent only, and a widget-set library from the keymap compiler's package
  # only.
  while read -r package target; do
    [ -n "${in_set[$package]:-}" ] || continue
    if [ -n "${widget_set[$target]:-}" ]; then
      [ "$package" = "$WIDGET_SET_PARENT" ] ||
        fail "installing the packages brings in $target through $package (recommends: $recommends)"
      continue
    fi
    allowed=${ALLOWED_PARENT[$target]:-}
    if [ -n "$allowed" ] && [ "$package" != "$allowed" ]; then
      fail "$package depends on $target, which only $allowed may bring in (recommends: $recommends)"
    fi
  done < <(dependency_edges $recommends "${install_set[@]}")
  unset in_set widget_set
done

if [ $failures -gt 0 ]; then
  echo "$failures problem(s) with the packages: $*"
  exit 1
fi
echo "no widget set other than Kiv among the dependencies of: $*"
if [ -n "${install_set:-}" ]; then
  echo "recorded indirect dependency: xvfb -> xserver-common -> x11-xkb-utils -> its widget library"
fi
