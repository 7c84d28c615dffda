#!/usr/bin/env python3
"""Pick generated candidates for an area's puzzles: passing, unlike each other, climbing.

    tools/pick.py AREA NAME,NAME,... DIR [DIR...] [--write] [--max-length N (60)] [--skip DIR/cNNNN,...] [--square]

--square keeps to candidates whose rooms are all square (an oblong room puts a puzzle in
the achievement group of oblong rooms).

Every candidate of the DIRs (tools/gen.py output) is put through checks 1 to 4 of
tools/check.py against the shipped puzzles of the other areas, and measured in knots. From
those that pass (and whose every box moves), NAMEs are filled in order of length (the hub orders an area that way):
each one differs from the ones picked before in a third of its cells, shares no template
with them, and climbs in knots. With --write each is written as tools/designs/NAME.txt and
data/levels/NAME.txt, and its solution is printed as a `NAME SEQ` line.
"""
import os, sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import boxmap, check, tempfile


def candidates(dirs):
    for d in dirs:
        for line in open(os.path.join(d, 'index.txt')):
            f = line.split()
            yield d, f[0], int(f[2]), int(f[4]), f[5]


def measure(item, area, shipped):
    d, c, length, positions, seq = item
    src = open(os.path.join(d, c + '.txt')).read()
    _, text = boxmap.build(src)
    j = check.judge_candidate(text, seq, check.AREA_IDEAS.get(area, []), shipped)
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write(text)
        path = f.name
    try:
        tr = check.trace(path, seq, True)
    finally:
        os.unlink(path)
    k, share = check.knots(positions, j['pushes'], tr['alts'])
    # every box of the puzzle is part of it: each one moves
    if check.idle_boxes(tr):
        j['fails'].append('a box that never moves')
    return {'dir': d, 'c': c, 'src': src, 'text': text, 'seq': seq, 'length': length, 'positions': positions,
            'k': k, 'share': share, 'judge': j, 'pic': check.main_picture(tr), 'template': check.template(tr)}


def main():
    argv = sys.argv[1:]
    max_length = 60
    skip_arg = None
    if '--max-length' in argv:
        k = argv.index('--max-length')
        max_length = int(argv[k + 1])
        del argv[k:k + 2]
    if '--skip' in argv:
        k = argv.index('--skip')
        skip_arg = argv[k + 1]
        del argv[k:k + 2]
    args = [a for a in argv if not a.startswith('--')]
    write = '--write' in argv
    only_square = '--square' in argv
    area, names, dirs = args[0], args[1].split(','), args[2:]
    own = set()
    for p in check.load_puzzles():
        if p['area'] == area:
            own.add(p['name'])
    shipped = {n: t for n, t in check.shipped_traces().items() if n not in own}
    skip = set(skip_arg.split(',')) if skip_arg else set()
    items = [it for it in candidates(dirs) if os.path.basename(it[0]) + '/' + it[1] not in skip]
    with ThreadPoolExecutor(4) as ex:
        ms = list(ex.map(lambda it: measure(it, area, shipped), items))
    def square(m):
        return all(w == h for w, h in (tuple(int(v) for v in l.split()[2].split('x')) for l in m['src'].split('\n') if l.startswith('level ')))
    good = sorted((m for m in ms if not m['judge']['fails'] and m['length'] <= max_length and (square(m) or not only_square)), key=lambda m: (m['length'], m['positions']))
    print('%d of %d candidates pass checks 1 to 4' % (len(good), len(ms)))
    # the longest climbing chain, then spread over it
    picked = []
    longer = lambda m: any(v != 'none' for v in m['judge']['ideas'].values())
    for m in good:
        if longer(m) and sum(longer(p) for p in picked) >= len(names) // check.LONGER_SHARE:
            continue
        if picked and m['k'] < picked[-1]['k'] + 0.3:
            continue
        if any(check.diff_share(m['pic'], p['pic']) < check.MIN_DIFF for p in picked):
            continue
        if m['template'] and any(p['template'] == m['template'] for p in picked):
            continue
        picked.append(m)
    if len(picked) > len(names):
        step = (len(picked) - 1) / (len(names) - 1) if len(names) > 1 else 0
        picked = [picked[round(i * step)] for i in range(len(names))]
    # a pick whose level the solver now solves otherwise (after walls were added) is measured
    # again by tools/check.py; here it is enough that each passes
    for name, m in zip(names, picked):
        j = m['judge']
        print('%-16s %s/%s length %d positions %d pushes %d walk %d first %s knots %.1f dead %.2f' % (
            name, os.path.basename(m['dir']), m['c'], m['length'], m['positions'], j['pushes'], j['longest_walk'],
            j['first_work'], m['k'], m['share']))
        if write:
            src = 'name: %s\n; from %s/%s\n%s' % (name, os.path.basename(m['dir']), m['c'], m['src'])
            open(os.path.join(HERE, 'designs', name + '.txt'), 'w').write(src)
            open(os.path.join(HERE, '..', 'data', 'levels', name + '.txt'), 'w').write(m['text'])
            print('%s %s' % (name, m['seq']))
    if len(picked) < len(names):
        print('only %d of %d filled' % (len(picked), len(names)))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
