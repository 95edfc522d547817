#!/usr/bin/env bash
# Converts corpus PDFs and measures each result with docx-fidelity, one summary line per file.
#   scripts/fidelity.sh [--cli PATH] [--out DIR] [FILE.pdf...]   (default: every corpus file)
# Extra docx-fidelity options can be passed in FIDELITY_OPTS (e.g. "--no-workarounds").
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$root/build/release/src/quillmark-cli"
out=$(mktemp -d)
while [ $# -gt 0 ]; do
    case "$1" in
        --cli) cli=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) break ;;
    esac
done
mkdir -p "$out"
corpus="$root/../shared/corpus"
tool="$root/../shared/tools/docx-fidelity"
if [ $# -gt 0 ]; then files=("$@"); else files=("$corpus"/samples/*.pdf "$corpus"/extra/*.pdf); fi
for pdf in "${files[@]}"; do
    base=$(basename "$pdf" .pdf)
    password=()
    [ "$base" = libreoffice-writer-password ] && password=(--password openpassword)
    if ! docx=$("$cli" convert "$pdf" -o "$out" "${password[@]}" 2>"$out/$base.err"); then
        printf '%-34s convert failed: %s\n' "$base" "$(tail -1 "$out/$base.err")"
        continue
    fi
    # shellcheck disable=SC2086
    line=$("$tool" "$pdf" "$docx" ${FIDELITY_OPTS:-} 2>&1 | grep '^fidelity:')
    printf '%-34s %s\n' "$base" "${line#fidelity: }"
done
