#!/usr/bin/env bash
# Installs the Debian packages that building needs when they are missing, then builds the
# Debian package from this CMake project: the system layout under /usr, Debian's hardening
# flags, stripped. Prints the package's path.
#   [JOBS=N] bash tools/package.sh [build folder]
# The build folder is absolute or relative to the current folder; without one it is
# build-package in the repository. JOBS is the number of build jobs (default: one per processor).
set -euo pipefail
build=${1:-$(dirname "$0")/../build-package}
mkdir -p "$build"
build=$(cd "$build" && pwd)
cd "$(dirname "$0")/.."
source tools/jobs.sh
# What building needs first, told on standard error.
bash tools/deps.sh >&2

log="$build/package.log"
# Standard output carries only the package's path; a failing step shows its own output.
quiet_failed() {
  cat "$log" >&2
  exit 1
}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DSANSU_INSTALL_LAYOUT=system -DSANSU_BUILD_TESTS=OFF -DSANSU_BUILD_BENCH=OFF \
  -DSANSU_WERROR="${SANSU_WERROR:-OFF}" \
  -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >"$log" 2>&1 || quiet_failed
cmake --build "$build" -j "$jobs" >"$log" 2>&1 || quiet_failed
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >"$log" 2>&1) || quiet_failed
ls "$build"/*.deb
