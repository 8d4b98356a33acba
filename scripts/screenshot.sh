#!/usr/bin/env bash
# Pictures of Tarvik's windows, taken on a virtual X display (Xvfb), for
# reviewing artwork and layout.
#
#   scripts/screenshot.sh [-B BUILD_DIR] [-o OUT_DIR] [NAME...]
#
# NAME is one of
#   Warning Error Question LogDir Greetings Help HelpTopics About
#   MainBackground WindowBackground Sheet CheckS AddRemove IPSSelect
#   IPSSelectListed IPSSelectLogging IPSSelectProgress ListHTML ListHTMLFolder
#   ListHTMLServer ListHTMLLogin FileProp FilePropNothingSelected DatCheck
#   DatCheckRows DatCheckStatus
#                                               (drawn by tarvik_gallery;
#                                                HelpTopics writes HelpTopic1..8)
#   Main                                        (the program itself, app/tarvik)
# and defaults to all of them. BUILD_DIR defaults to build/debug (configured
# when missing); OUT_DIR defaults to build/screenshots. Each picture is written
# as OUT_DIR/NAME.png and its path printed.
#
# To add a window of the program: add a case to shoot_program_window below
# (the window's caption and how to start the program so that it shows).
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=build/debug
OUT_DIR=build/screenshots
SCREEN=1024x768x24

while getopts "B:o:h" opt; do
    case "$opt" in
        B) BUILD_DIR=$OPTARG ;;
        o) OUT_DIR=$OPTARG ;;
        h) sed -n '2,20p' "$0"; exit 0 ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
NAMES=("$@")
if [ ${#NAMES[@]} -eq 0 ]; then
    NAMES=(Warning Error Question LogDir Greetings Help HelpTopics About MainBackground WindowBackground Sheet CheckS
        AddRemove IPSSelect IPSSelectListed IPSSelectLogging IPSSelectProgress
        ListHTML ListHTMLFolder ListHTMLServer ListHTMLLogin FileProp FilePropNothingSelected
        DatCheck DatCheckRows DatCheckStatus Main)
fi

GALLERY_NAMES=()
PROGRAM_NAMES=()
for name in "${NAMES[@]}"; do
    case "$name" in
        Warning | Error | Question | LogDir | Greetings | Help | HelpTopics | About | MainBackground | WindowBackground | \
            Sheet | CheckS | AddRemove | IPSSelect | IPSSelectListed | IPSSelectLogging | IPSSelectProgress | \
            ListHTML | ListHTMLFolder | ListHTMLServer | ListHTMLLogin | FileProp | FilePropNothingSelected | \
            DatCheck | DatCheckRows | DatCheckStatus)
            GALLERY_NAMES+=("$name") ;;
        Main) PROGRAM_NAMES+=("$name") ;;
        *) echo "screenshot.sh: unknown window '$name'" >&2; exit 2 ;;
    esac
done

# Inside the virtual display: take the pictures.
if [ "${TARVIK_SHOT_INNER:-}" = 1 ]; then
    BUILD_DIR=$TARVIK_SHOT_BUILD
    OUT_DIR=$TARVIK_SHOT_OUT
    shoot_program_window() { # NAME
        local name=$1 caption program
        program="$BUILD_DIR/app/tarvik"
        case "$name" in
            Main) caption="Tarvik v2.1" ;;
            *) echo "screenshot.sh: no way to show '$name'" >&2; return 1 ;;
        esac
        # A fresh settings store, so that the picture does not depend on
        # the user's stored default directory.
        local home
        home=$(mktemp -d)
        # Started in a directory of images (TARVIK_SHOT_ROMS, else copies of
        # the shared real images), so that the file list is filled.
        local romdir=${TARVIK_SHOT_ROMS:-}
        if [ -z "$romdir" ]; then
            romdir=$home/roms
            mkdir -p "$romdir"
            find "$ROOT/../shared/roms" -type f \( -name '*.gb' -o -name '*.gbc' \) \
                -exec cp -n {} "$romdir/" \; 2>/dev/null || true
        fi
        (cd "$romdir" && HOME=$home XDG_CONFIG_HOME=$home/.config exec "$program") &
        local pid=$! geometry="" tries=0
        while [ -z "$geometry" ] && [ $tries -lt 100 ]; do
            sleep 0.1
            tries=$((tries + 1))
            geometry=$(xwininfo -root -tree 2>/dev/null |
                awk -v c="\"$caption\"" 'index($0, c) { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { print $i; exit } }')
        done
        sleep 1 # let start-up finish drawing
        local status=0
        if [ -n "$geometry" ]; then
            # "WxH+X+Y+..." relative to the parent; the windows are top-level.
            local size=${geometry%%+*} rest=${geometry#*+}
            local x=${rest%%+*} y=${rest#*+}
            y=${y%%+*}
            import -window root -crop "${size}+${x}+${y}" +repage "$OUT_DIR/$name.png"
            echo "$OUT_DIR/$name.png"
        else
            echo "screenshot.sh: window '$caption' did not appear" >&2
            status=1
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        rm -rf "$home"
        return $status
    }

    status=0
    if [ ${#GALLERY_NAMES[@]} -gt 0 ]; then
        "$BUILD_DIR/tests/ui/support/tarvik_gallery" "$OUT_DIR" "${GALLERY_NAMES[@]}" || status=1
    fi
    for name in "${PROGRAM_NAMES[@]}"; do
        shoot_program_window "$name" || status=1
    done
    exit $status
fi

command -v xvfb-run >/dev/null || { echo "screenshot.sh: xvfb-run is missing (package xvfb)" >&2; exit 1; }
command -v import >/dev/null || { echo "screenshot.sh: import is missing (package imagemagick)" >&2; exit 1; }
command -v xwininfo >/dev/null || { echo "screenshot.sh: xwininfo is missing (package x11-utils)" >&2; exit 1; }

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
targets=()
[ ${#GALLERY_NAMES[@]} -gt 0 ] && targets+=(tarvik_gallery)
[ ${#PROGRAM_NAMES[@]} -gt 0 ] && targets+=(tarvik)
cmake --build "$BUILD_DIR" --target "${targets[@]}" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

mkdir -p "$OUT_DIR"
TARVIK_SHOT_BUILD=$(cd "$BUILD_DIR" && pwd)
TARVIK_SHOT_OUT=$(cd "$OUT_DIR" && pwd)
export TARVIK_SHOT_INNER=1 TARVIK_SHOT_BUILD TARVIK_SHOT_OUT
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 $SCREEN" "$0" "${NAMES[@]}"
