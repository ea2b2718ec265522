#!/usr/bin/env bash
# The format benchmark: builds with optimisation, writes COUNT disks
# (default 64) in each disk-image format read and the same disks as D88
# (make_format_collection.cpp), then times, for each format, `d88info
# --summary` over its folder and d88cut cutting each of its files in turn,
# against the same disks as D88. A benchmark, not a test: it reports, it
# does not judge.
#   bench/formats.sh [COUNT] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-64}
runs=${2:-3}
build=$(pwd)/build/release
out=$(pwd)/build/bench/formats
info=$build/d88info/d88info
cut=$build/d88cut/d88cut

cmake --preset release >/dev/null
cmake --build --preset release --target d88info d88cut make_format_collection >/dev/null

. bench/timing.sh  # median_seconds

# Cuts every file of the folder, one d88cut each, into a scratch folder.
cut_each() {
  local scratch
  scratch=$(mktemp -d)
  for file in "$1"/*.img; do
    "$cut" -q -C "$scratch/$(basename "$file")" "$file" || true
  done
  rm -rf "$scratch"
}

rm -rf "$out"
mkdir -p "$(dirname "$out")"
"$build/bench/make_format_collection" "$out" "$count"
echo "== $count disks a format, $(nproc) processors"
printf '  %-8s %10s %14s %12s\n' format KiB "summary (s)" "cut all (s)"
for format in d88 fdi nfd0 nfd1 fdd imd td0 td0a d88-2hd hdm dim dcp; do
  folder=$out/$format
  summary=$(median_seconds "$info" -r --summary "$folder")
  cutting=$(median_seconds cut_each "$folder")
  printf '  %-8s %10s %14s %12s\n' "$format" "$(du -sk "$folder" | cut -f1)" "$summary" "$cutting"
done
