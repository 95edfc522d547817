#!/usr/bin/env bash
# Speed and memory of quillmark-cli, measured side by side with the lower bound of the job
# (pdftotext + pdfimages -all), LibreOffice's own PDF import, a long document built from the
# corpus, and several files at once. Needs: /usr/bin/time, python3, poppler-utils, qpdf and,
# for the comparison with LibreOffice, soffice. See bench/README.md.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")

usage() {
    cat <<EOF
Usage: bench/run.sh [options] [FILE.pdf...]

Measures quillmark-cli on each FILE (default: ../shared/corpus/samples/*.pdf beside the
repository) and prints medians of several runs, with ratios taken pair by pair (A B A B).

Options:
  -r, --runs N        runs of every measurement (default 3)
  -c, --cli PATH      quillmark-cli to measure (default: build/release, else the newest build)
  -j, --jobs N        files at once for the batch comparison (default: cores, at least 2)
      --pages N       pages of the short document of the scaling test (default 40)
      --times K       the long document repeats the short one K times (default 10)
      --no-files      skip the per-file table and the lower bound
      --no-libreoffice  skip the comparison with LibreOffice (the slowest part)
      --no-scaling    skip the long-document test
      --no-jobs       skip the --jobs comparison
      --no-layouts    skip the flowing against the exact layout
  -k, --keep          keep the work folder (outputs and raw figures)
  -h, --help          show this help
EOF
}

runs=3
cli=""
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -ge 2 ] || jobs=2
block=40
times=10
do_files=1 do_lo=1 do_scaling=1 do_jobs=1 do_layouts=1 keep=0
files=()
while [ $# -gt 0 ]; do
    case $1 in
    -r | --runs) runs=$2; shift 2 ;;
    -c | --cli) cli=$2; shift 2 ;;
    -j | --jobs) jobs=$2; shift 2 ;;
    --pages) block=$2; shift 2 ;;
    --times) times=$2; shift 2 ;;
    --no-files) do_files=0; shift ;;
    --no-libreoffice) do_lo=0; shift ;;
    --no-scaling) do_scaling=0; shift ;;
    --no-jobs) do_jobs=0; shift ;;
    --no-layouts) do_layouts=0; shift ;;
    -k | --keep) keep=1; shift ;;
    -h | --help) usage; exit 0 ;;
    --) shift; files+=("$@"); break ;;
    -*) echo "run.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) files+=("$1"); shift ;;
    esac
done

if [ -z "$cli" ]; then
    if [ -x "$repo/build/release/src/quillmark-cli" ]; then
        cli="$repo/build/release/src/quillmark-cli"
    else
        cli=$(ls -t "$repo"/build/*/src/quillmark-cli 2>/dev/null | head -1 || true)
    fi
fi
[ -n "$cli" ] && [ -x "$cli" ] || { echo "run.sh: no quillmark-cli found; build it or pass --cli" >&2; exit 2; }
for tool in /usr/bin/time python3 pdfinfo pdftotext pdfimages qpdf; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
if [ "$do_lo" = 1 ] && ! command -v soffice >/dev/null; then
    echo "run.sh: soffice not found: skipping LibreOffice" >&2
    do_lo=0
fi
if [ ${#files[@]} -eq 0 ]; then
    files=("$repo"/../shared/corpus/samples/*.pdf)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-bench.XXXXXX")
if [ "$keep" = 1 ]; then
    echo "work folder: $work"
else
    trap 'rm -rf "$work"' EXIT
fi
raw="$work/figures.tsv" # group, item, run, side, wall seconds, peak KB, exit status, CPU seconds
printf 'group\titem\trun\tside\twall\trss\tstatus\tcpu\n' >"$raw"
pagesTsv="$work/pages.tsv"
: >"$pagesTsv"

# Files a password protects are left out: the tools compared would need it too.
usable=()
for f in "${files[@]}"; do
    if ! pages=$(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/ {print $2}') || [ -z "$pages" ]; then
        echo "skipped (pdfinfo cannot read it, e.g. a password): $f" >&2
        continue
    fi
    usable+=("$f")
    printf '%s\t%s\n' "$(basename "$f")" "$pages" >>"$pagesTsv"
done
[ ${#usable[@]} -gt 0 ] || { echo "run.sh: no readable PDF given" >&2; exit 2; }

# measure GROUP ITEM RUN SIDE COMMAND... : wall time by the shell's clock, peak memory and CPU
# time (user + system) from /usr/bin/time -v. Output of the command goes to the work folder.
measure() {
    local group=$1 item=$2 run=$3 side=$4
    shift 4
    local report="$work/time.txt" start end status
    start=$EPOCHREALTIME
    /usr/bin/time -v -o "$report" "$@" >>"$work/stdout.log" 2>>"$work/stderr.log" && status=0 || status=$?
    end=$EPOCHREALTIME
    local rss cpu
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
    cpu=$(awk -F': ' '/User time|System time/ {s += $2} END {printf "%.2f", s}' "$report")
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$group" "$item" "$run" "$side" \
        "$(python3 -c 'import sys; print(f"{float(sys.argv[2]) - float(sys.argv[1]):.4f}")' "$start" "$end")" \
        "${rss:-0}" "$status" "${cpu:-0}" >>"$raw"
}

# Lower bound of the job: text interpretation and image extraction, one after the other; wall
# times add up, peak memory is the larger one.
lowerBound() {
    local group=$1 item=$2 run=$3 file=$4
    rm -rf "$work/lb" && mkdir -p "$work/lb"
    measure "$group-part" "$item" "$run" text pdftotext "$file" "$work/lb/text.txt"
    measure "$group-part" "$item" "$run" images pdfimages -all "$file" "$work/lb/img"
}

quillmark() { # group item run side jobs files...
    local group=$1 item=$2 run=$3 side=$4 n=$5
    shift 5
    rm -rf "$work/q"
    measure "$group" "$item" "$run" "$side" "$cli" convert "$@" -o "$work/q" --jobs "$n"
}

echo "quillmark-cli: $cli"
echo "files: ${#usable[@]}, runs: $runs, load before: $(cut -d' ' -f1-3 /proc/loadavg)"

if [ "$do_files" = 1 ]; then
    echo "per file: quillmark, then the lower bound, $runs times ..."
    for run in $(seq 1 "$runs"); do
        for f in "${usable[@]}"; do
            name=$(basename "$f")
            quillmark file "$name" "$run" A 1 "$f"
            lowerBound file "$name" "$run" "$f"
        done
    done
fi

if [ "$do_lo" = 1 ]; then
    # A profile of our own, so a LibreOffice the user has open is neither used nor disturbed;
    # the first run only warms it up.
    profile="file://$work/lo-profile"
    lo=(soffice "-env:UserInstallation=$profile" --headless --infilter=writer_pdf_import
        --convert-to docx --outdir "$work/lo")
    echo "LibreOffice: warm-up ..."
    "${lo[@]}" "${usable[0]}" >/dev/null 2>&1 || true
    loRuns=$((runs < 2 ? runs : 2))
    echo "whole corpus: quillmark, then LibreOffice, $loRuns times (LibreOffice takes a while) ..."
    for run in $(seq 1 "$loRuns"); do
        quillmark corpus all "$run" A 1 "${usable[@]}"
        rm -rf "$work/lo"
        measure corpus all "$run" B "${lo[@]}" "${usable[@]}"
    done
fi

if [ "$do_scaling" = 1 ]; then
    echo "scaling: building a $((block * times))-page document from the corpus pages ..."
    mkdir -p "$work/long"
    # Enough copies of the files to fill the short document, in their order.
    total=$(awk -F'\t' '{s += $2} END {print s}' "$pagesTsv")
    copies=$(((block + total - 1) / total))
    sources=()
    for _ in $(seq 1 "$copies"); do sources+=("${usable[@]}"); done
    qpdf --warning-exit-0 --empty --pages "${sources[@]}" -- "$work/long/all.pdf"
    qpdf --warning-exit-0 --empty --pages "$work/long/all.pdf" "1-$block" -- "$work/long/short.pdf"
    repeats=()
    for _ in $(seq 1 "$times"); do repeats+=("$work/long/short.pdf"); done
    qpdf --warning-exit-0 --empty --pages "${repeats[@]}" -- "$work/long/long.pdf"
    printf 'long.pdf\t%s\nshort.pdf\t%s\n' "$((block * times))" "$block" >>"$pagesTsv"
    for run in $(seq 1 "$runs"); do
        quillmark scale "$((block * times)) vs $block pages" "$run" A 1 "$work/long/long.pdf"
        quillmark scale "$((block * times)) vs $block pages" "$run" B 1 "$work/long/short.pdf"
    done
fi

if [ "$do_jobs" = 1 ]; then
    echo "batch: --jobs $jobs, then --jobs 1, $runs times ..."
    for run in $(seq 1 "$runs"); do
        quillmark jobs "--jobs $jobs vs 1" "$run" A "$jobs" "${usable[@]}"
        quillmark jobs "--jobs $jobs vs 1" "$run" B 1 "${usable[@]}"
    done
fi

if [ "$do_layouts" = 1 ]; then
    echo "layouts: the files in the flowing layout, then in the exact one, $runs times ..."
    for run in $(seq 1 "$runs"); do
        quillmark layouts "flow vs exact" "$run" A 1 --layout flow "${usable[@]}"
        quillmark layouts "flow vs exact" "$run" B 1 --layout exact "${usable[@]}"
    done
fi

echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
python3 "$here/report.py" "$raw" "$pagesTsv"
