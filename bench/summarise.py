"""Collects "name | value" rows from the runs of a benchmark on stdin and prints them as a
Markdown table: the value, or min / median / max where a figure has several."""
import collections
import statistics
import sys

rows = collections.OrderedDict()
for line in sys.stdin:
    if "|" not in line:
        continue
    name, value = [p.strip() for p in line.rsplit("|", 1)]
    try:
        rows.setdefault(name, []).append(float(value))
    except ValueError:
        pass


def fmt(v):
    return ("%.0f" % v) if abs(v) >= 100 else ("%.3g" % v)


if all(len(vals) == 1 for vals in rows.values()):
    print("| figure | value |")
    print("|---|---:|")
    for name, vals in rows.items():
        print("| %s | %s |" % (name, fmt(vals[0])))
    sys.exit(0)
print("| figure | min | median | max |")
print("|---|---:|---:|---:|")
for name, vals in rows.items():
    print("| %s | %s | %s | %s |" % (name, fmt(min(vals)), fmt(statistics.median(vals)),
                                      fmt(max(vals))))
