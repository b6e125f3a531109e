#!/usr/bin/env bash
# The version a build of this tree gets, and the time its sources date from.
#
# version.sh            prints the version, e.g. 0.1 or 0.1+57.g3db5e3a0c1
# version.sh --epoch    prints the sources' time, in seconds since 1970 (UTC)
# version.sh --record   prints both, as the file source-version holds them
#
# The released version is the top entry of data/changelog. A commit after the
# one that added that entry gets "+N.gHASH": N commits after it, and the
# commit's hash, so that every change sorts after the one before it, and
# before the next release, in Debian's order. The time is the commit's.
#
# A tree without git history (a copy, a source archive) takes both from its
# file source-version, written by --record where the history was; without that
# file, the released version and the date of its changelog entry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-}
case $what in "" | --epoch | --record) ;; *) echo "usage: $0 [--epoch | --record]" >&2; exit 2 ;; esac

changelog=$root/data/changelog
released=$(sed -n '1s/^tovrik (\([^)]*\)).*/\1/p' "$changelog")
[ -n "$released" ] || { echo "version.sh: no version in the first line of $changelog" >&2; exit 1; }

history() { # history: true where the tree is a git checkout with its whole history
  command -v git >/dev/null || return 1
  [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ] || return 1
  [ "$(git -C "$root" rev-parse --is-shallow-repository 2>/dev/null)" = false ]
}

if history; then
  # The commit that added the released entry's first line; the log is read
  # whole, oldest first, so that a later change to the entry's text does not
  # count as its start.
  added=$(git -C "$root" log --reverse --format=%H -S"tovrik ($released)" -- data/changelog | head -n 1)
  if [ -n "$added" ]; then
    count=$(git -C "$root" rev-list --count "$added..HEAD")
  else
    count=$(git -C "$root" rev-list --count HEAD)
  fi
  if [ "$count" -eq 0 ]; then
    version=$released
  else
    version="$released+$count.g$(git -C "$root" rev-parse --short=10 HEAD)"
  fi
  epoch=$(git -C "$root" log -1 --format=%ct HEAD)
elif [ -f "$root/source-version" ]; then
  version=$(sed -n 1p "$root/source-version")
  epoch=$(sed -n 2p "$root/source-version")
else
  version=$released
  date=$(sed -n '/^ -- /{s/^ -- .*>  //p;q}' "$changelog")
  epoch=$(date -u -d "$date" +%s)
fi
case $version in
  [0-9]*) ;;
  *) echo "version.sh: \"$version\" is not a version" >&2; exit 1 ;;
esac
case $epoch in
  "" | *[!0-9]*) echo "version.sh: \"$epoch\" is not a time" >&2; exit 1 ;;
esac

case $what in
  "") echo "$version" ;;
  --epoch) echo "$epoch" ;;
  --record) printf '%s\n%s\n' "$version" "$epoch" ;;
esac
