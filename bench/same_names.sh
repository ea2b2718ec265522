#!/usr/bin/env bash
# The same-name benchmark: COUNT images (default 16000) of one file name,
# each in a folder of its own (s00001/disk.d88 ...), as collections keep one
# folder per game, cut by one d88cut run into one output folder, against
# COUNT images of distinct names (d00001.d88 ...); and the same with an
# eighth of them. Every image is a hard link to one small labelled image
# (make_collection's first), so the collection takes no room. A benchmark,
# not a test: it reports, it does not judge.
#   bench/same_names.sh [COUNT] [RUNS]       (D88CUT=PATH for another d88cut)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-16000}
runs=${2:-3}
build=$(pwd)/build/release
out=$(pwd)/build/bench/same-names
d88cut=${D88CUT:-$build/d88cut/d88cut}  # D88CUT=PATH times another build

cmake --preset release >/dev/null
cmake --build --preset release --target d88cut make_collection >/dev/null

# The median of RUNS runs of one d88cut on the images named in the file $1
# (relative to $out), each run into an empty output folder, in seconds.
median_seconds() {
  local times=() start end paths
  mapfile -t paths <"$1"
  for _ in $(seq "$runs"); do
    rm -rf "$out/cut"
    start=$EPOCHREALTIME
    (cd "$out" && "$d88cut" -q -C cut "${paths[@]}" >/dev/null 2>&1) || true
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
  done
  rm -rf "$out/cut"
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

rm -rf "$out"
mkdir -p "$out/images"
"$build/bench/make_collection" "$out/collection" 1 >/dev/null
image=$out/collection/g000/s0/f000000.d88
for n in $(seq -f %05g "$count"); do
  mkdir "$out/images/s$n"
  ln "$image" "$out/images/s$n/disk.d88"
  ln "$image" "$out/images/d$n.d88"
done
for images in $((count / 8)) "$count"; do
  (cd "$out" && find images -name disk.d88 | sort | sed -n "1,${images}p" >same)
  (cd "$out" && find images -maxdepth 1 -name 'd*.d88' | sort | sed -n "1,${images}p" >distinct)
  same=$(median_seconds "$out/same")
  distinct=$(median_seconds "$out/distinct")
  echo "== $images images"
  echo "  one name, each in its own folder    $same s"
  echo "  distinct names                      $distinct s"
  awk -v a="$same" -v b="$distinct" 'BEGIN { printf "  one name takes %.2f times as long\n", a / b }'
done
