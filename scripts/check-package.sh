#!/usr/bin/env bash
# Builds the Debian package in a configured and built build directory and
# checks it: its name, the files it must hold, stripped programs, compressed
# manual pages and changelog, declared dependencies, the versions of the
# changelog and the metadata, and lintian's verdict.
# Usage: scripts/check-package.sh [BUILD_DIR]   (default: build/ci)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}

failures=0
fail() {
    echo "package: $*" >&2
    failures=$((failures + 1))
}

rm -f "$build"/tarvik_*.deb
if ! output=$(cd "$build" && cpack -G DEB 2>&1); then
    echo "$output" >&2
    exit 1
fi
shopt -s nullglob
debs=("$build"/tarvik_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "package: cpack made ${#debs[@]} packages, not one" >&2
    exit 1
fi
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tarvik_${version}_${arch}.deb" ] || fail "named $(basename "$deb")"

listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in \
    usr/bin/tarvik usr/bin/tarvik-cli \
    usr/share/applications/tarvik.desktop \
    usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/tarvik.png \
    usr/share/man/man1/tarvik.1.gz usr/share/man/man1/tarvik-cli.1.gz \
    usr/share/bash-completion/completions/tarvik-cli \
    usr/share/doc/tarvik/copyright usr/share/doc/tarvik/changelog.gz; do
    grep -qx "\./$file" <<<"$listing" || fail "does not hold /$file"
done
metainfo=$(grep -E '^\./usr/share/metainfo/[^/]+\.metainfo\.xml$' <<<"$listing" || true)
[ -n "$metainfo" ] || fail "holds no AppStream metadata"
outside=$(grep -vE '^\./(usr/|usr/(bin|share)/.*)?$' <<<"$listing" || true)
[ -z "$outside" ] || fail "holds files outside /usr/bin and /usr/share: $outside"

# libdeflate is linked into the programs; expat, libcrypto (libssl3), libzip
# and libdivsufsort are opened on first use, which dpkg-shlibdeps cannot
# see, so the package must name them itself.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libexpat1 libzip4 libdivsufsort3 libssl3; do
    [[ $depends == *"$library "* ]] || fail "does not depend on $library ($depends)"
done

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
for program in tarvik tarvik-cli; do
    file "$tree/usr/bin/$program" | grep -q ', stripped' || fail "/usr/bin/$program is not stripped"
done
for gz in usr/share/man/man1/tarvik.1.gz usr/share/man/man1/tarvik-cli.1.gz \
    usr/share/doc/tarvik/changelog.gz; do
    gzip -t "$tree/$gz" 2>/dev/null || fail "/$gz is not gzip"
done
changelog=$(gzip -dc "$tree/usr/share/doc/tarvik/changelog.gz" | head -1)
[[ $changelog == "tarvik ($version) "* ]] || fail "the changelog starts '$changelog', not version $version"
[ -z "$metainfo" ] || grep -q "<release version=\"$version\"" "$tree/${metainfo#./}" ||
    fail "the newest release of the metadata is not $version"

# Errors fail the check; lintian's warnings are shown.
status=0
output=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$output" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"

[ "$failures" -eq 0 ] || exit 1
echo "package: $deb"
