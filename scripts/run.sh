#!/usr/bin/env bash
# Builds Tarvik (release) and the sample images, and starts it.
#
#   scripts/run.sh [FOLDER] [OPTION...]
#
# Tarvik starts in FOLDER when one is given. Without one it starts in the
# sample folder build/release/samples (images the build makes, one for each
# part of the main window's panel: a plain, a colour, a Super Game Boy image,
# one behind a copier header, one with wrong checksums, one with a damaged
# logo, and an IPS patch), unless a default directory is stored in Tarvik's
# settings: Tarvik then moves there itself, as it does wherever it is
# started. The OPTIONs (-v0ez, -showromtype) go to Tarvik.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

folder=""
options=()
for arg in "$@"; do
    if [ -z "$folder" ] && [ "${#options[@]}" -eq 0 ] && [ "${arg#-}" = "$arg" ]; then
        folder=$arg
    else
        options+=("$arg")
    fi
done
if [ -n "$folder" ] && [ ! -d "$folder" ]; then
    echo "run.sh: $folder is not a folder" >&2
    exit 2
fi

cmake --preset release >/dev/null
cmake --build --preset release --target tarvik tarvik_samples -j "$(nproc 2>/dev/null || echo 2)"

# The default directory Tarvik keeps (QSettings, organisation and application
# "Tarvik", group "Startup", key "Default_Dir"); empty when none is stored.
stored_default_dir() {
    local conf=${XDG_CONFIG_HOME:-$HOME/.config}/Tarvik/Tarvik.conf
    [ -r "$conf" ] || return 0
    awk '/^\[/ { section = $0; next }
         section == "[Startup]" && /^Default_Dir[ \t]*=/ {
             sub(/^[^=]*=[ \t]*/, ""); sub(/[ \t\r]+$/, ""); value = $0
         }
         END { if (value != "\"\"" && value != "@Invalid()") print value }' "$conf"
}

if [ -z "$folder" ] && [ -z "$(stored_default_dir)" ]; then
    folder=build/release/samples
fi
if [ -n "$folder" ]; then
    cd "$folder"
fi
exec "$root/build/release/app/tarvik" "${options[@]}"
