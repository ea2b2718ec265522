#!/usr/bin/env bash
# The whole-run benchmark: builds with optimisation, writes a 64-disk image
# (about 50 MB), checks that d88cut's files equal the floor's, counts
# d88cut's reads and seeks on the image, then times d88cut in turn against
# the floor that writes each file in place and against the one that puts
# each in place through a temporary file and a rename.
#   bench/run.sh [RUNS]      (default 11)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-11}
build=build/release
out=$(pwd)/build/bench

. scripts/debian_packages.sh
install_missing strace
cmake --preset release >/dev/null
cmake --build --preset release --target d88cut make_bench_image bench_floor bench_floor_replace bench_measure >/dev/null

rm -rf "$out"
mkdir -p "$out/tool" "$out/floor" "$out/floor-replace"
"$build/bench/make_bench_image" "$out/bench.d88"
image_size=$(stat -c %s "$out/bench.d88")
echo "image: $out/bench.d88, $image_size bytes, 64 disks"

(cd "$out/tool" && "../../../$build/d88cut/d88cut" "$out/bench.d88" >"$out/tool.out")
(cd "$out/floor" && "../../../$build/bench/bench_floor" "$out/bench.d88" >"$out/floor.out")
(cd "$out/floor-replace" && "../../../$build/bench/bench_floor_replace" "$out/bench.d88" >"$out/floor-replace.out")
diff -r "$out/tool" "$out/floor"
diff -r "$out/tool" "$out/floor-replace"
cmp "$out/tool.out" "$out/floor.out"
cmp "$out/tool.out" "$out/floor-replace.out"
echo "d88cut's 33 files and its output equal the floors'"

# Every read and seek made on the image's descriptor.
(cd "$out/tool" && strace -qq -e trace=openat,read,lseek,pread64,readv -o "$out/strace.log" \
  "../../../$build/d88cut/d88cut" "$out/bench.d88" >/dev/null)
awk -v image="$out/bench.d88" -v size="$image_size" '
  $0 ~ "openat\\(.*\"" image "\"" { split($0, p, "= "); fd = p[length(p)] + 0; next }
  fd && $0 ~ "^read\\(" fd "," { reads++; split($0, p, "= "); bytes += p[length(p)] }
  fd && $0 ~ "^lseek\\(" fd "," { seeks++ }
  END {
    sectors = 64 * (1 + (1280 + 2560 + 2304 + 22528 + 12800) / 256)
    printf "image reads: %d calls, %d bytes (%.3f x the image); seeks: %d\n", reads, bytes, bytes / size, seeks
    printf "read + seek calls per 256-byte sector read (%d sectors): %.3f\n", sectors, (reads + seeks) / sectors
  }' "$out/strace.log"

echo "== against the floor that writes each file in place"
"$build/bench/bench_measure" "$runs" "$out/bench.d88" \
  "$(pwd)/$build/d88cut/d88cut" "$out/tool" "$(pwd)/$build/bench/bench_floor" "$out/floor"
echo "== against the floor that writes each to a temporary file and renames it over the name"
"$build/bench/bench_measure" "$runs" "$out/bench.d88" \
  "$(pwd)/$build/d88cut/d88cut" "$out/tool" "$(pwd)/$build/bench/bench_floor_replace" "$out/floor-replace"
