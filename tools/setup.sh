#!/usr/bin/env bash
# Installs, with apt-get, what a fresh Debian machine needs to build, test and
# run the game. Does nothing when everything is present.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libogg-dev libvorbis-dev libfftw3-dev libenet-dev libsdl2-dev libfaudio-dev libbullet-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core fonts-droid-fallback
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libjpeg62-turbo-dev
  libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri glslang-tools
  clang libclang-rt-14-dev
  # The program's run on a virtual X display: the server, its input tool, its screenshots.
  xvfb xdotool x11-apps
  # Its session bus, as a desktop session gives the programs it starts.
  dbus-daemon
  # The loopback of the network namespace each run of meeting copies has (tools/own_network.sh).
  iproute2
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
