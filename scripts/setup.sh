#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need
# (scripts/packages.list, and the sanitizer runtime of the installed clang),
# then configures and builds into build/ (and build-asan/ when asked).
# Quick when everything is in place: apt runs only for missing packages.
#
# setup.sh [--with-sanitizers]   install what is missing, then build
# setup.sh --packages-only       install what is missing, build nothing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
case $mode in
  "" | --with-sanitizers | --packages-only) ;;
  *) echo "usage: $0 [--with-sanitizers | --packages-only]" >&2; exit 2 ;;
esac

release="this system"
if [ -r /etc/os-release ]; then
  release=$(. /etc/os-release && echo "${PRETTY_NAME:-${ID:-} ${VERSION_ID:-}}")
fi

mapfile -t listed < <(sed 's/#.*//; s/[[:space:]]//g; /^$/d' "$root/scripts/packages.list")
# A name ending in "?" is installed where the release has it; the tests that
# need it are skipped elsewhere.
packages=()
optional=" "
for p in "${listed[@]}"; do
  case $p in
    *\?) packages+=("${p%\?}"); optional+="${p%\?} " ;;
    *) packages+=("$p") ;;
  esac
done

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The sanitizer runtime belongs to one clang version: the one that the
# package clang depends on, installed or (from apt's lists) to be installed.
clang_version() { # prints the N of clang-N that clang brings, or nothing
  local depends
  if installed clang; then
    depends=$(dpkg-query -W -f='${Depends}' clang)
  else
    depends=$(apt-cache depends --no-recommends --no-suggests clang 2>/dev/null | sed -n 's/^ *Depends: //p')
  fi
  grep -oE '(^|[ ,])clang-[0-9]+' <<<"$depends" | head -n 1 | grep -oE '[0-9]+$' || true
}

runtime_package() { # prints libclang-rt-N-dev for the clang found, or nothing
  local version
  version=$(clang_version)
  [ -n "$version" ] && echo "libclang-rt-$version-dev"
  return 0
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
runtime=$(runtime_package)
[ -n "$runtime" ] && ! installed "$runtime" && missing+=("$runtime")

if ((${#missing[@]})); then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
      echo "setup.sh: missing packages (${missing[*]}); run this as root or install sudo" >&2
      exit 1
    }
    as_root=(sudo)
  fi
  apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o Dpkg::Use-Pty=0 "$@"; }
  apt_get update -qq
  if [ -z "$runtime" ]; then
    runtime=$(runtime_package)
    [ -n "$runtime" ] || { echo "setup.sh: $release has no package clang-N that clang depends on" >&2; exit 1; }
    missing+=("$runtime")
  fi
  # Every name must have a version to install here; a missing one is named
  # on one line rather than left to an apt error among the rest.
  absent=()
  wanted=()
  for p in "${missing[@]}"; do
    candidate=$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    case $candidate in
      "" | "(none)")
        if [[ $optional == *" $p "* ]]; then
          echo "setup.sh: $release has no package named $p; the tests that need it are skipped"
        else
          absent+=("$p")
        fi
        ;;
      *) wanted+=("$p") ;;
    esac
  done
  missing=("${wanted[@]}")
  for p in "${absent[@]}"; do
    echo "setup.sh: $release has no package named $p, which the build or the tests need" >&2
  done
  ((${#absent[@]} == 0)) || exit 1
  echo "Installing: ${missing[*]}"
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "$mode" = --packages-only ] && exit 0

build() { # build DIR [cmake args...]
  local dir=$1; shift
  if [ ! -f "$root/$dir/build.ninja" ]; then
    cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  fi
  cmake --build "$root/$dir" -- -j"$(nproc)"
}

build build
if [ "$mode" = --with-sanitizers ]; then
  build build-asan -DTOVRIK_SANITIZE=ON
fi
