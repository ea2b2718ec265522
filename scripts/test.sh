#!/usr/bin/env bash
# Builds d88cut and d88info with their tests and runs every test.
# First it installs the Debian packages the tests need and this machine
# lacks: through apt-get when run as root; otherwise it stops at once and
# prints the apt-get line to run.
#   scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ libarchive-dev libgtest-dev nlohmann-json3-dev)

missing=()
if command -v dpkg-query >/dev/null; then
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "scripts/test.sh: the tests need packages this machine lacks; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake --workflow --preset test
