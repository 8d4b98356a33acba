#!/usr/bin/env bash
# `dat check` of 1,000 images of 1 MiB against a DAT of 10,000 games beside
# `rhash --crc32 --sha1` over the same files (page cache warm), and loading a
# DAT of a million games (time and peak memory).
# Usage: bench/dat_check.sh [BUILD_DIR]   (a release build: cmake --preset release)
set -euo pipefail
build=${1:-build/release}
cli="$build/cli/tarvik-cli"
fixture="$build/bench/make_dat_fixture"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$fixture" collection "$work" 1000 10000
mkdir "$work/empty"
cat "$work"/roms/* >/dev/null  # into the page cache

hyperfine --warmup 2 --runs 10 \
    -n "tarvik-cli dat check" "$cli -q dat check --dat $work/gb.dat $work/roms" \
    -n "rhash --crc32 --sha1" "rhash --crc32 --sha1 -r $work/roms >/dev/null"

"$fixture" dat "$work/million.dat" 1000000
ls -l "$work/million.dat"
echo "loading a DAT of 1,000,000 games (dat check of an empty folder):"
/usr/bin/time -f "%e s elapsed, %M KiB peak" \
    "$cli" -q dat check --dat "$work/million.dat" "$work/empty"
