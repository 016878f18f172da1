#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz), replays the committed seed corpus
# through each and then fuzzes each for a bounded time.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 20; 0 only replays the corpus)
# New inputs that add coverage are kept in build/fuzz/corpus/<target>; a crash leaves its input
# in build/fuzz/artifacts and fails the script. A crash input is fixed and then committed as a
# seed under fuzz/corpus/<target>/ (text as it is, binary as hex in a .hex file).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build=build/fuzz
targets=(png particles store script)

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCASEBOOK_FUZZ=ON -DCASEBOOK_WERROR=ON >/dev/null
cmake --build "$build" --target casebook_fuzz

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
rm -rf "$build/artifacts"
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
    seeds="$build/seeds/$target"
    work="$build/corpus/$target"
    rm -rf "$seeds"
    mkdir -p "$seeds" "$work"
    for file in fuzz/corpus/"$target"/*; do
        name="$(basename "$file")"
        case "$name" in
            # perl-base is always installed on Debian; xxd is not.
            *.hex) perl -ne 's/\s+//g; print pack("H*", $_)' "$file" >"$seeds/${name%.hex}" ;;
            *) cp "$file" "$seeds/$name" ;;
        esac
    done
    if ! replay="$("$build/fuzz/fuzz_$target" "$seeds"/* 2>&1)"; then
        tail -n 40 <<<"$replay"
        echo "== fuzz_$target: a seed of fuzz/corpus/$target fails" >&2
        exit 1
    fi
    ran="$(grep -c '^Executed ' <<<"$replay")"
    echo "== fuzz_$target: replayed $ran seeds"
    if [ "$seconds" -gt 0 ]; then
        echo "== fuzz_$target: fuzzing for $seconds s"
        "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
            "$work" "$seeds" 2>&1 | grep -E '^(stat::number_of_executed_units|stat::new_units_added|==|SUMMARY|INFO: seed)' || true
        # grep eats libFuzzer's status: a crash leaves an artifact.
        if ls "$build/artifacts/$target-"* >/dev/null 2>&1; then
            echo "fuzz_$target found a crash: $(ls "$build/artifacts/$target-"*)" >&2
            exit 1
        fi
    fi
done
echo "fuzz: every target ran without a crash"
