#!/usr/bin/env bash
# The hostile-image benchmark: builds with optimisation, writes the images
# that cost the programs most for their size, and times d88cut (mode 1:
# every disk) and d88info (plain, --sectors, --json --sectors) on each, and
# on two devices without end. A benchmark, not a test: it reports, it does
# not judge. Each run is cut off after LIMIT seconds (default 120).
#   bench/hostile.sh [LIMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
limit=${1:-120}
build=$(pwd)/build/release
out=$(pwd)/build/bench/hostile

cmake --preset release >/dev/null
cmake --build --preset release --target d88cut d88info make_hostile_image >/dev/null
rm -rf "$out"
mkdir -p "$out/work"

# 64 disks whose tracks all lead into one run of records (make_hostile_image.cpp).
"$build/bench/make_hostile_image" "$out/shared-1m.d88" 65535 0
"$build/bench/make_hostile_image" "$out/shared-5m.d88" 65535 64
"$build/bench/make_hostile_image" "$out/sparse-263m.d88" 4000 65535
images=("$out/shared-1m.d88" "$out/shared-5m.d88" "$out/sparse-263m.d88" /dev/urandom /dev/zero)

# One line: the program and its options, seconds, exit status, bytes
# written to standard output (standard error is dropped).
time_run() {
  local start end bytes label
  label="$(basename "$1") ${*:2}"
  start=$EPOCHREALTIME
  # Counted, not stored: the output of a slow listing can run to gigabytes.
  bytes=$( (cd "$out/work" && timeout "$limit" "$@" 2>/dev/null; echo $? >"$out/status") | wc -c)
  end=$EPOCHREALTIME
  rm -f "$out/work"/*
  printf '  %-36s %8.3f s  exit %-3s %12s bytes out\n' "${label//$image/IMAGE}" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$(cat "$out/status")" "$bytes"
}

for image in "${images[@]}"; do
  if [ -f "$image" ]; then
    echo "== $(basename "$image"): $(stat -c %s "$image") bytes, $(du -k "$image" | cut -f1) KiB on disk"
  else
    echo "== $image"
  fi
  time_run "$build/d88cut/d88cut" "$image" 1
  time_run "$build/d88info/d88info" "$image"
  time_run "$build/d88info/d88info" --sectors "$image"
  time_run "$build/d88info/d88info" --json --sectors "$image"
done
rm -f "$out/status"
