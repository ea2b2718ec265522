#!/usr/bin/env bash
# The collection benchmark: builds with optimisation, writes a collection of
# COUNT files (default 10000) in nested folders (make_collection.cpp), then
# times `d88info -r --summary` over it against one d88info a file started by
# xargs -P over as many processors, and again with ten times the files.
# With --hash, the summary over COUNT files against md5sum and sha1sum
# started by xargs -P over the same files with as many processes; with
# LISTS (a list of known dumps or a folder of them), what --dat LISTS adds
# to that, what loading them alone takes, and the peak memory with them
# loaded. Then the summary of a zip and a tar.gz of 1,024 images against
# the same images in a folder, with and without --hash: 1,024 images of
# the collection, and 1,024 disks of 80 x 2 x 18 sectors of 256 bytes (784
# KB), half of their sectors random bytes, so that they compress about 2:1
# as real disks do; with BASE=REV also by the d88info of revision REV.
# Last, the peak memory of the summary over 16 zips that each hold a member
# of a disk header and 250 MiB of zeros, at -j 16. A benchmark, not a test: it
# reports, it does not judge.
#   bench/collection.sh [COUNT] [RUNS] [LISTS]      (BASE=main bench/collection.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-10000}
runs=${2:-3}
lists=${3:-}
build=$(pwd)/build/release
out=$(pwd)/build/bench/collection
info=$build/d88info/d88info
processors=$(nproc)

cmake --preset release >/dev/null
cmake --build --preset release --target d88info make_collection make_format_collection >/dev/null

. bench/timing.sh  # median_seconds

# Peak resident memory of the command, in KiB.
peak_kib() {
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}

# Every file under the folder through the program, 64 files a process, as
# many processes as processors.
each_file_through() {
  find "$1" -type f -print0 | xargs -0 -P "$processors" -n 64 "$2" >/dev/null 2>&1 || true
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
    hashed=$(median_seconds "$info" -r --summary --hash "$folder")
    md5=$(median_seconds each_file_through "$folder" md5sum)
    sha1=$(median_seconds each_file_through "$folder" sha1sum)
    echo "  d88info -r --summary --hash   $hashed s"
    echo "  md5sum, xargs -P              $md5 s"
    echo "  sha1sum, xargs -P             $sha1 s"
    awk -v h="$hashed" -v a="$md5" -v b="$sha1" \
      'BEGIN { printf "  --hash takes %.2f of the time md5sum and sha1sum take together\n", h / (a + b) }'
    echo "  peak memory, --hash           $(peak_kib "$info" -r --summary --hash "$folder") KiB"
    if [ -n "$lists" ]; then
      one=$folder/g000/s0/f000000.d88
      loading=$(awk -v a="$(median_seconds "$info" --dat "$lists" "$one")" \
        -v b="$(median_seconds "$info" "$one")" 'BEGIN { printf "%.4f", a - b }')
      matched=$(median_seconds "$info" -r --summary --hash --dat "$lists" "$folder")
      echo "  loading the lists alone       $loading s"
      echo "  --hash --dat LISTS            $matched s"
      awk -v m="$matched" -v h="$hashed" -v l="$loading" \
        'BEGIN { printf "  --dat adds %.4f s, the lists load in %.4f s\n", m - h, l }'
      echo "  peak memory, --hash --dat     $(peak_kib "$info" -r --summary --hash --dat "$lists" "$folder") KiB"
    fi
  else
    awk -v a="$summary" -v b="$first" -v n="$count" -v m="$files" \
      'BEGIN { printf "  %d times the files took %.1f times as long\n", m / n, a / b }'
  fi
done

# An archive against a folder of the same images.
archives=$out/archives
if [ ! -f "$archives/disks.tar.gz" ]; then
  rm -rf "$archives"
  mkdir -p "$archives/small" "$archives/disks"
  # awk reads all that sort gives (head would end sort with SIGPIPE).
  find "$out/$count" -type f -name '*.d88' | sort | awk 'NR <= 1024' | xargs cp -t "$archives/small"
  "$build/bench/make_format_collection" "$archives/one" 1 >/dev/null
  python3 - "$archives/one/d88/000.img" "$archives/disks" <<'EOF'
import random, sys
base = open(sys.argv[1], "rb").read()
noise = random.Random(1)
for i in range(1024):
    image = bytearray(base)
    # 160 tracks of 18 sectors, each a 16-byte header and 256 bytes, after
    # the disk header: half of them random.
    for k in range(160 * 18):
        if (k * 7 + i) % 2 == 0:
            at = 688 + k * 272 + 16
            image[at:at + 256] = noise.randbytes(256)
    open(f"{sys.argv[2]}/{i:04d}.d88", "wb").write(image)
EOF
  rm -rf "$archives/one"
  for set in small disks; do
    (cd "$archives/$set" && zip -q "../$set.zip" ./*.d88 && tar -czf "../$set.tar.gz" ./*.d88)
  done
fi
programs=("$info")
if [ -n "${BASE:-}" ]; then
  rm -rf "$out/base-src"
  mkdir -p "$out/base-src"
  git archive "$BASE" | tar -x -C "$out/base-src"
  cmake -S "$out/base-src" -B "$out/base-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DD88CUT_TESTS=OFF >/dev/null
  cmake --build "$out/base-build" --target d88info >/dev/null
  programs+=("$out/base-build/d88info/d88info")
fi
for program in "${programs[@]}"; do
  if [ "$program" = "$info" ]; then
    echo "== 1,024 images, an archive against a folder"
  else
    echo "== the same, the d88info of $BASE"
  fi
  for set in small disks; do
    echo "  $set: $(du -sk "$archives/$set" | cut -f1) KiB, zip $(du -k "$archives/$set.zip" | cut -f1) KiB"
    for hash in "" --hash; do
      folder=$(median_seconds "$program" -r --summary $hash "$archives/$set")
      zip=$(median_seconds "$program" -r --summary $hash "$archives/$set.zip")
      tgz=$(median_seconds "$program" -r --summary $hash "$archives/$set.tar.gz")
      awk -v f="$folder" -v z="$zip" -v t="$tgz" -v h="${hash:-summary}" 'BEGIN {
        printf "    %-8s folder %.3f s, zip %.3f s (%.1f x), tar.gz %.3f s (%.1f x)\n", h, f, z, z / f, t, t / f }'
    done
  done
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
