#!/usr/bin/env python3
"""The difficulty curve: every puzzle's proven shortest length, area by area.

    tools/puzzle_table.py        writes data/PUZZLES.md from data/proofs.txt (the stored
                                 proofs that `make prove` writes) and the hub's portals,
                                 with the figures of the designers' check (data/checks.txt,
                                 written by tools/check.py --write) and the play tests
                                 (data/playtests.txt: "name | what the player said")

It fails (exit 1) when a puzzle has no proof or its recorded solution in data/solutions.txt
is not as long as its proof says.
"""
import os, re, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'data')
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


def main():
    puzzles = [l.split() for l in open(os.path.join(DATA, 'puzzle_data.txt')) if l.strip()]
    sols = dict(l.split() for l in open(os.path.join(DATA, 'solutions.txt')) if l.strip())
    res = {}
    for line in open(os.path.join(DATA, 'proofs.txt')):
        f = line.split()
        if len(f) == 4 and not f[0].startswith('#'):
            res[f[0]] = (int(f[2]), int(f[3]))
    area = areas_of_portals()
    checks, plays = {}, {}
    path = os.path.join(DATA, 'checks.txt')
    if os.path.exists(path):
        for line in open(path):
            f = line.split()
            if len(f) >= 5 and not f[0].startswith('#'):
                checks[f[0]] = (f[1], f[2], f[4].replace('_', ' '), f[3])
    path = os.path.join(DATA, 'playtests.txt')
    if os.path.exists(path):
        for line in open(path):
            if '|' in line and not line.startswith('#'):
                n, said = line.split('|', 1)
                plays[n.strip()] = said.strip().replace('|', '/')
    bad = 0
    rows = []
    for p in puzzles:
        name, cls, label = p[0], int(p[4]), p[6]
        if name not in res:
            print('%s: no stored proof (run make prove)' % name)
            bad += 1
            continue
        length, positions = res[name]
        rec = len(sols.get(name, ''))
        if length < 0 or rec != length:
            print('%s: recorded %d, shortest %d' % (name, rec, length))
            bad += 1
        rows.append((area.get(name, '?'), label, name, CLASSES[cls], length, positions,
                     checks.get(name, ('', '', '', '')), plays.get(name, '')))
    n = len(rows)
    long30 = sum(1 for r in rows if r[4] >= 30)
    big = sum(1 for r in rows if r[5] >= 100000)
    md = ['# Puzzles', '',
          'Written by `tools/puzzle_table.py` from the stored proofs of `make prove`: every length',
          'is proven shortest by the solver, and "positions" is how many positions it stored to',
          'prove it. Inside an area the puzzles run from the gentlest to the hardest.', '',
          'The designers\' check (`tools/check.py`, described in `tools/README.md`) adds: pushes',
          '(moves that move more than the players), the longest walk (moves in a row with no push',
          'and no going into or out of a box), necessity (the puzzle with its area\'s idea taken',
          'away: none = no solution, +N = N moves longer; mixed puzzles list each idea), and',
          '**knots**, the difficulty measure: log2 of the positions the proof stored, plus half a',
          'knot a push, plus ten times the dead-end share (of the other moves from each position',
          'along the shortest solution, the share that loses the puzzle). The play test column',
          'comes from `data/playtests.txt`.', '',
          '%d puzzles; %d need 30 moves or more; %d need 100,000 positions or more to prove.' % (n, long30, big), '']
    cur = None
    for r in rows:
        if r[0] != cur:
            cur = r[0]
            md += ['', '## ' + cur, '',
                   '| label | puzzle | class | shortest | positions | pushes | longest walk | necessity | knots | play test |',
                   '|---|---|---|---:|---:|---:|---:|---|---:|---|']
        c = r[6]
        md.append('| %s | %s | %s | %d | %d | %s | %s | %s | %s | %s |' % (r[1], r[2], r[3], r[4], r[5], c[0], c[1], c[2], c[3], r[7]))
    open(os.path.join(DATA, 'PUZZLES.md'), 'w').write('\n'.join(md) + '\n')
    print('%d puzzles, %d of 30+ moves, %d of 100k+ positions, %d mismatches' % (n, long30, big, bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
