#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed programs from elsewhere: what a
# user gets from `cmake --install` must work without the source or build tree.
set -uo pipefail
build=${QUILLMARK_BUILD_DIR:?}
sample=${QUILLMARK_SAMPLE:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=check.sh
source "$(dirname "$0")/check.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
check "cmake --install succeeds" test $? -eq 0
for file in bin/quillmark-cli bin/quillmark share/applications/quillmark.desktop \
    share/icons/hicolor/scalable/apps/quillmark.svg share/man/man1/quillmark-cli.1.gz \
    share/man/man1/quillmark.1.gz share/quillmark/manual/index.html \
    share/quillmark/fontconfig/25-quillmark-windows-fonts.conf; do
    check "installs $file" test -s "$prefix/$file"
done
check "nothing written outside the prefix (no /etc)" test ! -e "$prefix/etc"
check "the programs find every library" \
    test -z "$(ldd "$prefix/bin/quillmark-cli" "$prefix/bin/quillmark" | grep 'not found')"
desktop="$prefix/share/applications/quillmark.desktop"
check "desktop entry opens PDF files with the program" \
    grep -qx 'MimeType=application/pdf;' "$desktop"
check "desktop entry passes the files" grep -qx 'Exec=quillmark %F' "$desktop"
check "desktop entry names its icon" grep -qx 'Icon=quillmark' "$desktop"
check "the manual page reads" test -n "$(MANWIDTH=80 man -l "$prefix/share/man/man1/quillmark-cli.1.gz" 2>/dev/null | grep -- '--json')"

# Run from an unrelated folder on a copy of the sample, so nothing can come from the trees.
mkdir -p "$work/run"
cp "$sample" "$work/run/sample.pdf"
printf 'plain text\n' >"$work/run/notes.pdf"
cd "$work/run" || exit 1
cli="$prefix/bin/quillmark-cli"

version=$("$cli" --version)
check "--version names the program and a version" \
    bash -c '[[ "$0" =~ ^quillmark-cli\ [0-9]+\.[0-9]+\.[0-9]+$ ]]' "$version"

check "the desktop program tells its version" test "$(QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/quillmark" --version 2>/dev/null)" = "Quillmark ${version#quillmark-cli }"

"$cli" convert sample.pdf -o out >"$work/paths" 2>"$work/err"
check "the installed program converts (exit 0)" test $? -eq 0
check "it prints the .docx path" test "$(cat "$work/paths")" = "out/sample/PdfTransResult/sample.docx"
check "the .docx is a Word package" \
    test "$(unzip -Z1 out/sample/PdfTransResult/sample.docx 2>/dev/null | head -1)" = "[Content_Types].xml"
check "the document has text" \
    test "$(unzip -p out/sample/PdfTransResult/sample.docx word/document.xml | grep -c '<w:t')" -gt 0

# Progress shows on a terminal, and -q hides it (script(1) gives the program a terminal).
if command -v script >/dev/null; then
    script -qec "'$cli' convert sample.pdf -o tty" /dev/null >"$work/tty" 2>&1
    check "progress shows on a terminal" grep -q '%' "$work/tty"
    script -qec "'$cli' convert sample.pdf -o quiet -q" /dev/null >"$work/quiet" 2>&1
    check "-q shows no progress" test -z "$(grep '%' "$work/quiet")"
    check "-q still converts" grep -q 'quiet/sample/PdfTransResult/sample.docx' "$work/quiet"
fi

# --json: one valid object per input file, in order, whatever became of it.
"$cli" convert sample.pdf notes.pdf -o json --json >"$work/json" 2>"$work/err"
check "a failed file in --json mode exits 1" test $? -eq 1
check "--json prints one line per file" test "$(wc -l <"$work/json")" -eq 2
python3 - "$work/json" <<'PY'
import json, os, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
done, failed = (json.loads(line) for line in lines)
keys = {"input", "output", "pages", "layout", "status", "seconds", "error"}
assert set(done) == keys and set(failed) == keys, (done, failed)
assert done["input"] == "sample.pdf" and done["status"] == "Success!" and done["layout"] == "exact", done
assert done["output"] == "json/sample/PdfTransResult/sample.docx" and os.path.isfile(done["output"]), done
assert done["pages"] >= 1 and done["seconds"] >= 0 and done["error"] is None, done
assert failed["input"] == "notes.pdf" and failed["status"] == "Init err!", failed
assert failed["output"] is None and failed["pages"] == 0 and "not a PDF" in failed["error"], failed
PY
check "--json objects are valid and tell input, output, pages, layout, status, time and error" test $? -eq 0

echo "$failures failed"
[ "$failures" -eq 0 ]
