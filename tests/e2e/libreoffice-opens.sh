#!/usr/bin/env bash
# LibreOffice must open what we write: convert a few results back to PDF and check the pages.
# soffice exits 0 even when it fails, so the PDFs themselves are checked.
set -uo pipefail
cli=${QUILLMARK_CLI:?}
corpus=${QUILLMARK_CORPUS:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=("$corpus/samples/demo-text.pdf" "$corpus/samples/demo-issue-340.pdf" "$corpus/extra/jo.pdf")
"$cli" convert "${files[@]}" -o "$work/out" >"$work/paths" || exit 1
mapfile -t docs <"$work/paths"
soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --convert-to pdf --outdir "$work/pdf" "${docs[@]}" >"$work/soffice.log" 2>&1
failures=0
for docx in "${docs[@]}"; do
    pdf="$work/pdf/$(basename "${docx%.docx}").pdf"
    pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
    if [ -n "$pages" ] && [ "$pages" -ge 1 ]; then
        echo "ok: $(basename "$docx") opens in LibreOffice ($pages pages)"
    else
        echo "FAIL: LibreOffice could not convert $docx"; cat "$work/soffice.log"; failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
