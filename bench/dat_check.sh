#!/usr/bin/env bash
# `dat check` of 1,000 images of 1 MiB against a DAT of 10,000 games beside
# `rhash --crc32 --sha1` over the same files, and the same check from the DAT
# check window (bench/dat_window_check.cpp: request to rows painted and to
# the window usable again; left out of a build without the windows), page
# cache warm; against a folder of 200 DATs of 2,000 games each (a daily pack
# unpacked) beside the one matching DAT alone; and loading a DAT of a million
# games in each format (time and peak memory).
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
if [ -x "$build/bench/dat_window_check" ]; then
    echo "the DAT check window, the same check:"
    "$build/bench/dat_window_check" "$work/gb.dat" "$work/roms" 10 2>/dev/null
fi

"$fixture" folder "$work/pack" 1000 200 2000
cat "$work"/pack/roms/* "$work"/pack/dats/* >/dev/null
hyperfine --warmup 2 --runs 10 \
    -n "the matching DAT" "$cli -q dat check --dat $work/pack/gb.dat $work/pack/roms" \
    -n "a folder of 200 DATs" "$cli -q dat check --dat $work/pack/dats $work/pack/roms" \
    -n "a folder of 200 DATs, --system all" \
    "$cli -q dat check --system all --dat $work/pack/dats $work/pack/roms"

for format in xml clrmamepro; do
    "$fixture" dat "$work/million.dat" 1000000 "$format"
    ls -l "$work/million.dat"
    echo "loading a DAT of 1,000,000 games, $format (dat check of an empty folder):"
    /usr/bin/time -f "%e s elapsed, %M KiB peak" \
        "$cli" -q dat check --dat "$work/million.dat" "$work/empty"
done
