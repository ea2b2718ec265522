#!/usr/bin/env bash
# The archive benchmark: the 64-disk benchmark image in a zip, cut by
# d88cut from the zip against the zip unpacked into a pipe that d88cut
# reads (unzip -p games.zip | d88cut /dev/stdin), after checking that both
# give the same files; then, with BASE=REV, the plain image cut by this
# d88cut against the d88cut of revision REV (the cost of the plain path).
#   bench/archive.sh [RUNS]          (default 11; BASE=main bench/archive.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-11}
build=build/release
out=$(pwd)/build/bench-archive

for tool in zip unzip; do
  command -v $tool >/dev/null || { echo "bench/archive.sh needs $tool (apt-get install zip unzip)" >&2; exit 1; }
done
cmake --preset release >/dev/null
cmake --build --preset release --target d88cut make_bench_image bench_measure >/dev/null

rm -rf "$out"
mkdir -p "$out/zip" "$out/pipe" "$out/plain" "$out/base"
"$build/bench/make_bench_image" "$out/games.d88"
(cd "$out" && zip -q games.zip games.d88)
echo "image: $(stat -c %s "$out/games.d88") bytes; zip: $(stat -c %s "$out/games.zip") bytes"

d88cut=$(pwd)/$build/d88cut/d88cut
cat >"$out/pipe.sh" <<PIPE
#!/bin/sh
unzip -p "\$1" | exec "$d88cut" /dev/stdin
PIPE
chmod +x "$out/pipe.sh"
(cd "$out/zip" && "$d88cut" ../games.zip >../zip.out)
(cd "$out/pipe" && "$out/pipe.sh" ../games.zip >../pipe.out)
diff -r "$out/zip" "$out/pipe"
cmp "$out/zip.out" "$out/pipe.out"
echo "d88cut games.zip gives the same files and output as the pipe"
echo "== d88cut games.zip (d88cut) against unzip -p games.zip | d88cut /dev/stdin (floor)"
"$build/bench/bench_measure" "$runs" "$out/games.zip" "$d88cut" "$out/zip" "$out/pipe.sh" "$out/pipe"

if [ -n "${BASE:-}" ]; then
  rm -rf "$out/base-src"
  mkdir -p "$out/base-src"
  git archive "$BASE" | tar -x -C "$out/base-src"
  cmake -S "$out/base-src" -B "$out/base-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DD88CUT_TESTS=OFF >/dev/null
  cmake --build "$out/base-build" --target d88cut >/dev/null
  echo "== the plain image: this d88cut (d88cut) against that of $BASE (floor)"
  "$build/bench/bench_measure" "$runs" "$out/games.d88" "$d88cut" "$out/plain" \
    "$out/base-build/d88cut/d88cut" "$out/base"
fi
