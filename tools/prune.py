#!/usr/bin/env python3
"""Take away every inside wall of a drawn puzzle that its shortest solution does not need.

    tools/prune.py SOURCE [--max-states N]   prints the pruned source and its length

A wall stays when taking it away makes the puzzle unsolvable within the budget or shortens
it; the idea of the puzzle then rests on as few walls as it needs.
"""
import sys, os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen


def rooms_of(src):
    lines = src.split('\n')
    res, cur = [], None
    for i, l in enumerate(lines):
        if l.startswith('level '):
            f = l.split()
            w, h = (int(x) for x in f[2].split('x'))
            cur = (i + 1, w, h)
            res.append(cur)
    return lines, res


def prune(src, ms=300000, keep=None):
    """keep(trial, result) may refuse a removal (for instance when the idea is no longer needed)."""
    best = gen.solve(src, ms)
    if not best:
        return src, None
    lines, rooms = rooms_of(src)
    for start, w, h in rooms:
        for j in range(1, h - 1):
            for i in range(1, w - 1):
                row = lines[start + j]
                if row[i] != '#':
                    continue
                trial = list(lines)
                trial[start + j] = row[:i] + '.' + row[i + 1:]
                r = gen.solve('\n'.join(trial), ms)
                if r and r[0] >= best[0] and (keep is None or keep('\n'.join(trial), r)):
                    lines, best = trial, r
    return '\n'.join(lines), best


if __name__ == '__main__':
    ms = int(sys.argv[3]) if len(sys.argv) > 3 else 300000
    src, r = prune(open(sys.argv[1]).read(), ms)
    print(src)
    print('; length %s positions %s' % (r[0], r[1]) if r else '; unsolved')
