#!/usr/bin/env python3
"""Runs tarnwell-bench once (with repetitions) and prints the medians and the goal ratios.

Usage: bench/ratios.py build/native/bench/tarnwell-bench [REPETITIONS]
"""
import json
import subprocess
import sys

bench = sys.argv[1]
repetitions = sys.argv[2] if len(sys.argv) > 2 else "9"
result = subprocess.run(
    [bench, "--benchmark_format=json", "--benchmark_repetitions=" + repetitions,
     "--benchmark_report_aggregates_only=true"],
    check=True, capture_output=True, text=True)
report = json.loads(result.stdout)
median = {b["run_name"]: b["real_time"] / 1000.0  # microseconds
          for b in report["benchmarks"] if b.get("aggregate_name") == "median"}

print("cores: %d, %s MHz" % (report["context"]["num_cpus"], report["context"]["mhz_per_cpu"]))
for name, value in median.items():
    print("%-22s %10.1f us" % (name, value))
goals = [
    ("BM_paint/3840/2160", "BM_clear/3840/2160", 0.25),
    ("BM_paint/7680/2160", "BM_clear/7680/2160", 0.15),
    ("BM_advance", "BM_clear/1920/1080", 0.10),
]
for part, whole, goal in goals:
    ratio = median[part] / median[whole]
    print("%-18s / %-18s = %.3f (goal <= %.2f: %s)" % (part, whole, ratio, goal, "met" if ratio <= goal else "NOT met"))
