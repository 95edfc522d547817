#!/usr/bin/env bash
# End to end through quillmark-cli: real corpus files in, packages out, failures explained.
set -uo pipefail
cli=${QUILLMARK_CLI:?}
corpus=${QUILLMARK_CORPUS:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # description, condition...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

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
