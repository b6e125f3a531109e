#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: its file list
# and that of `cmake --install`, its control fields, lintian, the validators of
# the menu entry, the AppStream metadata and the manual pages, the saver host's
# entry, MATE's theme entry and the link it runs, the icons, that installing
# turns nothing on (no maintainer scripts, nothing under /etc), and the programs
# unpacked with dpkg -x: --help and --version without a display, and the menu
# entry's Exec line opening the dialog. Where TOVRIK_INSTALL_CHECK asks (in a
# throw-away root only), packages are also installed into the system with apt,
# run and removed: see below.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/lib.sh"

"$root/scripts/package.sh" >/dev/null || { echo "FAILED: scripts/package.sh"; exit 1; }
deb=$(ls "$root"/build/tovrik_*.deb)
echo "package: $deb"

work=$(mktemp -d)
trap 'rm -rf "$work"; e2e_cleanup' EXIT
# A signal ends the check through the clean-up too (bash skips the EXIT trap
# when a signal it does not catch ends it).
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
unpacked=$work/root
dpkg-deb -x "$deb" "$unpacked"

# The version: the one scripts/version.sh gives this tree, in the file name,
# the control file, the changelog's top entry and the AppStream metadata.
version=$("$root/scripts/version.sh")
echo "version: $version"
check "the package has the tree's version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
check "the changelog's top entry is this version" \
  test "$(zcat "$unpacked/usr/share/doc/tovrik/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version"
versions_of() { dpkg-parsechangelog -l "$1" --all --format rfc822 | sed -n 's/^Version: //p'; }
released_in_changelog() { # the shipped changelog: this version, if unreleased, then each released one
  zcat "$unpacked/usr/share/doc/tovrik/changelog.gz" >"$work/changelog"
  diff <(versions_of "$work/changelog" | grep -vxF "$version") <(versions_of "$root/data/changelog")
}
check "the changelog has each released version" released_in_changelog
check "the AppStream metadata's newest release is this version" test "$(xmllint --xpath \
  'string(/component/releases/release[1]/@version)' "$unpacked/usr/share/metainfo/org.tovriki.tovrik.metainfo.xml")" = "$version"

# Reproducible: the same sources built again elsewhere, in a folder with a
# space in its path that only root may enter, under another umask and later,
# give the same bytes. The copy has no history, as a source archive has none:
# its version and time come with it in source-version.
same_package_elsewhere() {
  local other copy again status=0
  other=$(mktemp -d "/tmp/tovrik another build XXXXXX")
  copy="$other/the sources"
  # The files git tracks and the others it does not ignore, or, outside a git
  # checkout, everything but the build folders.
  (umask 077 && mkdir "$copy" && cd "$root" &&
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
      git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -
    else
      tar --exclude='./build' --exclude='./build-*' -cf - .
    fi | tar --no-same-permissions -xf - -C "$copy")
  "$root/scripts/version.sh" --record >"$copy/source-version"
  if ! (umask 077 && cd "$copy" && scripts/package.sh >"$other/package.log" 2>&1); then
    echo "  the second build failed:"; tail -n 20 "$other/package.log" | sed 's/^/    | /'
    rm -rf "$other"; return 1
  fi
  again=$(ls "$copy"/build/tovrik_*.deb)
  echo "  first:  $(sha256sum "$deb" | cut -d' ' -f1)  $deb"
  echo "  second: $(sha256sum "$again" | cut -d' ' -f1)  $again"
  if ! cmp -s "$deb" "$again"; then
    status=1
    echo "  the two packages differ; what differs:"
    diff <(ar tv "$deb" | awk '{print $1, $2, $3, $NF}') <(ar tv "$again" | awk '{print $1, $2, $3, $NF}') |
      sed 's/^/    members: /'
    mkdir "$other/a" "$other/b"
    dpkg-deb -R "$deb" "$other/a" && dpkg-deb -R "$again" "$other/b"
    diff -rq "$other/a" "$other/b" | sed "s|$other/[ab]/||g; s/^/    /"
    diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") | sed 's/^/    listing: /'
  fi
  rm -rf "$other"
  return $status
}
check "a second build elsewhere gives the same bytes" same_package_elsewhere

expected_files() {
  cat <<'LIST'
usr/bin/tovrik
usr/bin/tovrik-idle
usr/bin/tovrik-render
usr/libexec/xscreensaver/tovrik
usr/share/applications/screensavers/tovrik.desktop
usr/share/applications/tovrik.desktop
usr/share/doc/tovrik/changelog.gz
usr/share/doc/tovrik/copyright
usr/share/icons/hicolor/256x256/apps/tovrik.png
usr/share/icons/hicolor/48x48/apps/tovrik.png
usr/share/icons/hicolor/scalable/apps/tovrik.svg
usr/share/man/man1/tovrik-idle.1.gz
usr/share/man/man1/tovrik-render.1.gz
usr/share/man/man1/tovrik.1.gz
usr/share/metainfo/org.tovriki.tovrik.metainfo.xml
usr/share/xscreensaver/config/tovrik.xml
LIST
}
files_under() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

check "the package holds exactly the expected files" \
  diff <(expected_files | LC_ALL=C sort) <(files_under "$unpacked")
check "cmake --install gives the same files" bash -c '
  cmake --install "$1/build" --prefix "$2/usr" >/dev/null && diff <(cd "$3" && find . | sort) <(cd "$2" && find . | sort)
' _ "$root" "$work/installed" "$unpacked"

# Installing the package turns tovrik-idle on for nobody: no script runs at
# installation, and no autostart entry comes with it, for all users
# (/etc/xdg/autostart) or anywhere else.
no_maintainer_scripts() {
  ! dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -xE 'preinst|postinst|prerm|postrm|config|triggers'
}
check "the package has no maintainer scripts" no_maintainer_scripts
check "it installs nothing under /etc" test ! -e "$unpacked/etc"
check "it holds no autostart entry" bash -c '! (cd "$1" && find . -path "*autostart*" | grep .)' _ "$unpacked"

wrong_modes() { # programs not 0755, other files not 0644, folders not 0755
  (cd "$unpacked" && find ./usr/bin -type f ! -perm 0755 &&
     find . -type f ! -path './usr/bin/*' ! -perm 0644 && find . -type d ! -perm 0755)
}
check "files and folders have the usual modes" bash -c '[ -z "$1" ] || { echo "$1"; false; }' _ "$(wrong_modes)"
check "the programs are stripped" bash -c \
  'file "$1"/usr/bin/* | grep -c ", stripped" | grep -qx 3' _ "$unpacked"

field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
depends=$(field Depends)
check "it depends on the dialog's font" grep -q 'fonts-dejavu-core' <<<"$depends"
check "it depends on the toolkit's Wayland platform" grep -q 'qt6-wayland' <<<"$depends"
# Each library the programs name (DT_NEEDED) comes from a package that the
# package depends on, by the name this release gives that package.
library_packages() { # the packages that hold the libraries the programs need here
  local program soname path real candidate
  for program in "$unpacked"/usr/bin/*; do
    for soname in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
      path=$(ldd "$program" | awk -v n="$soname" '$1 == n && $2 == "=>" { print $3 }')
      [ -n "$path" ] || { echo "?$soname"; continue; }
      real=$(readlink -f "$path")
      # dpkg knows a file by the path its package gives, with or without /usr.
      for candidate in "$path" "$real" "${real#/usr}" "$(dirname "$path")/$(basename "$real")"; do
        dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1 | grep . && break
      done || echo "?$soname"
    done
  done | sort -u
}
depends_on_each() { # every package holding a needed library is a dependency
  local pkg status=0 names
  names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g')
  for pkg in $(library_packages); do
    case $pkg in
      \?*) echo "  no package holds ${pkg#\?}"; status=1 ;;
      *) grep -qxF "$pkg" <<<"$names" || { echo "  $pkg is not among: $depends"; status=1; } ;;
    esac
  done
  return $status
}
check "its library dependencies come from the programs" depends_on_each
check "section and priority are set" test "$(field Section)/$(field Priority)" = x11/optional
check "the file name carries version and architecture" \
  test "$(basename "$deb")" = "tovrik_${version}_$(field Architecture).deb"

lintian_out=$(lintian --pedantic --color never "$deb" 2>&1 | grep -v 'running with root privileges')
[ -n "$lintian_out" ] && echo "lintian:" && sed 's/^/  /' <<<"$lintian_out"
check "lintian --pedantic reports nothing" test -z "$lintian_out"

share=$unpacked/usr/share
quiet() { # quiet COMMAND...: succeeds and prints nothing at all
  local out
  out=$("$@" 2>&1) || { echo "  status $? from $*"; echo "$out"; return 1; }
  [ -z "$out" ] || { echo "$out"; return 1; }
}
check "desktop-file-validate passes the menu entry" quiet desktop-file-validate "$share/applications/tovrik.desktop"
check "appstreamcli validates the metadata" \
  appstreamcli validate --no-net --pedantic "$share/metainfo/org.tovriki.tovrik.metainfo.xml"
for page in tovrik tovrik-render tovrik-idle; do
  gz=$share/man/man1/$page.1.gz
  check "$page.1: groff -ww -man -z says nothing" quiet bash -c 'zcat "$1" | groff -ww -man -z' _ "$gz"
  check "$page.1: man --warnings says nothing" \
    quiet bash -c 'LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" >/dev/null' _ "$gz"
done

saver_entry() { xmllint --xpath "$1" "$share/xscreensaver/config/tovrik.xml" 2>/dev/null; }
check "the saver host's entry is well-formed" xmllint --noout "$share/xscreensaver/config/tovrik.xml"
check "it names the saver tovrik, labelled Товрики" test \
  "$(saver_entry 'string(/screensaver/@name)')/$(saver_entry 'string(/screensaver/@_label)')" = "tovrik/Товрики"
check "the host runs it as 'tovrik /s'" test \
  "$(saver_entry 'string(/screensaver/@name)') $(saver_entry 'string(/screensaver/command/@arg)')" = "tovrik /s"
check "it has a description" test -n "$(saver_entry 'normalize-space(/screensaver/_description)')"

# MATE's screen saver takes a theme from its menu category, by the entry's id
# (screensavers-tovrik for this path), and runs its Exec program only from one
# of its engine folders, such as /usr/libexec/xscreensaver.
theme=$share/applications/screensavers/tovrik.desktop
theme_value() { # theme_value KEY: the key's value in the [Desktop Entry] group
  awk -F= -v k="$1" '/^\[/ { g = ($0 == "[Desktop Entry]"); next } g && $1 == k { print substr($0, length(k) + 2); exit }' "$theme"
}
# A hint (no main category, which a reserved category has none of) is no fault.
only_hints() { # only_hints COMMAND...: succeeds and prints nothing but hints
  local out
  out=$("$@" 2>&1) || { echo "  status $? from $*"; echo "$out"; return 1; }
  ! grep -v ': hint: ' <<<"$out" | grep . || return 1
}
check "desktop-file-validate passes the theme entry" only_hints desktop-file-validate "$theme"
check "the theme is named Товрики" test "$(theme_value Name)" = Товрики
check "it is in the category Screensaver, shown in MATE only" \
  test "$(theme_value Categories)|$(theme_value OnlyShowIn)" = "Screensaver;|MATE;"
check "it runs /usr/libexec/xscreensaver/tovrik /s" test "$(theme_value Exec)" = "/usr/libexec/xscreensaver/tovrik /s"
try_exec_ok() { # a TryExec, if any, names a file of the package
  local try
  try=$(theme_value TryExec)
  [ -z "$try" ] || [ -e "$unpacked$try" ] || { echo "  TryExec names $try, which the package lacks"; return 1; }
}
check "its TryExec, if any, names an installed file" try_exec_ok
link=$unpacked/usr/libexec/xscreensaver/tovrik
check "the engine folder's tovrik is a relative link" bash -c '[ -L "$1" ] && [[ $(readlink "$1") != /* ]]' _ "$link"
check "it leads to the installed saver" test "$(readlink -f "$link")" = "$(readlink -f "$unpacked/usr/bin/tovrik")"

for size in 48 256; do
  check "the ${size}-pixel icon is ${size}x${size}" test \
    "$(identify -format '%wx%h' "$share/icons/hicolor/${size}x${size}/apps/tovrik.png")" = "${size}x${size}"
done

# The unpacked programs take the system's Qt libraries. Each run of them has a
# generous minute, so that one that hangs fails instead of stopping the check.
bounded() { timeout --kill-after=10 60 "$@"; }
nothing_written() { [ -z "$(ls -A "$XDG_CONFIG_HOME")" ]; }
fresh_config
help=$(bounded env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/tovrik" --help)
check "tovrik --help runs from the unpacked package without a display" test $? -eq 0
check "it prints the usage" grep -q '^Usage: tovrik' <<<"$help"
check "tovrik --version prints the package's version" \
  test "$(bounded env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/tovrik" --version)" = "tovrik $version"
check "neither writes a settings file" nothing_written
check "tovrik-render --help runs from there" \
  bash -c 'timeout --kill-after=10 60 "$1" --help | grep -q "^Usage: tovrik-render"' _ "$unpacked/usr/bin/tovrik-render"
check "tovrik-idle --help runs from there" \
  bash -c 'timeout --kill-after=10 60 env -u DISPLAY -u WAYLAND_DISPLAY "$1" --help | grep -q "^Usage: tovrik-idle"' _ "$unpacked/usr/bin/tovrik-idle"
# Each option that tovrik-idle --help lists (in its usage lines and its list
# of options, not in the examples of other programs' commands) is described in
# its manual page.
idle_options=$(bounded env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/tovrik-idle" --help |
  grep -E -- '^(Usage: |       tovrik-idle |  -)' | grep -oE -- '(^|[ ,[])--?[a-z]+' | sed 's/^[][ ,]*//' | sort -u)
idle_page_options=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$share/man/man1/tovrik-idle.1.gz" 2>/dev/null |
  awk '/^[A-Z]/ { section = $0 } section == "OPTIONS"')
check "tovrik-idle --help lists its options" test "$(wc -w <<<"$idle_options")" -ge 5
for option in $idle_options; do
  check "tovrik-idle.1 describes $option under OPTIONS" grep -qE -- "(^|[ ,])$option([ ,=]|\$)" <<<"$idle_page_options"
done
check "tovrik-idle --version prints the package's version" \
  test "$(bounded env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/tovrik-idle" --version)" = "tovrik-idle $version"
check "none of them writes a file for the user (no autostart entry)" nothing_written
rm -rf "$XDG_CONFIG_HOME"

# The menu entry's Exec line under Xvfb, with the unpacked program.
echo "--- menu entry under Xvfb"
check "the unpacked menu entry opens the dialog" \
  bash "$root/tests/e2e/test_desktop_entry.sh" "$unpacked/usr/bin/tovrik" "" "$unpacked/usr"

# Installed into this system, only where asked (in a root made for the tests,
# which is thrown away): TOVRIK_INSTALL_CHECK lists the packages, "built" for
# this one and paths of others, such as the one built on the previous release.
# Each installs with apt from what this release has, runs, and goes again.
saver_draws() { # tovrik /s, as installed, lights the screen of a fresh Xvfb
  local pid status=0
  start_xvfb || return 1
  fresh_config
  /usr/bin/tovrik /s 2>"$work/saver.log" &
  pid=$!
  lit_in_time 60 root_shot 1024x768+0+0 || { sed 's/^/    | /' "$work/saver.log"; status=1; }
  end_process "$pid"
  stop_xvfb
  rm -rf "$XDG_CONFIG_HOME"
  return $status
}
root_shot() { import -window root "$1"; }
apt_get() { # apt_get ARGUMENTS...: apt-get, its output shown only when it fails
  local out
  out=$(DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" 2>&1) || { tail -n 20 <<<"$out" | sed 's/^/    | /'; return 1; }
}
installed_status() { dpkg-query -W -f='${Status}' tovrik 2>/dev/null; }
# The package as users upgrade: an older one first (this build under a lower
# version), then this one over it with apt; then removed and purged, leaving
# none of its files.
older_package() { # older_package OUT: this package as version VERSION~older
  local tree=$work/older
  rm -rf "$tree" && dpkg-deb -R "$deb" "$tree" &&
    sed -i "s/^Version: .*/Version: $version~older/" "$tree/DEBIAN/control" &&
    dpkg-deb --root-owner-group -b "$tree" "$1" >/dev/null
}
installed_version() { dpkg-query -W -f='${Version}' tovrik 2>/dev/null; }
apt_cli() { # apt_cli ARGUMENTS...: apt as users type it, its output shown only when it fails
  local out
  out=$(DEBIAN_FRONTEND=noninteractive apt -y -q "$@" 2>&1) || { tail -n 20 <<<"$out" | sed 's/^/    | /'; return 1; }
}
none_left() { # none_left LIST: no file of the list (a package's, as dpkg listed it) is left
  local path left=0
  while IFS= read -r path; do
    [ -f "$path" ] || [ -L "$path" ] || continue
    echo "    left: $path"; left=1
  done <"$1"
  return $left
}
if [ -n "${TOVRIK_INSTALL_CHECK:-}" ]; then
  echo "--- upgrade from an older version, then remove and purge"
  check "dpkg orders the older version first" dpkg --compare-versions "$version~older" lt "$version"
  check "the older package is made" older_package "$work/tovrik_older.deb"
  check "apt installs the older one" apt_cli install --no-install-recommends "$work/tovrik_older.deb"
  check "it is installed" test "$(installed_version)" = "$version~older"
  check "apt installs this one over it" apt_cli install --no-install-recommends "$deb"
  check "this version is installed" test "$(installed_version)" = "$version"
  check "tovrik runs and says this version" \
    test "$(bounded env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/tovrik --version)" = "tovrik $version"
  check "tovrik-idle runs and says this version" \
    test "$(bounded env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/tovrik-idle --version)" = "tovrik-idle $version"
  dpkg -L tovrik >"$work/files"
  removed() { apt_cli remove tovrik && none_left "$work/files"; }
  purged() { apt_cli purge tovrik && ! dpkg-query -W tovrik >/dev/null 2>&1 && none_left "$work/files"; }
  check "apt remove leaves none of its files" removed
  check "apt installs it again" apt_cli install --no-install-recommends "$deb"
  check "apt purge leaves no trace of it" purged
fi
for package in ${TOVRIK_INSTALL_CHECK:-}; do
  [ "$package" = built ] && package=$deb
  package=$(realpath "$package")
  echo "--- installed: $package"
  installed_version=$(dpkg-deb -f "$package" Version)
  check "apt installs it, with what this release has" apt_get install --no-install-recommends "$package"
  check "dpkg lists it as installed" test "$(installed_status)" = "install ok installed"
  check "tovrik --version prints its version" \
    test "$(bounded env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/tovrik --version)" = "tovrik $installed_version"
  check "tovrik-idle --version prints its version" \
    test "$(bounded env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/tovrik-idle --version)" = "tovrik-idle $installed_version"
  check "tovrik /s draws on Xvfb" saver_draws
  check "its menu entry opens the dialog" bash "$root/tests/e2e/test_desktop_entry.sh" /usr/bin/tovrik "" /usr
  check "apt removes it again" apt_get purge tovrik
  check "and none of its files stays" test ! -e /usr/bin/tovrik -a ! -e /usr/share/applications/tovrik.desktop
done
finish
