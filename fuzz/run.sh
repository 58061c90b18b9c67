#!/usr/bin/env bash
# Runs every fuzz target of a build (or only TARGET) for a bounded time over its committed corpus
# (with fuzz/<target>.dict when there is one):
#   fuzz/run.sh BUILD_DIR [SECONDS] [TARGET]
# SECONDS left empty takes the environment's FUZZ_SECONDS, else 20.
# New inputs the fuzzer keeps go to BUILD_DIR/fuzz-work/<target>/, never into the committed
# corpus; an input that fails is saved beside them and printed, and the run fails.
set -euo pipefail
build=$1
seconds=${2:-${FUZZ_SECONDS:-20}}
only=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
shopt -s nullglob
targets=("$build"/bin/fuzz_${only:-*})
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build/bin (configure with -DOVRELUND_FUZZ=ON and clang)" >&2
  exit 1
fi
status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  name=${name#fuzz_}
  work=$build/fuzz-work/$name
  mkdir -p "$work/found"
  dict=()
  if [ -f "$here/$name.dict" ]; then dict=(-dict="$here/$name.dict"); fi
  echo "fuzz: $name for ${seconds}s"
  if ! "$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/found/" "$work" "$here/corpus/$name" >"$work/log" 2>&1; then
    status=1
    tail -n 40 "$work/log" >&2
    echo "fuzz: $name failed; the input is in $work/found/ (keep it in fuzz/corpus/$name/ once fixed)" >&2
  else
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$work/log" | sed "s/^/fuzz: $name /"
  fi
done
exit $status
