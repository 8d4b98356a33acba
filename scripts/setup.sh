#!/usr/bin/env bash
# Installs every build and test dependency of Tarvik from Debian's packages.
# Does nothing when they are all present. Needs root (or sudo) to install.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang clang-format libclang-rt-14-dev lld pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev libegl-dev libxkbcommon-dev
    libcli11-dev nlohmann-json3-dev
    libexpat1 libexpat1-dev libzip4 libzip-dev libdeflate0 libdeflate-dev libdivsufsort-dev libssl3 libssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-apps imagemagick fonts-liberation fonts-dejavu-core
    hyperfine time rhash
    bash-completion groff-base appstream desktop-file-utils dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
