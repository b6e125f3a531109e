#!/usr/bin/env bash
# Builds the Debian package from the install rules: build/tovrik_VERSION_ARCH.deb,
# VERSION as scripts/version.sh tells it. Sets up and builds first
# (scripts/setup.sh), so it works on a fresh machine.
#
# The same commit gives the same bytes, in any folder, at any time, under any
# umask: the sources' time (SOURCE_DATE_EPOCH, the last commit's) dates every
# file and archive member, the compiler leaves the folders' paths out
# (-ffile-prefix-map, in CMakeLists.txt), owners are root's, and the archives'
# members are sorted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
SOURCE_DATE_EPOCH=$("$root/scripts/version.sh" --epoch)
export SOURCE_DATE_EPOCH
# The package's files come out with their install modes whatever the umask.
umask 022
"$root/scripts/setup.sh" --packages-only
# Configured again where it was before, so that the version follows the
# commit.
if [ -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" >/dev/null
else
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# What the package holds; the tests are not needed for it.
cmake --build "$root/build" --target tovrik tovrik-idle tovrik-render tovrik_install_data -- -j"$(nproc)" >/dev/null
cd "$root/build"
rm -f "$root"/build/tovrik_*.deb
cpack -G DEB -B "$root/build" >/dev/null
# CPack leaves its working folder next to the package.
rm -rf "$root/build/_CPack_Packages"
deb=$(ls "$root"/build/tovrik_*.deb)

# CPack counts the Installed-Size with the folders' sizes on the file system
# it built on. The count here is the one dpkg-gencontrol makes, from the
# files alone: a KiB or part of one per file, one per folder and link. The
# package is then built again by dpkg-deb, with root as every owner.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -R "$deb" "$tree/p"
size=$(cd "$tree/p" && find . -path ./DEBIAN -prune -o ! -path . -printf '%y %s\n' |
  awk '$1 == "f" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib + 0 }')
sed -i "s/^Installed-Size: .*/Installed-Size: $size/" "$tree/p/DEBIAN/control"
dpkg-deb --root-owner-group -Zxz -b "$tree/p" "$deb" >/dev/null
echo "$deb"
