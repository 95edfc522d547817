#!/usr/bin/env python3
"""Prints the tables of bench/run.sh from its raw figures: medians over runs, and ratios taken
pair by pair (run i of one side against run i of the other), then their median."""
import csv
import sys
from collections import defaultdict
from statistics import median


def load(path):
    rows = defaultdict(dict)  # (group, item, run) -> side -> (wall, rss KB, status, CPU s)
    with open(path, newline="") as f:
        for r in csv.DictReader(f, delimiter="\t"):
            rows[(r["group"], r["item"], int(r["run"]))][r["side"]] = (
                float(r["wall"]), int(r["rss"]), int(r["status"]), float(r.get("cpu") or 0))
    return rows


def pairs(rows, group, item):
    """Runs of one item, in order, as {side: (wall, rss, status, cpu)}."""
    return [sides for (g, i, _), sides in sorted(rows.items()) if g == group and i == item]


def items(rows, group):
    seen = []
    for (g, i, _) in sorted(rows, key=lambda k: k[2]):
        if g == group and i not in seen:
            seen.append(i)
    return seen


def spread(values):
    m = median(values)
    return (max(values) - min(values)) / m * 100 if m > 0 else 0.0


def verdict(ok):
    return "met" if ok else "MISSED"


def mb(kb):
    return kb / 1024


def main():
    rows = load(sys.argv[1])
    pages = {}
    with open(sys.argv[2]) as f:
        for line in f:
            name, count = line.rstrip("\n").split("\t")
            pages[name] = int(count)
    failures = [(k, s, v) for k, sides in rows.items() for s, v in sides.items() if v[2] != 0]

    files = items(rows, "file")
    if files:
        print("Per file: quillmark against the lower bound (pdftotext + pdfimages -all)")
        print(f"{'file':34} {'pages':>5} {'ours s':>8} {'ours MB':>8} {'bound s':>8} "
              f"{'bound MB':>8} {'ratio':>6} {'spread':>7}")
        ours_total, bound_total, ratios = 0.0, 0.0, {}
        for name in files:
            ours = pairs(rows, "file", name)
            bound = pairs(rows, "file-part", name)
            bound_runs = [(p["text"][0] + p["images"][0], max(p["text"][1], p["images"][1]))
                          for p in bound]
            walls = [p["A"][0] for p in ours]
            r = median(a["A"][0] / b[0] for a, b in zip(ours, bound_runs) if b[0] > 0)
            ratios[name] = r
            ours_total += median(walls)
            bound_total += median(b[0] for b in bound_runs)
            print(f"{name[:34]:34} {pages.get(name, 0):>5} {median(walls):>8.3f} "
                  f"{mb(median(p['A'][1] for p in ours)):>8.1f} "
                  f"{median(b[0] for b in bound_runs):>8.3f} "
                  f"{mb(median(b[1] for b in bound_runs)):>8.1f} {r:>6.2f} "
                  f"{spread(walls):>6.0f}%")
        longest = max(files, key=lambda n: (pages.get(n, 0), n))
        median_ratio = median(ratios.values())
        print(f"{'total (sum of medians)':34} {sum(pages.get(n, 0) for n in files):>5} "
              f"{ours_total:>8.3f} {'':>8} {bound_total:>8.3f} {'':>8} "
              f"{ours_total / bound_total:>6.2f}")
        print(f"median of the per-file ratios: {median_ratio:.2f} (target at most 1.5: "
              f"{verdict(median_ratio <= 1.5)})")
        print(f"longest file, {longest} ({pages.get(longest, 0)} pages): {ratios[longest]:.2f} "
              f"(target at most 1.5: {verdict(ratios[longest] <= 1.5)})")
        print("spread = (slowest - fastest) / median of our runs: the noise of this machine")
        print()

    for item in items(rows, "corpus"):
        runs = pairs(rows, "corpus", item)
        speedups = [p["B"][0] / p["A"][0] for p in runs if "A" in p and "B" in p]
        print("Whole corpus in one process: quillmark against LibreOffice's PDF import (warm)")
        print(f"  quillmark   {median(p['A'][0] for p in runs):8.2f} s  "
              f"{mb(median(p['A'][1] for p in runs)):7.1f} MB")
        print(f"  LibreOffice {median(p['B'][0] for p in runs):8.2f} s  "
              f"{mb(median(p['B'][1] for p in runs)):7.1f} MB")
        print(f"  LibreOffice / quillmark, pair by pair: {median(speedups):.1f}x "
              f"(runs: {', '.join(f'{s:.1f}' for s in speedups)}; target at least 10x: "
              f"{verdict(median(speedups) >= 10)})")
        print()

    for item in items(rows, "scale"):
        runs = pairs(rows, "scale", item)
        t = [p["A"][0] / p["B"][0] for p in runs]
        m = [p["A"][1] / p["B"][1] for p in runs]
        long_pages, short_pages = pages.get("long.pdf", 0), pages.get("short.pdf", 1)
        print(f"Scaling: {item} (the long one repeats the short one)")
        print(f"  long    {median(p['A'][0] for p in runs):8.2f} s  "
              f"{mb(median(p['A'][1] for p in runs)):7.1f} MB  "
              f"{median(p['A'][0] for p in runs) / max(long_pages, 1) * 1000:6.1f} ms a page")
        print(f"  short   {median(p['B'][0] for p in runs):8.2f} s  "
              f"{mb(median(p['B'][1] for p in runs)):7.1f} MB  "
              f"{median(p['B'][0] for p in runs) / short_pages * 1000:6.1f} ms a page")
        limit_t = 1.1 * long_pages / short_pages
        print(f"  time ratio {median(t):.2f} (runs: {', '.join(f'{x:.2f}' for x in t)}; "
              f"target at most {limit_t:.0f}: {verdict(median(t) <= limit_t)})")
        print(f"  memory ratio {median(m):.2f} (runs: {', '.join(f'{x:.2f}' for x in m)}; "
              f"target at most 1.3: {verdict(median(m) <= 1.3)})")
        print()

    for item in items(rows, "jobs"):
        runs = pairs(rows, "jobs", item)
        r = [p["A"][0] / p["B"][0] for p in runs]
        print(f"Batch of the files: {item}")
        # Cores kept busy (CPU time over wall time): one file alone may already use more than
        # one, which bounds what several at once can gain.
        for label, side in (("parallel  ", "A"), ("one by one", "B")):
            wall = median(p[side][0] for p in runs)
            cpu = median(p[side][3] for p in runs)
            print(f"  {label} {wall:6.2f} s  {mb(median(p[side][1] for p in runs)):7.1f} MB  "
                  f"CPU {cpu:6.2f} s  cores used {cpu / wall if wall > 0 else 0:.2f}")
        print(f"  time ratio {median(r):.2f} (runs: {', '.join(f'{x:.2f}' for x in r)}; "
              f"target at most 0.6 on 2 cores: {verdict(median(r) <= 0.6)})")
        print()

    for item in items(rows, "layouts"):
        runs = pairs(rows, "layouts", item)
        r = [p["A"][0] / p["B"][0] for p in runs]
        print(f"Layouts: {item}, the files one by one")
        for label, side in (("flowing", "A"), ("exact  ", "B")):
            print(f"  {label} {median(p[side][0] for p in runs):8.2f} s  "
                  f"{mb(median(p[side][1] for p in runs)):7.1f} MB")
        print(f"  time ratio {median(r):.2f} (runs: {', '.join(f'{x:.2f}' for x in r)}; "
              f"target at most 1.2: {verdict(median(r) <= 1.2)})")
        print()

    if failures:
        print("Commands that failed (their figures are in the tables all the same):")
        for (group, item, run), side, v in sorted(failures):
            print(f"  {group} {item} run {run} {side}: exit status {v[2]}")


if __name__ == "__main__":
    main()
