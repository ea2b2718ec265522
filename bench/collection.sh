#!/usr/bin/env bash
# The collection benchmark: builds with optimisation, writes a collection of
# COUNT files (default 10000) in nested folders (make_collection.cpp), then
# times `d88info -r --summary` over it against one d88info a file started by
# xargs -P over as many processors, and again with ten times the files;
# then the peak memory of the summary over 16 zips that each hold a member
# of a disk header and 250 MiB of zeros, at -j 16. A benchmark, not a test:
# it reports, it does not judge.
#   bench/collection.sh [COUNT] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-10000}
runs=${2:-3}
build=$(pwd)/build/release
out=$(pwd)/build/bench/collection
info=$build/d88info/d88info
processors=$(nproc)

cmake --preset release >/dev/null
cmake --build --preset release --target d88info make_collection >/dev/null

# The median of RUNS runs of the command, in seconds.
median_seconds() {
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

# Peak resident memory of the command, in KiB.
peak_kib() {
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}

one_per_file() {
  find "$1" -type f -print0 | xargs -0 -P "$processors" -n 1 "$info" >/dev/null 2>&1 || true
}

mkdir -p "$out"
for files in "$count" $((count * 10)); do
  folder=$out/$files
  if [ ! -d "$folder" ]; then
    "$build/bench/make_collection" "$folder" "$files"
  fi
  echo "== $files files, $(du -sk "$folder" | cut -f1) KiB, $processors processors"
  "$info" -r --summary "$folder" | tail -1
  summary=$(median_seconds "$info" -r --summary "$folder")
  single=$(median_seconds "$info" -r --summary -j 1 "$folder")
  echo "  d88info -r --summary          $summary s"
  echo "  d88info -r --summary -j 1     $single s"
  echo "  peak memory, -r --summary     $(peak_kib "$info" -r --summary "$folder") KiB"
  if [ "$files" = "$count" ]; then
    loop=$(median_seconds one_per_file "$folder")
    echo "  one d88info a file, xargs -P  $loop s"
    echo "  peak memory, one d88info      $(peak_kib "$info" "$folder/g000/s0/f000000.d88") KiB"
    awk -v a="$loop" -v b="$summary" 'BEGIN { printf "  the summary is %.1f times as fast\n", a / b }'
    first=$summary
  else
    awk -v a="$summary" -v b="$first" -v n="$count" -v m="$files" \
      'BEGIN { printf "  %d times the files took %.1f times as long\n", m / n, a / b }'
  fi
done

# Large members: each zip (250 KB) holds a disk header, track 0 at 688 and a
# disk size of 250 MiB, then zeros to 250 MiB. Python's zipfile writes them.
large=$out/large-members
if [ ! -d "$large" ]; then
  mkdir -p "$large"
  python3 - "$large" <<'EOF'
import struct, sys, zipfile
size = 250 << 20
header = bytearray(688)
struct.pack_into("<II", header, 28, size, 688)
path = sys.argv[1] + "/z00.zip"
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
    with archive.open("zeros.d88", "w", force_zip64=True) as member:
        member.write(bytes(header))
        block = bytes(1 << 20)
        left = size - len(header)
        while left > 0:
            member.write(block[: min(left, len(block))])
            left -= len(block)
EOF
  for i in $(seq -w 1 15); do cp "$large/z00.zip" "$large/z$i.zip"; done
fi
echo "== 16 zips, each a member of 250 MiB, -j 16"
"$info" -r --summary -j 16 "$large" | tail -1
echo "  d88info -r --summary -j 16    $(median_seconds "$info" -r --summary -j 16 "$large") s"
echo "  peak memory                   $(peak_kib "$info" -r --summary -j 16 "$large") KiB"
