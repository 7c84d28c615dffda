#!/usr/bin/env python3
"""The difficulty curve: every puzzle's shortest solution, proven by the solver.

    tools/puzzle_table.py [--only NAME,...]   proves every puzzle of data/puzzle_data.txt
                                              shortest and writes data/PUZZLES.md and
                                              data/proofs.txt (name, length, positions)

It fails (exit 1) when a recorded solution in data/solutions.txt is not the shortest or a
puzzle is not solved within the budget. Needs build/nestbox.
"""
import os, re, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'data')
NESTBOX = os.path.join(HERE, '..', 'build', 'nestbox')
CLASSES = {0: 'core', 1: 'challenge', 2: 'side'}


def areas_of_portals():
    """puzzle -> area name, from the hub's portals and the areas their rooms are named for."""
    room_of, names, cur = {}, {}, None
    for line in open(os.path.join(DATA, 'levels', 'hub.txt')):
        depth = len(line) - len(line.lstrip('\t'))
        f = line.split()
        if not f:
            continue
        if f[0] == 'Block' and depth == 1:
            cur = f[3]
        elif f[0] == 'Floor' and f[3] == 'Portal':
            room_of[f[4]] = cur
        elif f[0] == 'Ref' and len(f) > 16 and f[16] != '_':
            names[f[3]] = f[16]
    return {p: names.get(r, '?') for p, r in room_of.items()}


def prove(name):
    out = subprocess.run([NESTBOX, 'solve', name, '--stats', '--max-states', '5000000'],
                         capture_output=True, text=True).stdout.split('\n')
    st = out[0].split()
    return name, int(st[2]), int(st[4]), float(st[8])


def main():
    puzzles = [l.split() for l in open(os.path.join(DATA, 'puzzle_data.txt')) if l.strip()]
    sols = dict(l.split() for l in open(os.path.join(DATA, 'solutions.txt')) if l.strip())
    only = None
    if '--only' in sys.argv:
        only = set(sys.argv[sys.argv.index('--only') + 1].split(','))
    names = [p[0] for p in puzzles if not only or p[0] in only]
    with ThreadPoolExecutor(4) as ex:
        res = {r[0]: r[1:] for r in ex.map(prove, names)}
    area = areas_of_portals()
    bad = 0
    rows = []
    for p in puzzles:
        name, cls, label = p[0], int(p[4]), p[6]
        if name not in res:
            continue
        length, positions, secs = res[name]
        rec = len(sols.get(name, ''))
        if length < 0 or rec != length:
            print('%s: recorded %d, shortest %d' % (name, rec, length))
            bad += 1
        rows.append((area.get(name, '?'), label, name, CLASSES[cls], length, positions))
    if only:
        for r in rows:
            print(' '.join(str(x) for x in r))
        return 1 if bad else 0
    with open(os.path.join(DATA, 'proofs.txt'), 'w') as f:
        for r in rows:
            f.write('%s %d %d\n' % (r[2], r[4], r[5]))
    n = len(rows)
    long30 = sum(1 for r in rows if r[4] >= 30)
    big = sum(1 for r in rows if r[5] >= 100000)
    md = ['# Puzzles', '',
          'Written by `tools/puzzle_table.py` (run it after `cmake --build build`); every length is',
          'proven shortest by `nestbox solve --stats`, and "positions" is how many positions the',
          'solver visited to prove it.', '',
          '%d puzzles; %d need 30 moves or more; %d need 100,000 positions or more to prove.' % (n, long30, big), '']
    cur = None
    for r in rows:
        if r[0] != cur:
            cur = r[0]
            md += ['', '## ' + cur, '', '| label | puzzle | class | shortest | positions |', '|---|---|---|---:|---:|']
        md.append('| %s | %s | %s | %d | %d |' % (r[1], r[2], r[3], r[4], r[5]))
    open(os.path.join(DATA, 'PUZZLES.md'), 'w').write('\n'.join(md) + '\n')
    print('%d puzzles, %d of 30+ moves, %d of 100k+ positions, %d mismatches' % (n, long30, big, bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
