#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on its seed corpus,
# as many at once as there are processors (each target runs on one).
# Usage: run-fuzz.sh BUILD_DIR SECONDS [JOBS]
set -euo pipefail
build=${1:-build/fuzz}
seconds=${2:-30}
jobs=${3:-$(nproc 2>/dev/null || echo 1)}
root="$(cd "$(dirname "$0")/.." && pwd)"

# One target: its own copy of the corpus, its log shown only when it fails.
run_one() {
    local target=$1 name work status=0
    name=$(basename "$target")
    work=$(mktemp -d)
    cp -r "$root/fuzz/corpus/${name#fuzz_}/." "$work/" 2>/dev/null || true
    if ! "$target" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1; then
        echo "fuzz: $name FAILED"
        tail -n 40 "$work.log"
        status=1
    fi
    rm -rf "$work" "$work.log"
    return $status
}

status=0
running=0
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    echo "fuzz: $(basename "$target") for ${seconds}s"
    run_one "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
