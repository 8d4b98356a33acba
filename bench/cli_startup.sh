#!/usr/bin/env bash
# tarvik-cli's start-up beside the least a program can do, in one hyperfine
# run: `fix` of an 8 MiB image whose checksums are right against
# bench/minimal_fix.c (a plain C program that reads the whole file, sums and
# compares), and `--version` against the same program's `--version`. With a
# second tarvik-cli (an older build) its figures go beside them. Goals: fix
# no slower than minimal_fix, --version within 1.3 times minimal_fix's.
# Usage: bench/cli_startup.sh [BUILD_DIR [OTHER_TARVIK_CLI]]
#        (a release build: cmake --preset release; default build/release)
set -euo pipefail
build=$(realpath "${1:-build/release}")
other=${2:+$(realpath "$2")}
cli=$build/cli/tarvik-cli
minimal=$build/bench/minimal_fix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${TARVIK_BENCH_RUNS:-300}

# An 8 MiB image (ROM size code 7) of noise with the boot logo and right
# checksums, made by the program itself.
image=$work/image.gb
head -c 8388608 /dev/urandom >"$image"
printf '\007' | dd of="$image" bs=1 seek=$((0x148)) conv=notrunc status=none
"$cli" -q repair "$image"
"$cli" -q fix "$image"
"$minimal" "$image" | grep -q 'checksums OK'
"$cli" verify "$image" >/dev/null

commands=(-n "minimal_fix IMAGE" "$minimal $image" -n "tarvik-cli fix IMAGE" "$cli fix $image")
[ -z "$other" ] || commands+=(-n "other tarvik-cli fix IMAGE" "$other fix $image")
commands+=(-n "minimal_fix --version" "$minimal --version" -n "tarvik-cli --version" "$cli --version")
[ -z "$other" ] || commands+=(-n "other tarvik-cli --version" "$other --version")

hyperfine -N --style basic --warmup 20 --runs "$runs" --export-csv "$work/times.csv" "${commands[@]}" |
    grep -E '^Benchmark|Time'

# Each command's wall time (mean, median) and processor time (user and
# system) against minimal_fix's doing the same.
awk -F, 'NR > 1 {
        mean[$1] = $2 * 1000; median[$1] = $4 * 1000; cpu[$1] = ($5 + $6) * 1000; order[++n] = $1
    }
    END {
        print ""
        printf "%-28s %8s %9s %8s %7s %9s %7s\n", "command", "mean ms", "median ms", "cpu ms",
               "x mean", "x median", "x cpu"
        for (i = 1; i <= n; i++) {
            c = order[i]
            b = c ~ /--version/ ? "minimal_fix --version" : "minimal_fix IMAGE"
            printf "%-28s %8.2f %9.2f %8.2f %7.2f %9.2f %7.2f\n", c, mean[c], median[c], cpu[c],
                   mean[c] / mean[b], median[c] / median[b], cpu[c] / cpu[b]
        }
    }' "$work/times.csv"
