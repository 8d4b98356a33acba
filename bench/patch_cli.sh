#!/usr/bin/env bash
# Times tarvik-cli's patch commands on the benchmark pairs and measures their
# peak memory: patch create (BPS and IPS) on the 4 MiB pairs, patch apply of a
# BPS patch to the 8 MiB image.
# Usage: bench/patch_cli.sh [BUILD_DIR]   (a release build; default build/release)
set -euo pipefail
build=$(realpath "${1:-build/release}")
cli=$build/cli/tarvik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_patch_pairs" "$work"
cd "$work"

for format in bps ips; do
    for pair in scattered moved; do
        patch=$pair.$format
        "$cli" -q patch create --format "$format" original.bin "$pair.bin" -o "$patch"
        echo "patch create --format $format, $pair: $(stat -c %s "$patch") bytes"
        rm "$patch"
        /usr/bin/time -f "  peak memory %M KiB" "$cli" -q patch create --format "$format" \
            original.bin "$pair.bin" -o "$patch"
        hyperfine -N --style basic --warmup 2 --runs 15 --prepare "rm -f $patch" \
            "$cli -q patch create --format $format original.bin $pair.bin -o $patch" |
            grep -E 'Time|User'
    done
done

"$cli" -q patch create --format bps large-original.bin large-modified.bin -o large.bps
echo "patch apply (BPS, $(stat -c %s large.bps) bytes) to 8 MiB, to a new file:"
/usr/bin/time -f "  peak memory %M KiB" "$cli" -q patch apply -o out.bin large.bps large-original.bin
cmp out.bin large-modified.bin
hyperfine -N --style basic --warmup 2 --runs 15 --prepare "rm -f out.bin" \
    "$cli -q patch apply -o out.bin large.bps large-original.bin" | grep -E 'Time|User'
echo "the same in memory (parse, check, build), without the file writes:"
"$build/bench/bench_patch" --benchmark_filter=ApplyBps8MiB 2>/dev/null | grep ApplyBps
