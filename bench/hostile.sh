#!/usr/bin/env bash
# The hostile-image benchmark: builds with optimisation, writes the images
# that cost the programs most for their size, and times d88cut (mode 1:
# every disk) and d88info (plain, --sectors, --json --sectors) on each, and
# on two devices without end, with the bytes each writes and its peak
# memory. A benchmark, not a test: it reports, it does not judge. Each run
# is cut off after LIMIT seconds (default 120).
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

# The shapes of make_hostile_image.cpp: 64 disks whose tracks all lead into
# one run of records; staggered starts, with one ID and with R varying;
# labelled disks whose tracks lead into one run of 65535 records.
make="$build/bench/make_hostile_image"
"$make" "$out/shared-1m.d88" shared 65535 0
"$make" "$out/shared-5m.d88" shared 65535 64
"$make" "$out/sparse-263m.d88" shared 4000 65535
"$make" "$out/staggered-same.d88" staggered 64 same
"$make" "$out/staggered-varied.d88" staggered 64 varied
"$make" "$out/long-run-17.d88" long-run 17
"$make" "$out/long-run-64.d88" long-run 64
images=("$out/shared-1m.d88" "$out/shared-5m.d88" "$out/sparse-263m.d88"
  "$out/staggered-same.d88" "$out/staggered-varied.d88" "$out/long-run-17.d88"
  "$out/long-run-64.d88" /dev/urandom /dev/zero)

# One line: the program and its options, seconds, exit status, bytes
# written to standard output (standard error is dropped), and the peak
# memory (resident set) when /usr/bin/time is there to measure it.
time_run() {
  local start end bytes label peak=""
  local measure=()
  [ -x /usr/bin/time ] && measure=(/usr/bin/time -f %M -o "$out/peak")
  label="$(basename "$1") ${*:2}"
  start=$EPOCHREALTIME
  # Counted, not stored: the output of a slow listing can run to gigabytes.
  bytes=$( (cd "$out/work" && timeout "$limit" "${measure[@]}" "$@" 2>/dev/null
    echo $? >"$out/status") | wc -c)
  end=$EPOCHREALTIME
  rm -f "$out/work"/*
  [ -s "$out/peak" ] && peak="$(($(tail -n 1 "$out/peak") / 1024)) MiB peak"
  rm -f "$out/peak"
  printf '  %-36s %8.3f s  exit %-3s %12s bytes out  %s\n' "${label//$image/IMAGE}" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$(cat "$out/status")" "$bytes" \
    "$peak"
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
