#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing:
#   bash tools/deps.sh        what building and running the program need
#   bash tools/deps.sh test   that, and what the tests, benchmarks, fuzzing and packaging need
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev libqt6svg6
  qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
  libsndfile1-dev libpulse-dev libglib2.0-dev
  fonts-ipafont-gothic fonts-noto-cjk fonts-noto-color-emoji
)
test_packages=(
  clang libclang-rt-14-dev libbenchmark-dev
  pulseaudio pulseaudio-utils sox espeak-ng
  xvfb xauth xdotool openbox imagemagick desktop-file-utils appstream libglib2.0-bin
  dpkg-dev lintian man-db poppler-utils clang-format-14 strace dbus-x11
)

packages=("${run_packages[@]}")
case ${1:-run} in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
