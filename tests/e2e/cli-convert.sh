#!/usr/bin/env bash
# End to end through quillmark-cli: real corpus files in, packages out, failures explained.
set -uo pipefail
cli=${QUILLMARK_CLI:?}
corpus=${QUILLMARK_CORPUS:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=check.sh
source "$(dirname "$0")/check.sh"

# Every sample converts, in one batch, and each package starts with its content types.
mapfile -t samples < <(ls "$corpus"/samples/*.pdf)
"$cli" convert "${samples[@]}" -o "$work/out" >"$work/paths" 2>"$work/err"
check "all samples convert (exit 0)" test $? -eq 0
check "one path per sample" test "$(wc -l <"$work/paths")" -eq "${#samples[@]}"
while read -r docx; do
    first=$(unzip -Z1 "$docx" 2>/dev/null | head -1)
    [ "$first" = "[Content_Types].xml" ] || { echo "bad package: $docx"; failures=$((failures + 1)); }
done <"$work/paths"
check "no package folder left" test -z "$(find "$work/out" -name '~QuillmarkFiles')"
check "no tmp.zip left" test -z "$(find "$work/out" -name tmp.zip)"
check "layout <out>/<base>/PdfTransResult/<base>.docx" test -f "$work/out/demo-text/PdfTransResult/demo-text.docx"
check "image folder made" test -d "$work/out/demo-text/PdfImages"

# Several files at once: every file converts and the paths keep the input order.
"$cli" convert "$corpus/samples/demo-whisper_2_3.pdf" "$corpus/samples/demo-blank.pdf" \
    "$corpus/samples/demo-table.pdf" --jobs 2 -o "$work/jobs" >"$work/paths" 2>"$work/err"
check "--jobs 2 converts (exit 0)" test $? -eq 0
check "--jobs 2 prints the paths in input order" test "$(sed 's|.*/||' "$work/paths" | tr '\n' ' ')" = \
    "demo-whisper_2_3.docx demo-blank.docx demo-table.docx "
# Two PDFs of the same name share a work folder: they must not run at the same time.
mkdir -p "$work/one" "$work/two"
cp "$corpus/samples/demo-blank.pdf" "$work/one/same.pdf"
cp "$corpus/samples/demo-table.pdf" "$work/two/same.pdf"
"$cli" convert "$work/one/same.pdf" "$work/two/same.pdf" -j 2 -o "$work/same" >"$work/paths" 2>"$work/err"
check "same work folder with --jobs 2 converts" test $? -eq 0 -a "$(wc -l <"$work/paths")" -eq 2
check "the later file's result is kept" test "$(unzip -p "$work/same/same/PdfTransResult/same.docx" word/document.xml | grep -c '<w:t')" -gt 0
check "no package folder left after --jobs" test -z "$(find "$work/jobs" "$work/same" -name '~QuillmarkFiles')"

# Encrypted: no password, wrong password, user and owner password.
enc="$corpus/extra/libreoffice-writer-password.pdf"
"$cli" convert "$enc" -o "$work/enc" >/dev/null 2>"$work/err"
check "encrypted without password fails" test $? -eq 1
check "message names the file and asks for the password" grep -q "libreoffice-writer-password.pdf: .*password" "$work/err"
"$cli" convert "$enc" -o "$work/enc" --password wrong >/dev/null 2>"$work/err"
check "wrong password fails" test $? -eq 1
check "wrong password is named" grep -q "password is wrong" "$work/err"
for pw in openpassword permissionpassword; do
    "$cli" convert "$enc" -o "$work/enc-$pw" --password "$pw" >"$work/paths" 2>"$work/err"
    check "password $pw converts" test $? -eq 0 -a -s "$work/paths"
done
QUILLMARK_PASSWORD=openpassword "$cli" convert "$enc" -o "$work/enc-env" >/dev/null 2>&1
check "password from the environment" test $? -eq 0

# Not a PDF: refused with the file and the cause; the other files still convert.
printf 'plain text\n' >"$work/notes.pdf"
"$cli" convert "$work/notes.pdf" "$corpus/samples/demo-blank.pdf" -o "$work/mixed" >"$work/paths" 2>"$work/err"
check "a bad file fails the run" test $? -eq 1
check "message names the bad file" grep -q "notes.pdf: not a PDF" "$work/err"
check "the good file still converts" grep -q "demo-blank.docx" "$work/paths"

# Page ranges, including one far past the end.
"$cli" convert "$corpus/samples/demo-issue-340.pdf" --pages "2,9-100000000" -o "$work/range" >/dev/null 2>&1
check "huge page range is clamped and converts" test $? -eq 0

# Usage.
"$cli" --help | grep -q "Usage: quillmark-cli convert"
check "--help" test $? -eq 0
"$cli" convert >/dev/null 2>&1
check "usage error exits 2" test $? -eq 2

echo "$failures failed"
[ "$failures" -eq 0 ]
