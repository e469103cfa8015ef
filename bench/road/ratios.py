#!/usr/bin/env python3
"""Medians of interleaved RUN lines (ours and the peer's) and the peer / ours ratio per figure."""
import statistics
import sys
from collections import defaultdict

FIGURES = [
    ("us_per_frame", "us per frame"),
    ("p50_frame_us", "p50 frame us"),
    ("p99_frame_us", "p99 frame us"),
    ("launch_to_first_frame_ms", "launch -> first frame ms"),
    ("time_maxrss_kb", "peak RSS kB"),
]
COUNTS = ["coins", "props", "enemies", "obstacles", "unexpected", "chunks_hidden"]


def main(paths):
    runs = defaultdict(list)
    for p in paths:
        with open(p) as f:
            for line in f:
                if line.startswith("RUN "):
                    r = dict(kv.split("=", 1) for kv in line.split()[1:] if "=" in kv)
                    side = r["engine_arg"] if r["engine_arg"] in ("ours", "before") else "peer"
                    runs[(int(r["chunks"]), side)].append(r)
    before_any = any(k[1] == "before" for k in runs)
    if before_any:
        print("| chunks | figure | ours | peer | peer / ours | before | peer / before |")
        print("|---|---|---|---|---|---|---|")
    else:
        print("| chunks | figure | ours | peer | peer / ours |")
        print("|---|---|---|---|---|")
    for c in sorted({k[0] for k in runs}):
        ours, peer = runs.get((c, "ours"), []), runs.get((c, "peer"), [])
        for key, label in FIGURES:
            o = [float(r[key]) for r in ours if key in r]
            g = [float(r[key]) for r in peer if key in r]
            if not o or not g:
                continue
            mo, mg = statistics.median(o), statistics.median(g)
            ratio = f"{mg / mo:.1f}x" if mo > 0 else "-"
            row = f"| {c} | {label} | {mo:.1f} | {mg:.1f} | {ratio} |"
            b = [float(r[key]) for r in runs.get((c, "before"), []) if key in r]
            if b:
                mb = statistics.median(b)
                row += f" {mb:.1f} | {mg / mb:.1f}x |" if mb > 0 else f" {mb:.1f} | - |"
            print(row)
        for side, rs in (("ours", ours), ("peer", peer), ("before", runs.get((c, "before"), []))):
            if rs:
                counts = " ".join(f"{k}={'/'.join(sorted({r.get(k, '?') for r in rs}))}" for k in COUNTS)
                print(f"| {c} | counts, {side} ({len(rs)} runs) | {counts} | | |")
        for side in ("ours", "before"):
            rs = runs.get((c, side), [])
            if not rs:
                continue
            cpf = statistics.median(float(r["us_per_frame"]) for r in rs) / c if c else 0
            fm = statistics.median(float(r.get("first_moving_frame_us", 0)) for r in rs)
            p50 = statistics.median(float(r["p50_frame_us"]) for r in rs)
            extra = f"per chunk-frame {cpf:.2f} us; " if c else ""
            print(f"| {c} | {side}: {extra}first moving frame {fm:.0f} us (p50 frame {p50:.0f} us) | | | |")


if __name__ == "__main__":
    main(sys.argv[1:])
