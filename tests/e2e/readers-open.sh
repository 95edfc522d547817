#!/usr/bin/env bash
# Every reader must open what we write: the package is checked against the Office Open XML
# schemas and opened with python-docx and pandoc, on files that between them hold columns, tab
# stops, pictures (PNG and JPEG), shapes, text boxes, invisible text and Chinese and Japanese text.
set -uo pipefail
cli=${QUILLMARK_CLI:?}
corpus=${QUILLMARK_CORPUS:?}
validate=${QUILLMARK_TOOLS:?}/docx-validate
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=("$corpus/samples/demo-section.pdf" "$corpus/samples/demo-image.pdf"
       "$corpus/samples/demo-path-transformation.pdf" "$corpus/samples/demo-text-hidden.pdf"
       "$corpus/extra/jo.pdf" "$corpus/extra/issue-842-example.pdf"
       "$corpus/extra2/table-columnwise-tariff-sheet.pdf")
"$cli" convert "${files[@]}" -o "$work/out" -q >"$work/paths" || exit 1
mapfile -t docs <"$work/paths"
[ "${#docs[@]}" -eq "${#files[@]}" ] || { echo "FAIL: not every file converted"; exit 1; }
"$validate" "${docs[@]}"
