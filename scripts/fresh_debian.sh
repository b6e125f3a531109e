#!/usr/bin/env bash
# Runs a command on a copy of this source folder inside a fresh Debian root of
# the given release, as a new machine would meet it: the root is made with
# mmdebstrap (the minimal base) from the same Debian mirror as this machine's,
# then scripts/setup.sh installs into it what the build and the tests need.
#
#   scripts/fresh_debian.sh [OPTIONS] RELEASE [COMMAND [ARGUMENT...]]
#
#   RELEASE       a Debian code name: trixie (Debian 13), bookworm (Debian 12), ...
#   COMMAND       run in the copy's folder; default: scripts/test.sh --without-sanitizers
#   --with PATH   hand a file or folder in: it is copied to /input/ in the root (repeatable)
#   --out DIR     copy the build's packages and test results out to DIR afterwards
#   --rebuild     make the root afresh even though one with the same key exists
#
# The root is kept under $TOVRIK_ROOTS (default /var/cache/tovrik-roots), named
# for the release and a hash of the release, the mirror, scripts/packages.list
# and scripts/setup.sh, and reused while these stay the same; a run never
# changes it, since the command sees it through an overlay whose changes are
# thrown away. Each run has its own mount, PID, IPC, UTS and network namespaces
# (only a loopback interface: the tests need nothing from outside, as everything
# is installed) with its own /proc, /dev, /dev/pts, /dev/shm, /run and /tmp;
# when the command ends, every process it left is killed with the namespace,
# and nothing stays mounted. The command's environment is a clean one, plus CI
# and the TOVRIK_* variables of the caller. Needs root (or sudo).
#
# The whole script is read before any of it runs (it is all in functions), so
# that editing it while a run goes on cannot change that run.
set -euo pipefail
umask 022
root=$(cd "$(dirname "$0")/.." && pwd)
self=$root/scripts/fresh_debian.sh
roots=${TOVRIK_ROOTS:-/var/cache/tovrik-roots}
# Changed whenever the way a root is made changes, so older roots are not reused.
layout=1
# Where the copy of the source lies inside the root (see the run below).
copy="/root/private copy/tovrik"

# ---- inside the namespaces: mounts, then the command in the root -----------------
# inside ROOT_DIR LOWER(or -) NETWORK(host|none) OUT(or -) -- COMMAND...
inside() {
  local m=$1 lower=$2 network=$3 out=$4 node status
  shift 5
  mount --make-rprivate /
  if [ "$lower" != - ]; then
    mount -t overlay overlay -o "lowerdir=$lower,upperdir=$m.upper,workdir=$m.work" "$m"
  fi
  mount -t proc -o nosuid,nodev,noexec proc "$m/proc"
  mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$m/sys"
  mount -t tmpfs -o mode=755,nosuid tmpfs "$m/dev"
  for node in null zero full random urandom tty; do
    touch "$m/dev/$node"
    mount --bind "/dev/$node" "$m/dev/$node"
  done
  mkdir -m 755 "$m/dev/pts"
  mkdir -m 1777 "$m/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$m/dev/pts"
  ln -s pts/ptmx "$m/dev/ptmx"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$m/dev/shm"
  ln -s /proc/self/fd "$m/dev/fd"
  ln -s /proc/self/fd/0 "$m/dev/stdin"
  ln -s /proc/self/fd/1 "$m/dev/stdout"
  ln -s /proc/self/fd/2 "$m/dev/stderr"
  mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$m/run"
  mkdir -m 1777 "$m/run/lock"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$m/tmp"
  if [ "$network" = host ]; then
    cp /etc/resolv.conf "$m/etc/resolv.conf"
  else
    ip link set lo up
  fi
  hostname "fresh-debian"
  status=0
  chroot "$m" "$@" </dev/null || status=$?
  if [ "$out" != - ]; then
    mkdir -p "$out"
    cp "$m$copy"/build/tovrik_*.deb "$m$copy"/build/ctest-results.xml "$out"/ 2>/dev/null || true
  fi
  return $status
}

usage() { sed -n '/^#   scripts/,/^#   --rebuild/p' "$self" | sed 's/^#//' >&2; exit 2; }

main() {
  [ "${1:-}" = --inside ] && { shift; inside "$@"; return; }
  local arguments=("$@")
  with=() out=- rebuild=0
  while [ $# -gt 0 ]; do
    case $1 in
      --with) with+=("$(realpath "$2")"); shift 2 ;;
      --out) out=$(realpath -m "$2"); shift 2 ;;
      --rebuild) rebuild=1; shift ;;
      -*) usage ;;
      *) break ;;
    esac
  done
  [ $# -ge 1 ] || usage
  release=$1
  shift
  [ $# -ge 1 ] || set -- scripts/test.sh --without-sanitizers
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "fresh_debian.sh: needs root (or sudo)" >&2; return 1; }
    exec sudo --preserve-env=CI,TOVRIK_ROOTS "$self" "${arguments[@]}"
  fi

  # This machine's tools: mmdebstrap makes the root, ip brings up its loopback.
  need=()
  command -v mmdebstrap >/dev/null || need+=(mmdebstrap)
  command -v ip >/dev/null || need+=(iproute2)
  command -v unshare >/dev/null || need+=(util-linux)
  if ((${#need[@]})); then
    echo "Installing on this machine: ${need[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  fi

  # The Debian mirrors this machine's apt uses (one for the archive, one for
  # security updates), from its sources in either format; Debian's own
  # addresses where it names none.
  mirror_of() { # mirror_of SUITE_SUFFIX: the URI of the first source with a suite ending so
    local suffix=$1
    {
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk -v s="$suffix" '$1 == "deb" { u = ""; for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { if (u == "") u = $i; else { if ((s == "" && $i !~ /-/) || (s != "" && $i ~ s "$")) print u; break } } }'
      cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk -v s="$suffix" 'BEGIN { RS = ""; FS = "\n" }
          { uri = ""; suites = ""; types = ""
            for (i = 1; i <= NF; i++) {
              if ($i ~ /^URIs:/) { uri = $i; sub(/^URIs:[ \t]*/, "", uri); sub(/[ \t].*/, "", uri) }
              if ($i ~ /^Suites:/) { suites = $i; sub(/^Suites:[ \t]*/, "", suites) }
              if ($i ~ /^Types:/) types = $i
            }
            if (types !~ /[ \t]deb([ \t]|$)/) next
            n = split(suites, list, /[ \t]+/)
            for (j = 1; j <= n; j++)
              if ((s == "" && list[j] !~ /-/) || (s != "" && list[j] ~ s "$")) { print uri; next } }'
    } | grep -E '(debian|debian-security)/?$' | head -n 1
  }
  archive=$(mirror_of "")
  security=$(mirror_of "-security")
  archive=${archive:-http://deb.debian.org/debian}
  security=${security:-http://deb.debian.org/debian-security}
  sources=("deb ${archive%/} $release main" "deb ${archive%/} $release-updates main"
    "deb ${security%/} $release-security main")

  key=$( {
    printf '%s\n' "layout $layout" "$release" "${sources[@]}"
    cat "$root/scripts/packages.list" "$root/scripts/setup.sh"
  } | sha256sum | cut -c1-16)
  base=$roots/$release-$key
  mkdir -p "$roots"

  # in_namespaces DIR LOWER NETWORK OUT COMMAND...: DIR's mounts and COMMAND inside.
  in_namespaces() {
    local network=$3 net=()
    [ "$network" = host ] || net=(--net)
    unshare --mount --pid --ipc --uts "${net[@]}" --fork --kill-child -- \
      bash "$self" --inside "$1" "$2" "$network" "$4" -- "${@:5}"
  }

  # ---- the root: made once per key, under a lock ---------------------------------
  # $base.lock: held exclusively while the root is made or removed, shared by runs.
  clean_env=(/usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}")
  exec 8>"$base.lock"
  flock -s 8
  if [ $rebuild -eq 1 ] || [ ! -f "$base.ready" ]; then
    flock -u 8
    flock 8
  fi
  if [ $rebuild -eq 1 ] || [ ! -f "$base.ready" ]; then
    rm -rf "$base" "$base.ready"
    new=$roots/.new-$release-$key
    rm -rf "$new"
    echo "=== making a fresh Debian $release root: mmdebstrap, then scripts/setup.sh --packages-only ==="
    started=$SECONDS
    log=$base.log
    made() {
      mmdebstrap --variant=minbase --mode=root --format=directory "$release" "$new" "${sources[@]}" &&
        mkdir -m 755 -p "$new/src/tovrik/scripts" &&
        cp "$root/scripts/setup.sh" "$root/scripts/packages.list" "$new/src/tovrik/scripts/" &&
        in_namespaces "$new" - host - "${clean_env[@]}" \
          /bin/sh -c 'cd /src/tovrik && scripts/setup.sh --packages-only && apt-get clean'
    }
    made >"$log" 2>&1 || { tail -n 30 "$log"; echo "FAILED: making the $release root (all of it in $log)"; return 1; }
    rm -rf "$new/src"
    rm -f "$new/etc/resolv.conf"
    mv "$new" "$base"
    touch "$base.ready"
    echo "=== root made in $((SECONDS - started)) s: $base ==="
  fi
  touch "$base.ready"
  flock -s 8

  # Other roots of this release that nobody has used for a week go, unless in use.
  for old in "$roots/$release"-*.ready; do
    [ -e "$old" ] && [ "$old" != "$base.ready" ] || continue
    [ -n "$(find "$old" -mtime +7)" ] || continue
    (flock -n 9 && rm -rf "${old%.ready}" "$old") 9>"${old%.ready}.lock" || true
  done

  # ---- a run: an overlay on the root, this source copied in ----------------------
  # The copy lies where a user's clone would: in a folder of root's home that
  # nobody else may enter, under a name with a space, so that a test that
  # needs to enter the checkout as another user fails here as it would there.
  work=$(mktemp -d /var/tmp/tovrik-fresh-$release.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  m=$work/root
  mkdir "$m" "$m.upper" "$m.work"
  # The copy: the files git tracks and any others it does not ignore, or, outside
  # a git checkout, everything but the build folders.
  mkdir -m 700 -p "$m.upper/root" "$m.upper${copy%/*}"
  mkdir -m 755 -p "$m.upper$copy" "$m.upper/input"
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      tar --null -T - -cf -) | tar -xf - -C "$m.upper$copy"
  else
    tar -C "$root" --exclude='./build' --exclude='./build-*' -cf - . | tar -xf - -C "$m.upper$copy"
  fi
  # The copy has no history: the version and time its build gets go with it,
  # as they would with a source archive.
  "$root/scripts/version.sh" --record >"$m.upper$copy/source-version"
  for f in "${with[@]}"; do
    cp -r "$f" "$m.upper/input/"
  done
  chmod -R a+rX "$m.upper/input"
  pass=()
  while IFS= read -r name; do
    pass+=("$name=${!name}")
  done < <(compgen -e | grep -E '^(CI|TOVRIK_[A-Z0-9_]*)$' | grep -vx TOVRIK_ROOTS)
  echo "=== Debian $release (fresh root $base): $* ==="
  status=0
  in_namespaces "$m" "$base" none "$out" "${clean_env[@]}" "${pass[@]}" \
    /bin/sh -c 'cd "$0" && exec "$@"' "$copy" "$@" || status=$?
  return $status
}

main "$@"
exit
