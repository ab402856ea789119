#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Accounts page developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# Fuzzes the helper's actions for a bounded time: builds the libFuzzer target
# of autotests/fuzz with clang and the address and undefined-behaviour
# sanitizers (in build-fuzz/, beside the normal build), then runs it as root
# inside scripts/sandbox.sh against a scratch account world.
#
# Usage (as root):
#   scripts/fuzz.sh [--time SECONDS] [--build-dir DIR] [-- libFuzzer options...]
#
#   --time SECONDS   how long to fuzz (default 60)
#   --build-dir DIR  where to build (default build-fuzz)
#
# The seed corpus autotests/fuzz/corpus is read, never written; new inputs go
# to DIR/corpus and findings to DIR/findings/. The exit code is libFuzzer's:
# 0 when nothing was found.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
build_dir=build-fuzz
while (($#)); do
    case $1 in
    --time)
        seconds=$2
        shift 2
        ;;
    --build-dir)
        build_dir=$2
        shift 2
        ;;
    --)
        shift
        break
        ;;
    *)
        echo "fuzz: unknown option $1" >&2
        exit 2
        ;;
    esac
done

if [[ $(id -u) -ne 0 ]]; then
    echo "fuzz: run this as root: the account world lives in a private mount namespace" >&2
    exit 1
fi

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$build_dir"
log=$build_dir/build.log
if ! { CC=clang-14 CXX=clang++-14 cmake -S autotests/fuzz -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF "${launcher[@]}" &&
    cmake --build "$build_dir" -j"$(nproc)"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "fuzz: building the fuzz target failed" >&2
    exit 1
fi

mkdir -p "$build_dir/corpus" "$build_dir/findings"
build_dir=$(realpath "$build_dir")
# halt_on_error: the first fault stops the run and leaves its input behind.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Every new input is a line of output; the run's log keeps them, and only the
# summary (or, on a finding, the end of the log) is shown.
run_log=$build_dir/fuzz.log
status=0
scripts/sandbox.sh --build-dir "$build_dir" -- \
    "$build_dir/bin/helperactionfuzzer" \
    -max_total_time="$seconds" \
    -timeout=90 \
    -max_len=1024 \
    -print_final_stats=1 \
    -artifact_prefix="$build_dir/findings/" \
    "$@" \
    "$build_dir/corpus" autotests/fuzz/corpus >"$run_log" 2>&1 || status=$?
if ((status != 0)); then
    tail -n 80 "$run_log" >&2
    echo "fuzz: the fuzzer stopped with status $status; its log is $run_log" >&2
    exit "$status"
fi
grep -E '^(stat::|Done|#[0-9]+[[:space:]]+DONE)|refused|succeeded' "$run_log" || tail -n 20 "$run_log"
