#!/usr/bin/env bash
# Builds d88cut and d88info with their tests and runs every test.
# First it installs the Debian packages the tests need and this machine
# lacks: through apt-get when run as root; otherwise it stops at once and
# prints the apt-get line to run.
#   scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libarchive-dev zlib1g-dev nettle-dev libexpat1-dev libgtest-dev nlohmann-json3-dev libdsk4-dev)

. scripts/debian_packages.sh
install_missing "${packages[@]}"

cmake --workflow --preset test
