#!/usr/bin/env bash
# `tarvik-cli scan` and `tarvik-cli list --sort rom` of 10,000 images beside
# bench/minimal_scan (the least a program can do to judge the same files:
# the same system calls, nothing printed), in one hyperfine run, the files in
# the page cache. list is set beside minimal_scan both alone and writing a
# listing's worth of bytes as a listing is written (temporary file, flushed,
# renamed): the same system calls as the command. With a second tarvik-cli
# (an older build) its figures go beside them. Goals: scan within 1.10 times
# minimal_scan, list within 1.25 times.
# Usage: bench/cli_scan.sh [BUILD_DIR [OTHER_TARVIK_CLI]]
#        (a release build: cmake --preset release; default build/release)
set -euo pipefail
build=$(realpath "${1:-build/release}")
other=${2:+$(realpath "$2")}
cli=$build/cli/tarvik-cli
minimal=$build/bench/minimal_scan
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${TARVIK_BENCH_RUNS:-40}

# The catalogue benchmark's 10,000 images (32 KiB, sparse), kept in a folder.
TARVIK_BENCH_ROMS=$work/roms "$build/bench/bench_catalogue" \
    --benchmark_filter='^BM_MinimalScan10k$' --benchmark_min_time=0.01 >/dev/null
mkdir "$work/out" "$work/other-out"
[ "$("$minimal" "$work/roms")" = 10000 ] || { echo "cli_scan.sh: the images are not all there" >&2; exit 1; }

commands=(-n "minimal_scan" "$minimal $work/roms"
    -n "minimal_scan writing a listing" "$minimal $work/roms $work/out/minimal.LST"
    -n "tarvik-cli scan" "$cli scan $work/roms"
    -n "tarvik-cli list --sort rom" "$cli -q list --sort rom -o $work/out $work/roms")
if [ -n "$other" ]; then
    commands+=(-n "other tarvik-cli scan" "$other scan $work/roms"
        -n "other tarvik-cli list --sort rom" "$other -q list --sort rom -o $work/other-out $work/roms")
fi

hyperfine -N --style basic --warmup 3 --runs "$runs" --export-csv "$work/times.csv" "${commands[@]}" |
    grep -E '^Benchmark|Time'

# Each command's wall time (mean, median) and processor time (user and
# system) against minimal_scan's, and list's also against minimal_scan's
# writing a listing.
awk -F, 'NR > 1 {
        mean[$1] = $2 * 1000; median[$1] = $4 * 1000; cpu[$1] = ($5 + $6) * 1000; order[++n] = $1
    }
    function row(c, b) {
        printf "%-34s %8.1f %9.1f %8.1f %7.3f %9.3f %7.3f  (against %s)\n", c, mean[c], median[c],
               cpu[c], mean[c] / mean[b], median[c] / median[b], cpu[c] / cpu[b], b
    }
    END {
        print ""
        printf "%-34s %8s %9s %8s %7s %9s %7s\n", "command", "mean ms", "median ms", "cpu ms",
               "x mean", "x median", "x cpu"
        for (i = 1; i <= n; i++) {
            c = order[i]
            row(c, "minimal_scan")
            if (c ~ /tarvik-cli list/) {
                row(c, "minimal_scan writing a listing")
            }
        }
    }' "$work/times.csv"
