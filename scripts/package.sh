#!/usr/bin/env bash
# Builds the Debian package from the install rules: build/tovrik_VERSION_ARCH.deb.
# Sets up and builds first (scripts/setup.sh), so it works on a fresh machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root/build"
# The package's files come out with their install modes whatever the umask.
umask 022
cpack -G DEB -B "$root/build" >/dev/null
# CPack leaves its working folder next to the package.
rm -rf "$root/build/_CPack_Packages"
ls "$root"/build/tovrik_*.deb
