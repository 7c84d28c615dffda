#!/usr/bin/env python3
"""Raw material for puzzles: random rooms around a fixed idea, solved by the real solver.

    tools/gen.py THEME_FILE COUNT OUTDIR [--seed N] [--max-states N] [--jobs J]

With --needs AREA only candidates that need the idea of AREA are kept (tools/needs.py).
THEME_FILE is a Python dict literal:
    {'size': (7, 7), 'walls': (2, 6), 'place': ['p', 'o', '_', '='],
     'rooms': {'B': {'size': (3, 3), 'rows': None or [...], 'walls': (0, 2), 'place': [...]}},
     'fixed': {(x, y): 'B'}, 'header': [], 'sets': ['B 0 0 flip'], 'extra': ''}
Placed tokens go to random free inside cells; rooms without rows get a wall ring with one
random gap per side listed in 'open' (default all four sides) and random inside walls.
The candidates that the solver can do are written as boxmap sources with their length and
positions; the best by length come first in OUTDIR/index.txt.
"""
import ast, os, random, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import boxmap

NESTBOX = os.path.join(HERE, '..', 'build', 'nestbox')


def ring(w, h, rnd, walls, open_sides, place, fixed_rows=None, edge=()):
    if fixed_rows:
        g = [list(r) for r in fixed_rows]
    else:
        g = [['#' if x in (0, w - 1) or y in (0, h - 1) else '.' for x in range(w)] for y in range(h)]
        for side in open_sides:
            if side == 'U': g[0][rnd.randrange(1, w - 1)] = '.'
            if side == 'D': g[h - 1][rnd.randrange(1, w - 1)] = '.'
            if side == 'L': g[rnd.randrange(1, h - 1)][0] = '.'
            if side == 'R': g[rnd.randrange(1, h - 1)][w - 1] = '.'
            if side == 'u': g[0][w // 2] = '.'
            if side == 'd': g[h - 1][w // 2] = '.'
            if side == 'l': g[h // 2][0] = '.'
            if side == 'r': g[h // 2][w - 1] = '.'
    for tok in edge:
        side = [(x, y) for y in range(h) for x in range(w) if (x in (0, w - 1)) != (y in (0, h - 1))]
        x, y = rnd.choice(side)
        g[y][x] = tok
    free = [(x, y) for y in range(h) for x in range(w) if g[y][x] == '.' and 0 < x < w - 1 and 0 < y < h - 1]
    if not free:
        free = [(x, y) for y in range(h) for x in range(w) if g[y][x] == '.']
    rnd.shuffle(free)
    for tok in place:
        if not free: return None
        x, y = free.pop()
        g[y][x] = tok
    for _ in range(rnd.randint(*walls)):
        if not free: break
        x, y = free.pop()
        g[y][x] = '#'
    return [''.join(r) for r in g]


def make(theme, rnd):
    w, h = theme['size']
    lines = ['header: ' + x for x in theme.get('header', [])]
    rows = ring(w, h, rnd, theme.get('walls', (0, 0)), theme.get('open', ''), theme.get('place', []),
                theme.get('rows'), theme.get('edge', ()))
    if rows is None: return None
    lines.append('level A %dx%d' % (w, h))
    lines += rows
    for L, r in theme.get('rooms', {}).items():
        rw, rh = r['size']
        rr = ring(rw, rh, rnd, r.get('walls', (0, 0)), r.get('open', 'UDLR'), r.get('place', []), r.get('rows'))
        if rr is None: return None
        opts = ' '.join(r.get('opts', []))
        lines.append('level %s %dx%d %s' % (L, rw, rh, opts))
        lines += rr
    lines += ['set ' + s for s in theme.get('sets', [])]
    lines.append(theme.get('extra', ''))
    return '\n'.join(lines) + '\n'


def solve(src, max_states):
    _, text = boxmap.build(src)
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write(text)
        path = f.name
    try:
        out = subprocess.run([NESTBOX, 'solve', path, '--stats', '--max-states', str(max_states)],
                             capture_output=True, text=True, timeout=120).stdout.split('\n')
    except subprocess.TimeoutExpired:
        return None
    finally:
        os.unlink(path)
    if not out or not out[0] or out[0].startswith('unsolved'):
        return None
    pos = next((l.split() for l in out if l.startswith('positions ')), None)
    return len(out[0]), int(pos[1]) if pos else 0, out[0]


def main():
    args = sys.argv[1:]
    opt = {'--seed': '1', '--max-states': '300000', '--jobs': '4', '--min': '8', '--needs': ''}
    pos = []
    i = 0
    while i < len(args):
        if args[i] in opt:
            opt[args[i]] = args[i + 1]; i += 2
        else:
            pos.append(args[i]); i += 1
    theme = ast.literal_eval(open(pos[0]).read())
    count, outdir = int(pos[1]), pos[2]
    os.makedirs(outdir, exist_ok=True)
    rnd = random.Random(int(opt['--seed']))
    srcs = [s for s in (make(theme, rnd) for _ in range(count)) if s]
    ms = int(opt['--max-states'])
    def judged(s):
        r = solve(s, ms)
        if r and opt['--needs'] and r[0] >= int(opt['--min']):
            import needs
            changed = needs.ablate(opt['--needs'], s)
            q = solve(changed, ms) if changed else None
            if q and q[0] <= r[0]:
                return None  # the puzzle does not need its idea
        return r
    with ThreadPoolExecutor(int(opt['--jobs'])) as ex:
        res = list(ex.map(judged, srcs))
    found = []
    for n, (s, r) in enumerate(zip(srcs, res)):
        if r and r[0] >= int(opt['--min']):
            found.append((r[0], r[1], n, s, r[2]))
    found.sort(key=lambda t: (-t[0], -t[1]))
    with open(os.path.join(outdir, 'index.txt'), 'w') as idx:
        for ln, ps, n, s, sol in found:
            open(os.path.join(outdir, 'c%04d.txt' % n), 'w').write(s)
            idx.write('c%04d length %d positions %d %s\n' % (n, ln, ps, sol))
    print('%d of %d solvable and long enough' % (len(found), len(srcs)))
    for ln, ps, n, s, sol in found[:5]:
        print('c%04d length %d positions %d' % (n, ln, ps))
        print(s)


if __name__ == '__main__':
    main()
