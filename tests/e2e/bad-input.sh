#!/usr/bin/env bash
# Bad input and faults through quillmark-cli, as a table: each case gives the exit status, a
# piece of the message (the file's name and the cause) and what must be left on disk. Nothing
# may crash, no package folder or tmp.zip may stay behind, and an earlier .docx survives a
# failed conversion. Prints the table it checked.
set -uo pipefail
cli=${QUILLMARK_CLI:?}
corpus=${QUILLMARK_CORPUS:?}
work=$(mktemp -d)
mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    chmod -R u+rwx "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
failures=0
table=()
export QT_QPA_PLATFORM=offscreen

# Permission cases only mean something for a user whom permissions bind: root reads anything.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    if setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    elif runuser -u nobody -- true 2>/dev/null; then
        as_user=(runuser -u nobody --)
    else
        as_user=(none)
    fi
fi

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What a failed or finished run may leave: never a package folder or a half-written archive.
no_leftovers() { # folder
    [ -d "$1" ] || return 0
    [ -z "$(find "$1" -name '~QuillmarkFiles' -o -name tmp.zip 2>/dev/null)" ]
}

# case NAME STATUS MESSAGE LEFT -- command...
# MESSAGE is an extended regular expression that standard error must match ("" when nothing is
# expected); LEFT is a shell condition checked afterwards (true when nothing more is asked).
case_() {
    local name=$1 status=$2 message=$3 left=$4
    shift 5
    local got
    "$@" >"$work/out.txt" 2>"$work/err.txt" </dev/null
    got=$?
    local line
    line=$(grep -v '^$' "$work/err.txt" | head -1 | sed "s|$work/||g")
    local verdict=ok
    if [ "$got" -ne "$status" ]; then
        fail "$name: exit $got, expected $status"; verdict=FAIL
    fi
    if [ -n "$message" ] && ! grep -Eq -- "$message" "$work/err.txt"; then
        fail "$name: message '$(cat "$work/err.txt")' lacks /$message/"; verdict=FAIL
    fi
    if grep -Eq 'AddressSanitizer|runtime error:|LeakSanitizer|ThreadSanitizer' "$work/err.txt"; then
        fail "$name: sanitizer report"; verdict=FAIL
    fi
    if ! no_leftovers "$work"; then
        fail "$name: a package folder or tmp.zip was left"; verdict=FAIL
        find "$work" \( -name '~QuillmarkFiles' -o -name tmp.zip \) -exec rm -rf {} + 2>/dev/null
    fi
    if ! eval "$left"; then
        fail "$name: left on disk: not ($left)"; verdict=FAIL
    fi
    echo "$verdict: $name"
    table+=("$name|$got|${line:-(none)}|$left")
}

skip() { # name, reason
    echo "skip: $1 ($2)"
    table+=("$1|-|skipped: $2|-")
}

sample=$corpus/samples/demo-text.pdf
multi=$corpus/samples/demo-issue-340.pdf
enc=$corpus/extra/libreoffice-writer-password.pdf
out=$work/out
mkdir -p "$work/in"
cp "$sample" "$work/in/sample.pdf"

# Not a PDF, empty, cut short, broken cross-reference table.
printf 'plain text, not a PDF\n' >"$work/in/notes.pdf"
case_ "text file named .pdf" 1 "notes\.pdf: not a PDF" '[ ! -e "$out/notes" ]' -- \
    "$cli" convert "$work/in/notes.pdf" -o "$out"
: >"$work/in/empty.pdf"
case_ "empty file" 1 "empty\.pdf: the file is empty" '[ ! -e "$out/empty" ]' -- \
    "$cli" convert "$work/in/empty.pdf" -o "$out"
head -c 9 "$sample" >"$work/in/header-only.pdf"
case_ "only the %PDF header" 1 "header-only\.pdf: .*damaged" '[ ! -e "$out/header-only" ]' -- \
    "$cli" convert "$work/in/header-only.pdf" -o "$out"
size=$(stat -c %s "$multi")
head -c $((size / 2)) "$multi" >"$work/in/cut.pdf"
# Poppler rebuilds the cross-reference table from the objects that are there, but this file's
# page tree lies in the half that is gone: an empty document would pass for a conversion.
case_ "PDF cut in half" 1 "cut\.pdf: the file has no pages" '[ ! -e "$out/cut" ]' -- \
    "$cli" convert "$work/in/cut.pdf" -o "$out"
# Every offset in the table shifted: Poppler repairs it by scanning the file.
sed 's/^\(0000\)\([0-9]\{6\} 00000 n\)/9999\2/' "$sample" >"$work/in/bad-xref.pdf"
cmp -s "$sample" "$work/in/bad-xref.pdf" && fail "bad-xref.pdf: the table was not damaged"
case_ "broken cross-reference table" 0 "" '[ -s "$out/bad-xref/PdfTransResult/bad-xref.docx" ]' -- \
    "$cli" convert "$work/in/bad-xref.pdf" -o "$out"
sed 's/startxref/startxerf/' "$sample" >"$work/in/no-startxref.pdf"
case_ "no startxref" 0 "" '[ -s "$out/no-startxref/PdfTransResult/no-startxref.docx" ]' -- \
    "$cli" convert "$work/in/no-startxref.pdf" -o "$out"

# A catalog whose page tree is missing: Poppler opens it and counts no pages.
printf '%%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%%%EOF\n' \
    >"$work/in/no-pages.pdf"
case_ "no page tree" 1 "no-pages\.pdf: the file has no pages" '[ ! -e "$out/no-pages" ]' -- \
    "$cli" convert "$work/in/no-pages.pdf" -o "$out"

# Encrypted: no, wrong and right password (user and owner).
case_ "encrypted, no password" 1 "libreoffice-writer-password\.pdf: .*password" \
    '[ ! -e "$out/libreoffice-writer-password" ]' -- "$cli" convert "$enc" -o "$out"
case_ "encrypted, wrong password" 1 "libreoffice-writer-password\.pdf: the password is wrong" \
    '[ ! -e "$out/libreoffice-writer-password" ]' -- "$cli" convert "$enc" -o "$out" --password nope
case_ "encrypted, user password" 0 "" \
    '[ -s "$out/user/libreoffice-writer-password/PdfTransResult/libreoffice-writer-password.docx" ]' -- \
    "$cli" convert "$enc" -o "$out/user" --password openpassword
case_ "encrypted, owner password" 0 "" \
    '[ -s "$out/owner/libreoffice-writer-password/PdfTransResult/libreoffice-writer-password.docx" ]' -- \
    "$cli" convert "$enc" -o "$out/owner" --password permissionpassword

# Only an owner password (printing and copying restricted): opens without one.
if command -v qpdf >/dev/null; then
    qpdf --encrypt "" ownerpw 256 -- "$sample" "$work/in/owner-only.pdf"
    case_ "owner password only, none given" 0 "" \
        '[ -s "$out/owner-only/PdfTransResult/owner-only.docx" ]' -- \
        "$cli" convert "$work/in/owner-only.pdf" -o "$out"
else
    skip "owner password only" "qpdf is not installed"
fi

# Not a file, gone, unreadable.
mkdir -p "$work/in/folder.pdf"
case_ "folder given as a file" 1 "folder\.pdf: it is a folder" '[ ! -e "$out/folder" ]' -- \
    "$cli" convert "$work/in/folder.pdf" -o "$out"
case_ "file that does not exist" 1 "gone\.pdf: cannot open the file: No such file" \
    '[ ! -e "$out/gone" ]' -- "$cli" convert "$work/in/gone.pdf" -o "$out"
cp "$sample" "$work/in/locked.pdf"
chmod 000 "$work/in/locked.pdf"
if [ "${as_user[0]:-}" = none ]; then
    skip "unreadable file" "running as root and no way to drop to nobody"
else
    chmod 777 "$work/out" 2>/dev/null || mkdir -m 777 -p "$work/out"
    case_ "unreadable file" 1 "locked\.pdf: cannot open the file: Permission denied" \
        '[ ! -e "$out/locked" ]' -- "${as_user[@]}" "$cli" convert "$work/in/locked.pdf" -o "$out"
fi
chmod 644 "$work/in/locked.pdf"

# Output folder that cannot be created or written.
: >"$work/a-file"
case_ "output folder under a file" 1 "sample\.pdf: cannot create the folder .*Not a directory" \
    '[ -f "$work/a-file" ]' -- "$cli" convert "$work/in/sample.pdf" -o "$work/a-file/out"
mkdir -p "$work/readonly"
chmod 555 "$work/readonly"
if [ "${as_user[0]:-}" = none ]; then
    skip "read-only output folder" "running as root and no way to drop to nobody"
else
    case_ "read-only output folder" 1 "sample\.pdf: cannot create the folder .*Permission denied" \
        '[ -z "$(ls -A "$work/readonly")" ]' -- \
        "${as_user[@]}" "$cli" convert "$work/in/sample.pdf" -o "$work/readonly"
fi

# A disk that fills up, at several stages (package parts, pages, archive): the earlier .docx must
# survive, the message must give the cause, and nothing half-written may stay.
if [ "$(id -u)" -eq 0 ] && mkdir -p "$work/small" && mount -t tmpfs -o size=8m tmpfs "$work/small" 2>/dev/null; then
    mounted=$work/small
    cp "$corpus/samples/demo-image.pdf" "$work/small/report.pdf"
    "$cli" convert "$work/small/report.pdf" >/dev/null 2>&1
    earlier=$(md5sum <"$work/small/report/PdfTransResult/report.docx")
    for free in 8 64 192; do
        avail=$(df -k --output=avail "$work/small" | tail -1)
        dd if=/dev/zero of="$work/small/filler" bs=1k count=$((avail - free)) 2>/dev/null
        case_ "disk full, ${free} KB free" 1 "report\.pdf: .*No space left on device" \
            '[ "$(md5sum <"$work/small/report/PdfTransResult/report.docx")" = "$earlier" ]' -- \
            "$cli" convert "$work/small/report.pdf"
        rm -f "$work/small/filler"
    done
    umount "$work/small" && mounted=""
else
    skip "disk full" "needs root and a tmpfs mount"
fi

# Page ranges.
case_ "page range that is not a number" 0 "demo-issue-340\.pdf: warning: the page range 'abc' names pages outside 1-" '[ -s "$out/demo-issue-340/PdfTransResult/demo-issue-340.docx" ]' -- \
    "$cli" convert "$multi" -o "$out" --pages abc
case_ "page range past the end" 0 "demo-issue-340\.pdf: warning: the page range '999' names pages outside 1-" '[ -s "$out/demo-issue-340/PdfTransResult/demo-issue-340.docx" ]' -- \
    "$cli" convert "$multi" -o "$out" --pages 999
case_ "reversed page range" 0 "demo-issue-340\.pdf: warning: the page range '3-1' selects no page" '[ -s "$out/demo-issue-340/PdfTransResult/demo-issue-340.docx" ]' -- \
    "$cli" convert "$multi" -o "$out" --pages 3-1
case_ "enormous page range" 0 "" '[ -s "$out/demo-issue-340/PdfTransResult/demo-issue-340.docx" ]' -- \
    "$cli" convert "$multi" -o "$out" --pages 1-99999999999999999999
case_ "blank page range" 2 "page range is empty" 'true' -- \
    "$cli" convert "$multi" -o "$out" --pages " "

# A page Poppler cannot read (its contents are a number) is left blank in its place, with a
# warning naming it; the file still converts.
printf '%s\n' '%PDF-1.4' '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj' \
    '2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >> endobj' \
    '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >> endobj' \
    '4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 42 >> endobj' \
    'trailer << /Root 1 0 R >>' '%%EOF' >"$work/in/broken-page.pdf"
case_ "page that cannot be read" 0 "broken-page\.pdf: warning: page 2 cannot be read; it is left blank" \
    '[ -s "$out/broken-page/PdfTransResult/broken-page.docx" ]' -- \
    "$cli" convert "$work/in/broken-page.pdf" -o "$out"

# Names: spaces, letters outside ASCII, no dot.
cp "$sample" "$work/in/Bericht über Straße"
case_ "name with spaces, non-ASCII, no dot" 0 "" \
    '[ -s "$out/Bericht über Straße/PdfTransResult/Bericht über Straße.docx" ]' -- \
    "$cli" convert "$work/in/Bericht über Straße" -o "$out"

# A name whose base is "..": the package must stay inside the output folder.
mkdir -p "$work/nest/out"
cp "$sample" "$work/in/...pdf"
case_ "file named ...pdf" 0 "" \
    '[ -s "$work/nest/out/...pdf/PdfTransResult/...pdf.docx" ] && [ "$(ls -A "$work/nest")" = out ]' -- \
    "$cli" convert "$work/in/...pdf" -o "$work/nest/out"

# The same file twice while the first .docx is open (LibreOffice's lock file beside it).
cp "$sample" "$work/in/twice.pdf"
"$cli" convert "$work/in/twice.pdf" -o "$out" >/dev/null 2>&1
docx=$out/twice/PdfTransResult/twice.docx
before=$(md5sum <"$docx" 2>/dev/null)
: >"$out/twice/PdfTransResult/.~lock.twice.docx#"
case_ "converted again while the .docx is open" 1 "twice\.pdf: no .docx written: .*twice\.docx" \
    '[ "$(md5sum <"$docx")" = "$before" ]' -- "$cli" convert "$work/in/twice.pdf" -o "$out"
rm -f "$out/twice/PdfTransResult/.~lock.twice.docx#"
case_ "converted again once it is closed" 0 "" '[ -s "$docx" ]' -- \
    "$cli" convert "$work/in/twice.pdf" -o "$out"

# Interrupted: the pages done so far are packaged. The corpus file is repeated so the
# conversion still runs when the signal comes, however fast the machine.
big=$work/in/GeoTopo-komprimiert.pdf
geo=$corpus/extra/GeoTopo-komprimiert.pdf
if command -v qpdf >/dev/null; then
    qpdf --warning-exit-0 --empty --pages "$geo" "$geo" "$geo" "$geo" "$geo" "$geo" "$geo" "$geo" -- "$big"
else
    cp "$geo" "$big"
fi
"$cli" convert "$big" -o "$work/int" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
for _ in $(seq 1 100); do
    [ -d "$work/int/GeoTopo-komprimiert/~QuillmarkFiles" ] && break
    sleep 0.05
done
sleep 1
kill -INT "$pid"
wait "$pid"
status=$?
idocx=$work/int/GeoTopo-komprimiert/PdfTransResult/GeoTopo-komprimiert.docx
verdict=ok
[ "$status" -eq 130 ] || { fail "Ctrl-C: exit $status, expected 130"; verdict=FAIL; }
grep -q "GeoTopo-komprimiert.pdf: interrupted; pages done so far are in" "$work/err.txt" ||
    { fail "Ctrl-C: message $(cat "$work/err.txt")"; verdict=FAIL; }
unzip -tq "$idocx" >/dev/null 2>&1 || { fail "Ctrl-C: no valid .docx"; verdict=FAIL; }
no_leftovers "$work/int" || { fail "Ctrl-C: leftovers"; verdict=FAIL; }
echo "$verdict: Ctrl-C during a long file"
table+=("Ctrl-C during a long file|$status|$(head -1 "$work/err.txt" | sed "s|$work/||g")|valid .docx of the pages done")

echo
echo "| input | exit | message | left on disk |"
echo "|---|---|---|---|"
for row in "${table[@]}"; do
    IFS='|' read -r name got line left <<<"$row"
    echo "| $name | $got | ${line//|/\\|} | ${left//|/\\|} |"
done
echo
echo "$failures failed"
[ "$failures" -eq 0 ]
