#!/usr/bin/env python3
"""Pick generated candidates for named puzzles, prune them, and write their files.

    tools/curate.py PLAN CANDIDATE_ROOT     PLAN lines: NAME THEME TARGET_LENGTH [MIN_POSITIONS] [needs=AREA]

For each line, the unused candidate of THEME (CANDIDATE_ROOT/THEME/index.txt) closest to
the target length (among those with at least MIN_POSITIONS) is pruned and written to
tools/designs/NAME.txt and data/levels/NAME.txt; its solution goes to /tmp/curated.txt.
"""
import os, sys
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import boxmap, prune, gen

used = set()
for d in os.listdir(os.path.join(HERE, 'designs')):
    for l in open(os.path.join(HERE, 'designs', d)):
        if l.startswith('; from '):
            used.add(tuple(l[7:].strip().split('/')))
plan, root = sys.argv[1], sys.argv[2]
out = open('/tmp/curated.txt', 'a')
for line in open(plan):
    f = line.split()
    if not f or f[0].startswith(';'):
        continue
    name, theme, target = f[0], f[1], int(f[2])
    minpos = int(f[3]) if len(f) > 3 and f[3].isdigit() else 0
    area = next((x[6:] for x in f[3:] if x.startswith('needs=')), None)
    if os.path.exists(os.path.join(HERE, 'designs', name + '.txt')):
        continue
    cands = []
    for l in open(os.path.join(root, theme, 'index.txt')):
        g = l.split()
        if (theme, g[0]) in used or int(g[4]) < minpos:
            continue
        cands.append((abs(int(g[2]) - target), -int(g[4]), g[0], int(g[4])))
    if not cands:
        print(name, 'no candidate'); continue
    cands.sort()
    c = cands[0][2]
    budget = min(2000000, max(100000, 3 * cands[0][3]))
    used.add((theme, c))
    src = open(os.path.join(root, theme, c + '.txt')).read()
    keep = None
    if area:
        import needs
        def keep(trial, r, area=area):
            q = gen.solve(needs.ablate(area, trial), budget)
            return q is None or q[0] > r[0]
    src, r = prune.prune(src, budget, keep)
    if not r:
        print(name, 'unsolved after pruning'); continue
    src = 'name: %s\n; from %s/%s\n%s' % (name, theme, c, src)
    open(os.path.join(HERE, 'designs', name + '.txt'), 'w').write(src)
    _, text = boxmap.build(src)
    open(os.path.join(HERE, '..', 'data', 'levels', name + '.txt'), 'w').write(text)
    out.write('%s %s %d %d\n' % (name, r[2], r[0], r[1]))
    out.flush()
    print(name, theme, c, 'length', r[0], 'positions', r[1])
