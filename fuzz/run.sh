#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 60) on its seeds, after
# `cmake --workflow --preset fuzz`: the reader, the tool, d88cut's
# arguments, d88info's lists of known dumps and, where libarchive is built
# in, archives. Any crash, leak,
# hang or broken invariant makes it fail, and so does an input that takes
# more than PER_INPUT_SECONDS (default 2): the cost of an image is to stay
# in proportion to its size. What the fuzzer found is kept in build/fuzz/;
# once fixed, its input goes into fuzz/seeds/TARGET.
#   fuzz/run.sh [SECONDS] [TARGET...]
#   fuzz/run.sh --fixed [TARGET...]
# --fixed runs each target on a fixed number of inputs from a fixed random
# seed, starting from its seeds alone: the same inputs on every run of the
# same code, whatever the machine's speed (CI uses it).
set -euo pipefail
cd "$(dirname "$0")/.."
fixed=false
if [ "${1:-}" = --fixed ]; then
  fixed=true
  seconds=0
else
  seconds=${1:-60}
fi
per_input=${PER_INPUT_SECONDS:-2}
shift || true
targets=("$@")
build=$(pwd)/build/fuzz  # absolute: tool_fuzzer works in a folder of its own
if [ ${#targets[@]} -eq 0 ]; then
  targets=(reader_fuzzer tool_fuzzer args_fuzzer list_fuzzer)
  # Built where libarchive is (D88_WITH_ARCHIVES).
  [ ! -x "$build/fuzz/archive_fuzzer" ] || targets+=(archive_fuzzer)
fi

mkdir -p "$build/seeds" "$build/seeds-args" "$build/seeds-archive" "$build/artifacts"
"$build/fuzz/make_corpus" "$build/seeds" "$build/seeds-args"
[ ! -x "$build/fuzz/make_archive_seeds" ] || "$build/fuzz/make_archive_seeds" "$build/seeds-archive"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # Each target's seeds: the made ones, and the committed ones in
  # fuzz/seeds/TARGET (the inputs of its findings, kept as regression seeds,
  # and seeds no program here makes).
  seeds=("$build/seeds")
  dict=fuzz/d88.dict
  # No allocation is larger than the stream bound (256 MiB) and a little.
  malloc_limit=320
  # With --fixed, the inputs of each target: about a minute here.
  case $target in
    # Large enough for an NFD or FDD header (68 KB).
    reader_fuzzer) max_len=73728 fixed_runs=30000 ;;
    tool_fuzzer) max_len=131072 fixed_runs=700 ;;
    args_fuzzer)
      max_len=4096
      # Each input with -l runs twice (the listing, then the run).
      fixed_runs=12000
      seeds=("$build/seeds-args")
      dict=fuzz/args.dict
      ;;
    # Its seeds are the committed lists alone.
    list_fuzzer)
      max_len=16384
      fixed_runs=20000
      seeds=()
      dict=fuzz/list.dict
      ;;
    archive_fuzzer)
      max_len=65536
      fixed_runs=25000
      seeds=("$build/seeds-archive")
      ;;
    *) max_len=131072 fixed_runs=50000 ;;
  esac
  [ ! -d "fuzz/seeds/$target" ] || seeds+=("$(pwd)/fuzz/seeds/$target")
  if $fixed; then
    # A fresh corpus, so that the inputs depend on the code alone.
    rm -rf "$corpus"
    mkdir -p "$corpus"
    budget=(-runs="$fixed_runs" -seed=1)
    echo "== $target: $fixed_runs inputs from seed 1"
  else
    budget=(-max_total_time="$seconds")
    echo "== $target: ${seconds}s"
  fi
  log="$build/$target.log"
  set +e
  "$build/fuzz/$target" "$corpus" "${seeds[@]}" \
    -dict="$(pwd)/$dict" "${budget[@]}" -max_len="$max_len" \
    -timeout="$per_input" -rss_limit_mb=2048 -malloc_limit_mb="$malloc_limit" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1
  status=$?
  set -e
  grep -v -E '^(#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|"|######|d88cut: |Usage: |Try |$)' "$log" | tail -n 40
  if [ "$status" -ne 0 ]; then
    echo "$target failed with status $status; the input is in $build/artifacts/" >&2
    exit 1
  fi
done
