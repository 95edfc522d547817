#!/usr/bin/env bash
# Time and peak memory of quillmark-cli on pages built to exhaust a converter (a hundred thousand
# tiny characters, an image claiming 50,000 x 50,000 pixels, forms nested a hundred deep, a font
# without a name, a path of 100,000 segments, a page 200 inches wide).
# Usage: scripts/hostile.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The unit tests make the files; QUILLMARK_HOSTILE_OUT keeps a copy of each.
QUILLMARK_HOSTILE_OUT=$work/pdf "$build/tests/quillmark_tests" \
    --gtest_filter='Pages/HostileContentTest.*' >/dev/null
printf '%-18s %6s %9s %10s  %s\n' file exit seconds "peak MB" result
for pdf in "$work"/pdf/*.pdf; do
    name=$(basename "$pdf" .pdf)
    status=0
    /usr/bin/time -f '%e %M' -o "$work/time" timeout 300 "$build/src/quillmark-cli" convert \
        "$pdf" -o "$work/out" >/dev/null 2>"$work/err" || status=$?
    read -r seconds kb <"$work/time" || true
    docx=$work/out/$name/PdfTransResult/$name.docx
    result=$( [ -s "$docx" ] && echo "$(stat -c %s "$docx") bytes .docx" || head -1 "$work/err")
    printf '%-18s %6s %9s %10s  %s\n' "$name" "$status" "$seconds" "$((kb / 1024))" "$result"
done
