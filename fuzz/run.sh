#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 60) on the seed corpus, after
# `cmake --workflow --preset fuzz`. Any crash, leak, hang or broken
# invariant makes it fail, and so does an input that takes more than
# PER_INPUT_SECONDS (default 2): the cost of an image is to stay in
# proportion to its size. What the fuzzer found is kept in build/fuzz/.
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
per_input=${PER_INPUT_SECONDS:-2}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reader_fuzzer tool_fuzzer args_fuzzer)
build=$(pwd)/build/fuzz  # absolute: tool_fuzzer works in a folder of its own

mkdir -p "$build/seeds" "$build/seeds-args" "$build/artifacts"
"$build/fuzz/make_corpus" "$build/seeds" "$build/seeds-args"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # Each target's seeds: the made ones, and the inputs of its findings.
  seeds=("$build/seeds")
  dict=fuzz/d88.dict
  case $target in
    reader_fuzzer) max_len=16384 ;;
    args_fuzzer)
      max_len=4096
      seeds=("$build/seeds-args")
      dict=fuzz/args.dict
      ;;
    *) max_len=131072 ;;
  esac
  [ ! -d "fuzz/regressions/$target" ] || seeds+=("$(pwd)/fuzz/regressions/$target")
  echo "== $target: ${seconds}s"
  log="$build/$target.log"
  set +e
  "$build/fuzz/$target" "$corpus" "${seeds[@]}" \
    -dict="$(pwd)/$dict" -max_total_time="$seconds" -max_len="$max_len" \
    -timeout="$per_input" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1
  status=$?
  set -e
  grep -v -E '^(#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|"|######|d88cut: |Usage: |Try |$)' "$log" | tail -n 40
  if [ "$status" -ne 0 ]; then
    echo "$target failed with status $status; the input is in $build/artifacts/" >&2
    exit 1
  fi
done
