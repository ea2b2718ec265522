#!/usr/bin/env bash
# The PC-98 format readers against an independent reader, floptool of
# Debian's mame-tools (Linux): the files testing/format_samples writes are
# converted by floptool and compared with what the input layer reads of
# them (testing/list_sectors).
# - FDI, NFD r0 and r1, FDD and HDM become floptool's flux image, whose
#   tracks testing/floptool_sectors.py decodes: every sector's ID, density,
#   marks, status and data must be the same, in the same order.
# - DIM and DCP/DCU of each type become sector dumps of 77 x 2 x 8 x 1024
#   (xdf): the data of each sector R 1-8 of 256 bytes or more must be the
#   same, which holds only where both put every track at the same place.
#   Left out: DIM type 0x01 (floptool gives its sectors other IDs) and the
#   types floptool does not read (DIM 0x09, DCP 0x03).
# floptool writes no deleted marks or CRC errors of NFD, so the samples
# have none.
#   testing/floptool_check.sh [BUILD]    (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
command -v floptool >/dev/null || { echo "floptool_check: no floptool (apt-get install mame-tools)" >&2; exit 1; }
cmake --build "$build" --target format_samples list_sectors >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/format_samples" "$work"
passed=0
failed=0
verdict() {  # NAME, then the command's status
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "  same: $1"
  else
    failed=$((failed + 1))
    echo "  DIFFERENT: $1"
  fi
}

for name in disk.fdi disk.nfd0 disk.nfd1 disk.fdd disk.hdm; do
  file=$work/$name
  format=auto
  [ "$name" = disk.hdm ] && format=pc98  # its size fits other machines' dumps too
  floptool flopconvert "$format" mfi "$file" "$file.mfi" >/dev/null
  python3 testing/floptool_sectors.py flux "$file.mfi" >"$file.theirs"
  status=0
  "$build/list_sectors" "$file" >"$file.ours" || status=1
  [ -s "$file.ours" ] && cmp -s "$file.ours" "$file.theirs" || status=1
  [ $status -eq 0 ] || diff "$file.ours" "$file.theirs" | cut -c1-100 | head -5
  verdict "$name, $(wc -l <"$file.ours") sectors" $status
done

for file in "$work"/type*.dim "$work"/type*.dcp "$work"/gap.dim "$work"/gap.dcp; do
  format=dim
  [ "${file##*.}" = dcp ] && format=dcx
  floptool flopconvert "$format" xdf "$file" "$file.xdf" >/dev/null
  status=0
  "$build/list_sectors" "$file" >"$file.ours" || status=1
  python3 testing/floptool_sectors.py dump "$file.xdf" "$file.ours" | head -5 || status=1
  verdict "$(basename "$file")" $status
done

echo "floptool check: $passed files read the same, $failed differently"
[ "$failed" -eq 0 ]
