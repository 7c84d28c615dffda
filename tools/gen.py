#!/usr/bin/env python3
"""Raw material for puzzles: random rooms around a fixed idea, solved by the real solver.

    tools/gen.py THEME_FILE COUNT OUTDIR [--seed N] [--max-states N] [--jobs J]
                 [--needs AREA] [--backward] [--judge] [--passing] [--tries N] [--boxes-move]

COUNT candidates are kept: raw ones are made until COUNT pass (at most --tries, by
default 100 times COUNT). Candidates with fewer pushes than --min-pushes (default 5) are
dropped (and with --boxes-move those with a box that never moves), and floor of the outermost room that the solution never comes near is walled up
(then outer wall rows and columns that only pad are cut off, and a player whose solution
opens with a long walk starts two moves before its first push) before the candidate is judged.

With --needs AREA (or ideas joined by '+', as eat+players, for a mixed area) only
candidates that need the idea of AREA are kept: taken away as
tools/check.py takes it away (tools/README.md), the candidate has no solution or needs at
least 8 moves more. With --backward each candidate is also built backward: its boxes start
on their targets (the player on its own target) and a walker pulls them away, room by room,
before the solver proves it forward. With --judge every kept candidate is put through the
designers' checks 1 to 4 (idea, work, copy against the shipped puzzles, tidy) and the
candidates that pass come first; with --passing (and --judge) only candidates that pass
checks 1 to 4 are kept, the others are dropped and more raw ones made. Each kept candidate is printed with its necessity result,
pushes, longest walk and first push.
THEME_FILE is a Python dict literal:
    {'size': (7, 7), 'walls': (2, 6), 'place': ['p', 'o', '_', '='],
     'rooms': {'B': {'size': (3, 3), 'rows': None or [...], 'walls': (0, 2), 'place': [...]}},
     'fixed': {(x, y): 'B'}, 'header': [], 'sets': ['B 0 0 flip'], 'extra': ''}
Placed tokens go to random free inside cells; rooms without rows get a wall ring with one
random gap per side listed in 'open' (default all four sides; '*' one to three sides at
random) and random inside walls. 'sizes': [(w, h), ...] in place of 'size' draws the size.
The candidates that the solver can do are written as boxmap sources with their length and
positions; the best by length come first in OUTDIR/index.txt.
"""
import ast, os, random, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import boxmap

NESTBOX = os.path.join(HERE, '..', 'build', 'nestbox')


def ring(w, h, rnd, walls, open_sides, place, fixed_rows=None, edge=(), stuck=(), stuck_wall=''):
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
    for tok in stuck:
        # a cell against a wall (not in a corner): a box there only slides along the wall,
        # so to take it anywhere else the idea is needed
        wall = lambda x, y: not (0 <= x < w and 0 <= y < h) or g[y][x] == '#'
        if stuck_wall:
            # the wall on that side ('U' above) and two open cells opposite it (for the
            # box that takes it and the player behind that box)
            dx, dy = {'U': (0, -1), 'D': (0, 1), 'L': (-1, 0), 'R': (1, 0)}[stuck_wall]
            corners = [(x, y) for (x, y) in free if g[y][x] == '.' and wall(x + dx, y + dy) and
                       not wall(x - dx, y - dy) and not wall(x - 2 * dx, y - 2 * dy)]
        else:
            corners = [(x, y) for (x, y) in free if g[y][x] == '.' and
                       (wall(x - 1, y) or wall(x + 1, y)) != (wall(x, y - 1) or wall(x, y + 1))]
        if not corners: return None
        x, y = rnd.choice(corners)
        free.remove((x, y))
        g[y][x] = tok
    return [''.join(r) for r in g]


def sides(openings, rnd):
    """'*': one to three sides at random (a gap in each), '*m' the same with the gaps in the
    middle (where a box that enters or is eaten comes in), else the sides as written."""
    if openings == '*m':  # the same, each gap in the middle of its side
        return ''.join(rnd.sample('udlr', rnd.randint(1, 3)))
    if openings != '*':
        return openings
    return ''.join(rnd.sample('UDLR', rnd.randint(1, 3)))


def make(theme, rnd):
    w, h = rnd.choice(theme['sizes']) if 'sizes' in theme else theme['size']
    lines = ['header: ' + x for x in theme.get('header', [])]
    rows = ring(w, h, rnd, theme.get('walls', (0, 0)), sides(theme.get('open', ''), rnd), theme.get('place', []),
                theme.get('rows'), theme.get('edge', ()), theme.get('stuck', ()), theme.get('stuck_wall', ''))
    if rows is None: return None
    lines.append('level A %dx%d' % (w, h))
    lines += rows
    for L, r in theme.get('rooms', {}).items():
        rows = r.get('rows')
        if 'drawings' in r:  # one of several fixed drawings
            rows = rnd.choice(r['drawings'])
        rw, rh = (len(rows[0]), len(rows)) if rows else rnd.choice(r['sizes']) if 'sizes' in r else r['size']
        rr = ring(rw, rh, rnd, r.get('walls', (0, 0)), sides(r.get('open', 'UDLR'), rnd), r.get('place', []), rows,
                  (), r.get('stuck', ()))
        if rr is None: return None
        opts = ' '.join(r.get('opts', []))
        lines.append('level %s %dx%d %s' % (L, rw, rh, opts))
        lines += rr
    lines += ['set ' + s for s in theme.get('sets', [])]
    lines.append(theme.get('extra', ''))
    return '\n'.join(lines) + '\n'


CELL = {'.': ('.', None), '_': ('_', None), '=': ('=', None), 'p': ('.', 'p'), '+': ('=', 'p'),
        'o': ('.', 'o'), '*': ('_', 'o'), 'q': ('=', 'o'), '%': ('.', '%'), '^': ('.', '^')}


def split_cell(c):
    if c in CELL:
        return CELL[c]
    if c.isalpha() and c.isupper():
        return ('.', c)
    if c.isalpha() and c not in 'opq':
        return ('_', c.upper())
    return None  # a wall or something that stays


def join_cell(floor, obj):
    if obj is None:
        return floor
    if obj == 'p':
        return {'.': 'p', '=': '+'}.get(floor)
    if obj == 'o':
        return {'.': 'o', '_': '*', '=': 'q'}.get(floor)
    if obj in '%^':
        return obj if floor == '.' else None
    return {'.': obj, '_': obj.lower()}.get(floor)


def backward(src, rnd, steps=(25, 70)):
    """The candidate built backward: in every room the boxes are put on the room's targets
    (the player on its own target) and a walker pulls them away; None when nothing moved."""
    lines = src.split('\n')
    rooms, cur = [], None
    for i, l in enumerate(lines):
        if l.startswith('level '):
            cur = [i + 1, []]
            rooms.append(cur)
        elif cur is not None and l and l[0] in '#._=po*q%^+$!' or (cur is not None and l[:1].isalpha() and not l.startswith(('set ', 'raw ', 'header:', 'name:'))):
            if cur is not None:
                cur[1].append(i)
    pulls = 0
    for ri, (first, idx) in enumerate(rooms):
        g = [list(lines[i]) for i in idx]
        h = len(g)
        if h < 3:
            continue
        w = len(g[0])
        cells = {(x, y): split_cell(g[y][x]) for y in range(1, h - 1) for x in range(1, w - 1)}
        cells = {k: list(v) for k, v in cells.items() if v is not None}
        targets = [k for k, v in cells.items() if v[0] == '_' and v[1] is None]
        boxes = [k for k, v in cells.items() if v[1] not in (None, 'p') and v[0] != '_']
        rnd.shuffle(targets)
        for b, t in zip(boxes, targets):
            cells[b][1], cells[t][1] = None, cells[b][1]
        walker = next((k for k, v in cells.items() if v[1] == 'p'), None)
        if walker:
            home = next((k for k, v in cells.items() if v[0] == '=' and v[1] is None), None)
            if home:
                cells[walker][1], cells[home][1] = None, 'p'
                walker = home
        else:
            free = [k for k, v in cells.items() if v[1] is None]
            if not free:
                continue
            walker = rnd.choice(free)
        real = cells[walker][1] == 'p'
        dirs = ((1, 0), (-1, 0), (0, 1), (0, -1))
        for _ in range(rnd.randint(*steps)):
            dx, dy = rnd.choice(dirs)
            # a walker beside a box mostly steps away from it, pulling it along
            beside = [(-ex, -ey) for ex, ey in dirs if cells.get((walker[0] + ex, walker[1] + ey), [0, None])[1] not in (None, 'p')]
            if beside and rnd.random() < 0.6:
                dx, dy = rnd.choice(beside)
            to = (walker[0] + dx, walker[1] + dy)
            if to not in cells or cells[to][1] is not None:
                continue
            back = (walker[0] - dx, walker[1] - dy)
            pull = back in cells and cells[back][1] not in (None, 'p') and rnd.random() < 0.75
            if real and join_cell(cells[to][0], 'p') is None:
                continue
            if pull and join_cell(cells[walker][0], cells[back][1]) is None:
                pull = False
            if real:
                cells[to][1], cells[walker][1] = 'p', None
            if pull:
                cells[walker][1], cells[back][1] = cells[back][1], None
                pulls += 1
            walker = to
        joined = {k: join_cell(*v) for k, v in cells.items()}
        if any(c is None for c in joined.values()):
            continue  # a room the walker left in a state the drawing has no cell for
        for (x, y), c in joined.items():
            g[y][x] = c
        for j, i in enumerate(idx):
            lines[i] = ''.join(g[j])
    return '\n'.join(lines) if pulls else None


def tidied(src, seq):
    """The candidate with walls on the floor of its outermost room that the solution never
    comes near (no block stands on the cell or beside it). The solution still works, but a
    new wall can open a shorter way (a push that fails tries the next attempt), so the
    caller solves it again."""
    import check
    _, text = boxmap.build(src)
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write(text)
        path = f.name
    try:
        tr = check.trace(path, seq, False)
    finally:
        os.unlink(path)
    if not tr['won']:
        return src
    _, far = check.tidy(tr)
    far = [tuple(int(v) for v in c.replace(':', ',').split(',')) for c in far]
    far = [(x, y) for r, x, y in far if r == 0]
    if not far:
        return src
    lines = src.split('\n')
    start = next(i for i, l in enumerate(lines) if l.startswith('level ')) + 1
    h = tr['rooms'][0][1]
    if len(lines) < start + h or any(len(lines[start + j]) != tr['rooms'][0][0] for j in range(h)):
        return src  # the drawing was padded square: leave it
    for x, y in far:
        row = list(lines[start + h - 1 - y])
        if row[x] in '._=':
            row[x] = '#'
        lines[start + h - 1 - y] = ''.join(row)
    return '\n'.join(lines)


def started_later(src, seq):
    """The candidate with its player standing where the solution's first walk has brought it
    two moves before the first push, when that walk is longer than a puzzle may open with;
    the same source otherwise (or when the player is not in the outermost room). The caller
    solves it again."""
    import check
    _, text = boxmap.build(src)
    fig, tr = check.candidate_figures(text, seq)
    first = fig['first_work']
    if first is None or first <= check.FIRST_WORK:
        return src
    st = tr['states'][first - 2]
    players = [v for v in st.values() if v[4]]
    if len(players) != 1 or players[0][0] != 0:
        return src
    _, x, y, _, _ = players[0]
    lines = src.split('\n')
    at = next(i for i, l in enumerate(lines) if l.startswith('level '))
    w, h = (int(v) for v in lines[at].split()[2].split('x'))
    if tr['rooms'][0][:2] != (w, h):
        return src  # the drawing was padded square
    rows = lines[at + 1:at + 1 + h]
    here = [(j, i) for j, r in enumerate(rows) for i, c in enumerate(r) if c in 'p+']
    others = [l for l in lines[at + 1 + h:] if not l.startswith(('level ', 'set ', 'raw ')) and ('p' in l or '+' in l)]
    if len(here) != 1 or others:
        return src
    j, i = here[0]
    to = h - 1 - y
    put = {'.': 'p', '=': '+'}.get(rows[to][x])
    if put is None:
        return src
    rows[j] = rows[j][:i] + {'p': '.', '+': '='}[rows[j][i]] + rows[j][i + 1:]
    rows[to] = rows[to][:x] + put + rows[to][x + 1:]
    return '\n'.join(lines[:at + 1] + rows + lines[at + 1 + h:])


def cropped(src):
    """The candidate without the outer wall rows and columns of its outermost room that only
    pad (the row inside them is all walls too), when it stays square (a room that is not
    square is drawn padded to a square); drawings with 'set' lines keep their size."""
    lines = src.split('\n')
    if any(l.startswith('set ') for l in lines):
        return src
    at = next(i for i, l in enumerate(lines) if l.startswith('level '))
    f = lines[at].split()
    w, h = (int(v) for v in f[2].split('x'))
    g = lines[at + 1:at + 1 + h]
    if len(g) != h or any(len(r) != w for r in g):
        return src
    wall = lambda r: all(c == '#' for c in r)
    cut = False
    while len(g) > 3 and wall(g[0]) and wall(g[1]): g = g[1:]; cut = True
    while len(g) > 3 and wall(g[-1]) and wall(g[-2]): g = g[:-1]; cut = True
    col = lambda j: ''.join(r[j] for r in g)
    while len(g[0]) > 3 and wall(col(0)) and wall(col(1)): g = [r[1:] for r in g]; cut = True
    while len(g[0]) > 3 and wall(col(-1)) and wall(col(-2)): g = [r[:-1] for r in g]; cut = True
    if not cut or len(g) != len(g[0]):
        return src  # a room that is not square is drawn padded square: leave it
    f[2] = '%dx%d' % (len(g[0]), len(g))
    return '\n'.join(lines[:at] + [' '.join(f)] + g + lines[at + 1 + h:])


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
    opt = {'--seed': '1', '--max-states': '300000', '--jobs': '4', '--min': '8', '--needs': '', '--tries': '', '--min-pushes': '5'}
    flags = {'--backward': False, '--judge': False, '--boxes-move': False, '--passing': False}
    pos = []
    i = 0
    while i < len(args):
        if args[i] in flags:
            flags[args[i]] = True; i += 1
        elif args[i] in opt:
            opt[args[i]] = args[i + 1]; i += 2
        else:
            pos.append(args[i]); i += 1
    theme = ast.literal_eval(open(pos[0]).read())
    count, outdir = int(pos[1]), pos[2]
    os.makedirs(outdir, exist_ok=True)
    rnd = random.Random(int(opt['--seed']))
    ms = int(opt['--max-states'])
    limit = int(opt['--tries']) if opt.get('--tries') else count * 100

    def raw():
        # forward and, with --backward, every second one built backward
        s = make(theme, rnd)
        if s and flags['--backward'] and len(srcs) % 2 == 0:
            s = backward(s, rnd) or s
        return s
    import check
    # an area, or ideas joined by '+' (eat+players) for the mixed areas
    need = opt['--needs']
    ideas = check.AREA_IDEAS.get(need, need.split('+') if '+' in need else []) if need else []
    shipped = check.shipped_traces(int(opt['--jobs'])) if flags['--judge'] else {}

    def judged(s):
        r = solve(s, ms)
        if not r or r[0] < int(opt['--min']):
            return None
        t = cropped(tidied(s, r[2]))
        if t != s:
            r = solve(t, ms)
            if not r or r[0] < int(opt['--min']):
                return None
            s = t
        t = started_later(s, r[2])
        if t != s:
            r2 = solve(t, ms)
            if r2 and r2[0] >= int(opt['--min']):
                s, r = t, r2
        _, text = boxmap.build(s)
        if flags['--judge']:
            j = check.judge_candidate(text, r[2], ideas, shipped)
        else:
            j, _ = check.candidate_figures(text, r[2])
            j['ideas'] = {}
            for idea in ideas:
                v = check.necessity(text, idea, r[0], ms * 4)
                if v is not None:
                    j['ideas'][idea] = v
        # the necessity check is a hard filter
        for v in j['ideas'].values():
            if v != 'none' and not (v.startswith('+') and int(v[1:]) >= check.LONGER_BY):
                return None
        if ideas and not j['ideas']:
            return None
        if j['pushes'] < int(opt['--min-pushes']):
            return None
        if flags['--boxes-move'] and j['idle_boxes']:
            return None
        if flags['--passing'] and j['fails']:
            return None
        return s, r, j
    # Raw candidates in batches until COUNT of them are kept (or the tries run out): the
    # necessity check is a hard filter, so COUNT is the number that need their idea.
    srcs, found, seen = [], [], set()
    with ThreadPoolExecutor(int(opt['--jobs'])) as ex:
        while len(found) < count and len(srcs) < limit:
            batch = []
            while len(batch) < 4 * int(opt['--jobs']) and len(srcs) < limit:
                s = raw()
                srcs.append(s)
                if s and s not in seen:
                    seen.add(s)
                    batch.append((len(srcs) - 1, s))
            for (n, s), rj in zip(batch, ex.map(lambda t: judged(t[1]), batch)):
                if rj and len(found) < count:
                    s, r, j = rj
                    found.append((len(j['fails']) if flags['--judge'] else 0, -r[0], -r[1], n, s, r, j))
    found.sort(key=lambda t: t[:3])
    with open(os.path.join(outdir, 'index.txt'), 'w') as idx:
        for _, _, _, n, s, r, j in found:
            open(os.path.join(outdir, 'c%04d.txt' % n), 'w').write(s)
            idx.write('c%04d length %d positions %d %s\n' % (n, r[0], r[1], r[2]))
    passing = sum(1 for f in found if f[0] == 0)
    print('%d of %d raw candidates solvable, long enough and needing their idea%s' % (
        len(found), len(srcs), '; %d pass checks 1 to 4' % passing if flags['--judge'] else ''))
    for _, _, _, n, s, r, j in found:
        nec = ' '.join('%s %s' % kv for kv in j['ideas'].items()) or '-'
        print('c%04d length %d positions %d necessity %s pushes %d longest_walk %d first_push %s%s' % (
            n, r[0], r[1], nec, j['pushes'], j['longest_walk'], j['first_work'],
            ('  ok' if not j['fails'] else '  ' + '; '.join(j['fails'])) if flags['--judge'] else ''))


if __name__ == '__main__':
    main()
