#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its tests and its tools need, when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  qt6-charts-dev libqt6opengl6-dev
  libsndfile1-dev libpulse-dev libglib2.0-dev
  fonts-ipafont-gothic fonts-noto-cjk fonts-noto-color-emoji
  libbenchmark-dev
  pulseaudio pulseaudio-utils sox espeak-ng
  xvfb xauth desktop-file-utils appstream libglib2.0-bin
  poppler-utils
)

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
