#!/usr/bin/env python3
"""The designers' check: is every shipped puzzle worth solving?

    tools/check.py                    every puzzle; prints each failure and a summary
    tools/check.py NAME|AREA ...      only those puzzles or areas (Enter, Area_Enter, ...)
    tools/check.py --json             the results as JSON on standard output
    tools/check.py --write            also write data/checks.txt and data/PUZZLES.md
    tools/check.py --report FILE      also write the full report to FILE
    tools/check.py --jobs J           solver runs at once (default 4)
    tools/check.py --fast             skip the slow parts (the climb's dead-end search)
    tools/check.py --root DIR         check the puzzles of another checkout (DIR/data), with
                                      this checkout's build
    tools/check.py --candidates DIR --needs AREA   checks 1 to 4 for the candidates that
                                      tools/gen.py wrote into DIR (against the shipped puzzles)

Each puzzle's recorded solution (data/solutions.txt) is replayed on the solver's rules
(`nestbox solve LEVEL --trace SEQ`), and the puzzle is solved again with its area's idea
taken away. The checks, the ways an idea is taken away and the difficulty measure are
described in tools/README.md. Exit status 1 while any puzzle fails a check.
"""
import json, os, re, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..')
DATA = os.path.join(ROOT, 'data')
LEVELS_BY_PATH = False  # --root: levels are read from DIR/data/levels, not the build's own
NESTBOX = os.path.join(ROOT, 'build', 'nestbox')
sys.path.insert(0, HERE)
import puzzle_table

# The figures of the checks.
MIN_PUSHES = 5          # pushes, an area's first two puzzles excepted
FIRST_WORK = 6          # the first push (or entering/leaving a box) within this many moves
LONGEST_WALK = 10       # no more walking moves in a row than this
LONGER_BY = 8           # without its idea a puzzle is unsolvable, or this much longer ...
LONGER_SHARE = 5        # ... for at most one puzzle in this many of an area
MIN_DIFF = 1 / 3        # any two puzzles differ in this share of their cells
TEMPLATE_MAX = 2        # puzzles that may share a template
FAR_FLOOR = 3           # floor cells the solution never comes near
CLIMB_SLACK = 1.0       # knots a puzzle may fall below the one before it in its area
WALK_SHARE_MAX = 0.64   # the walking share over the set may not grow (63.8% when the check came)
ABLATE_STATES = 3000000
ALT_STATES = 100000

MIXED = {'Challenge', 'Reception', 'Index', 'Appendix'}
FINALE = 'iii'
# What taking an area's idea away means, as edits of the level text (see README).
AREA_IDEAS = {
    'Intro': [], 'Enter': ['enter'], 'Empty': ['enter'], 'Eat': ['eat'], 'Reference': ['refs'],
    'Clone': ['clones'], 'Transfer': ['enter'], 'Open': ['enter'], 'Center': ['selfrefs'],
    'Flip': ['flip'], 'Cycle': ['selfrefs'], 'Swap': ['clones'], 'Player': ['players'],
    'Possess': ['possess'], 'Wall': ['walls'], 'InfiniteExit': ['infinity'],
    'InfiniteEnter': ['infinity'], 'MultiInfinite': ['infinity'], 'Priority': ['order'],
    'Extrude': ['shed'], 'Push': ['innerpush'],
}
# The ideas a mixed puzzle (and the finale) may combine; entering is every room's and
# does not count as one of its ideas.
MIXED_IDEAS = ['eat', 'clones', 'selfrefs', 'flip', 'players', 'possess', 'walls', 'order', 'shed', 'innerpush']


# ---------------------------------------------------------------- taking ideas away

DEFAULT_ORDER = ['push', 'enter', 'eat', 'possess']


def ablate(text, idea):
    """The level text with one idea taken away; the same text when the level has none of it."""
    lines = text.split('\n')
    head_end = lines.index('#') if '#' in lines else 1
    head, body = lines[:head_end], lines[head_end:]
    if idea in ('enter', 'eat', 'possess_order'):
        word = {'enter': 'enter', 'eat': 'eat', 'possess_order': 'possess'}[idea]
        order = DEFAULT_ORDER
        rest = []
        for l in head:
            if l.startswith('attempt_order '):
                order = [w.strip() for w in l.split(None, 1)[1].split(',')]
            else:
                rest.append(l)
        order = [w for w in order if word not in w]
        if idea == 'eat' and not any(l.lstrip().startswith(('Block', 'Ref')) for l in body):
            return text
        return '\n'.join(rest + ['attempt_order ' + ','.join(order)] + body)
    if idea in ('order', 'shed', 'innerpush'):
        key = {'order': 'attempt_order ', 'shed': 'shed ', 'innerpush': 'inner_push '}[idea]
        return '\n'.join([l for l in head if not l.startswith(key)] + body)
    out, stack, skip_depth = [], [], None
    players = []
    for i, l in enumerate(body):
        depth = len(l) - len(l.lstrip('\t'))
        f = l.split()
        if skip_depth is not None:
            if f and depth > skip_depth:
                continue
            skip_depth = None
        while stack and stack[-1][0] >= depth:
            stack.pop()
        if f and f[0] in ('Block', 'Ref', 'Wall'):
            pl = {'Block': 11, 'Ref': 10, 'Wall': 3}[f[0]]
            if len(f) > pl and f[pl] == '1':
                order = {'Block': 13, 'Ref': 12, 'Wall': 5}[f[0]]
                players.append((int(f[order]) if len(f) > order else 0, len(out)))
        t = '\t' * depth
        if f and f[0] == 'Block':
            stack.append((depth, f[3]))
            if idea == 'flip' and len(f) > 14:
                f[14] = '0'
            if idea == 'possess' and len(f) > 12:
                f[12] = '0'
            l = t + ' '.join(f)
        elif f and f[0] == 'Ref':
            self_ref = any(f[3] == rid for _, rid in stack)
            if (idea == 'refs' or (idea == 'selfrefs' and self_ref) or (idea == 'clones' and not self_ref)):
                # a plain box with the reference's player flags
                l = t + 'Block %s %s %d 1 1 0.1 0.8 1 1 1 %s %s %s %s 0 0' % (
                    f[1], f[2], 7000 + i, f[10], f[11], f[12], f[13])
            else:
                if idea == 'flip' and len(f) > 13:
                    f[13] = '0'
                if idea == 'possess' and len(f) > 11:
                    f[11] = '0'
                l = t + ' '.join(f)
        elif f and f[0] == 'Wall':
            if idea == 'walls' and (f[3] == '1' or f[4] == '1'):
                f[3:6] = ['0', '0', '0']
            if idea == 'possess':
                f[4] = '0'
            l = t + ' '.join(f)
        out.append(l)
    if idea == 'players':
        players.sort()
        for _, at in players[1:]:
            f = out[at].split()
            depth = len(out[at]) - len(out[at].lstrip('\t'))
            if f[0] == 'Block' and (f[4], f[5]) != ('1', '1'):
                continue  # a player that is a room stays
            out[at] = '\t' * depth + 'Wall %s %s 0 0 0' % (f[1], f[2])
    res = '\n'.join(head + out)
    return res


def without(text, idea):
    """(level text, solver switches) with one idea taken away; None when the level has none
    of it. Infinity is no edit of the text: the rules make infinite zones on demand for any
    room that can be left or entered without end, so the solver plays on rules where a move
    that would go on through an infinite exit or enter fails there, as at a wall. Every room
    that can hold itself is shown by a reference, so a level without one has no infinity."""
    if idea == 'infinity':
        has = any(l.split()[:1] == ['Ref'] for l in text.split('\n'))
        return (text, ['--no-infinity']) if has else None
    changed = ablate(text, idea)
    return None if changed == text else (changed, [])


def necessity(text, idea, length, states=ABLATE_STATES):
    """Solved again without the idea: 'none' (no solution), '+N' (N moves longer), '?' (the
    search ran out), or None when the level has none of it."""
    w = without(text, idea)
    if w is None:
        return None
    n, status = solve_text(w[0], states, w[1])
    return 'none' if status == 'none' else ('?' if status == 'unknown' else '+%d' % (n - length))


# ---------------------------------------------------------------- the solver

def run(args, timeout=900):
    try:
        return subprocess.run([NESTBOX] + args, capture_output=True, text=True, timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        return 'unsolved: time limit\n'


def solve_text(text, states=ABLATE_STATES, switches=()):
    """(length or None, status): status 'solved', 'none' (no solution) or 'unknown'.
    switches: the solver's rule switches (--no-infinity)."""
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write(text)
        path = f.name
    try:
        out = run(['solve', path, '--max-states', str(states), '--max-memory', '2048'] + list(switches)).split('\n')
    finally:
        os.unlink(path)
    first = out[0] if out else ''
    if first.startswith('unsolved'):
        return None, 'none' if 'no solution' in first else 'unknown'
    if not first:
        return None, 'unknown'
    return len(first), 'solved'


def trace(name, seq, alternatives):
    args = ['solve', name, '--trace', seq or '-']
    if alternatives:
        args += ['--alternatives', '--max-states', str(ALT_STATES)]
    rooms, blocks, states, alts, won = {}, {}, [], [], False
    for line in run(args).split('\n'):
        f = line.split()
        if not f:
            continue
        if f[0] == 'room':
            rooms[int(f[1])] = (int(f[2]), int(f[3]), f[4:])
        elif f[0] == 'block':
            blocks[int(f[1])] = (f[2], int(f[3]))
        elif f[0] == 'at':
            st = {}
            for item in f[2:]:
                i, rest = item.split(':')
                lv, x, y, fl, p = (int(v) for v in rest.split(','))
                st[int(i)] = (lv, x, y, fl, p)
            states.append(st)
        elif f[0] == 'alts':
            alts.append(tuple(int(v) for v in f[2:5]))
        elif f[0] == 'won':
            won = f[1] == '1'
    return {'rooms': rooms, 'blocks': blocks, 'states': states, 'alts': alts, 'won': won}


# ---------------------------------------------------------------- one puzzle's figures

def work_figures(tr):
    """pushes, work moves, the first work move (1-based), the longest walk, walking moves."""
    st = tr['states']
    pushes = work = walk = longest = 0
    first = None
    run_len = 0
    for k in range(1, len(st)):
        a, b = st[k - 1], st[k]
        moved = any(a.get(i) != b.get(i) for i, (kind, _) in tr['blocks'].items() if not (a.get(i, (0,) * 5)[4] or b.get(i, (0,) * 5)[4]))
        players_a = {i: v for i, v in a.items() if v[4]}
        players_b = {i: v for i, v in b.items() if v[4]}
        # entering or leaving a box, or taking another body: the player's room or body changes
        # (or jumps: going out through a room that holds itself lands away from the door)
        shift = set(players_a) != set(players_b) or any(
            players_a[i][0] != players_b[i][0] or abs(players_a[i][1] - players_b[i][1]) + abs(players_a[i][2] - players_b[i][2]) > 1
            for i in players_a if i in players_b)
        if moved:
            pushes += 1
        if moved or shift:
            work += 1
            if first is None:
                first = k
            run_len = 0
        else:
            walk += 1
            run_len += 1
            longest = max(longest, run_len)
    return pushes, work, first, longest, walk


def main_picture(tr, room=0):
    """A room as rows of characters from the top: walls, buttons, boxes, rooms, players."""
    w, h, rows = tr['rooms'][room]
    g = [list(r) for r in rows]
    for i, v in tr['states'][0].items():
        lv, x, y, _, p = v
        if lv != room or not (0 <= x < w and 0 <= y < h):
            continue
        kind, sub = tr['blocks'].get(i, ('b', -1))
        sw, sh = tr['rooms'].get(sub, (1, 1, None))[:2]
        c = 'p' if p else ('o' if (sw, sh) == (1, 1) else 'R')
        if kind == 'w' and not p:
            c = 'w'
        g[h - 1 - y][x] = c
    return [''.join(r) for r in g]


def sym8(rows):
    out = []
    g = [list(r) for r in rows]
    for _ in range(4):
        g = [list(r) for r in zip(*g[::-1])]
        out.append([''.join(r) for r in g])
        out.append([''.join(r[::-1]) for r in g])
    return out


def diff_share(a, b):
    """The least share of differing cells between rows a and rows b under the eight symmetries
    and every placement of the smaller in the larger (the rest counts as wall). Cells that
    are plain floor in both, or frame wall in both, do not count: two rooms are not alike for
    sharing a frame and empty floor."""
    best = 1.0
    for bb in sym8(b):
        H = max(len(a), len(bb))
        W = max(len(a[0]), len(bb[0]))
        for oy in range(H - min(len(a), len(bb)) + 1):
            for ox in range(W - min(len(a[0]), len(bb[0])) + 1):
                big, small = (a, bb) if len(a) * len(a[0]) >= len(bb) * len(bb[0]) else (bb, a)
                if len(small) > len(big) or len(small[0]) > len(big[0]):
                    continue
                if oy > len(big) - len(small) or ox > len(big[0]) - len(small[0]):
                    continue
                d = cells = 0
                for y in range(len(big)):
                    for x in range(len(big[0])):
                        sy, sx = y - oy, x - ox
                        c = small[sy][sx] if 0 <= sy < len(small) and 0 <= sx < len(small[0]) else '#'
                        frame = y in (0, len(big) - 1) or x in (0, len(big[0]) - 1)
                        if not (c == big[y][x] and (c == '.' or (c == '#' and frame))):
                            cells += 1
                            d += big[y][x] != c
                best = min(best, d / max(cells, 1))
    return best


def canon(rows):
    return min('/'.join(r) for r in sym8(rows))


def template(tr):
    """The room frame (the outer ring and its openings) with the inner rooms' walls; None for
    a puzzle without inner rooms."""
    w, h, rows = tr['rooms'][0]
    inner = []
    for i, (kind, sub) in tr['blocks'].items():
        if sub > 0 and sub in tr['rooms']:
            sw, sh, srows = tr['rooms'][sub]
            if (sw, sh) != (1, 1):
                inner.append(canon(srows))
    if not inner:
        return None
    ring = [''.join(c if (x in (0, w - 1) or y in (0, h - 1)) else ' ' for x, c in enumerate(r)) for y, r in enumerate(rows)]
    return canon(ring) + '|' + ','.join(sorted(set(inner)))


def tidy(tr):
    """Padding lines of walls, and floor cells the solution never comes near."""
    problems = []
    visited_rooms = set()
    near = {}
    for st in tr['states']:
        for i, (lv, x, y, _, p) in st.items():
            if p:
                visited_rooms.add(lv)
            near.setdefault(lv, set()).add((x, y))
    far = []
    for r in sorted(visited_rooms):
        if r not in tr['rooms']:
            continue
        w, h, rows = tr['rooms'][r]
        full_row = [all(c == '#' for c in rows[h - 1 - y]) for y in range(h)]
        full_col = [all(rows[j][x] == '#' for j in range(h)) for x in range(w)]
        for y, (a, b) in ((0, (0, 1)), (h - 1, (h - 1, h - 2))):
            if h > 2 and full_row[a] and full_row[b]:
                problems.append('room %d: wall row %d only pads' % (r, y))
        for x, (a, b) in ((0, (0, 1)), (w - 1, (w - 1, w - 2))):
            if w > 2 and full_col[a] and full_col[b]:
                problems.append('room %d: wall column %d only pads' % (r, x))
        cells = near.get(r, set())
        for y in range(h):
            for x in range(w):
                if rows[h - 1 - y][x] == '#':
                    continue
                if not any((x + dx, y + dy) in cells for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    far.append('%d:%d,%d' % (r, x, y))
    return problems, far


def knots(positions, pushes, alts):
    """The difficulty measure: log2 of the positions the proof stored, half a knot a push,
    and up to ten for the share of wrong turns along the solution that lose the puzzle."""
    import math
    dead = sum(a[0] for a in alts)
    live = sum(a[1] for a in alts)
    share = dead / (dead + live) if dead + live else 0.0
    return math.log2(positions + 1) + pushes / 2 + 10 * share, share


def candidate_figures(text, seq, shipped=None):
    """Checks 1 to 4 for one level text that is not shipped (a generator's candidate): a dict
    with length, pushes, first_work, longest_walk, necessity (per idea) and the failures."""
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write(text)
        path = f.name
    try:
        tr = trace(path, seq, False)
    finally:
        os.unlink(path)
    pushes, work, first, longest, walk = work_figures(tr)
    r = {'length': len(seq), 'pushes': pushes, 'first_work': first, 'longest_walk': longest, 'fails': [],
         'idle_boxes': idle_boxes(tr)}
    return r, tr


def idle_boxes(tr):
    """The plain boxes that never move in the solution."""
    st = tr['states']
    return [i for i, (kind, sub) in tr['blocks'].items()
            if kind == 'b' and tr['rooms'].get(sub, (1, 1))[:2] == (1, 1) and all(s.get(i) == st[0].get(i) for s in st)]


def judge_candidate(text, seq, ideas, shipped):
    """Checks 1 to 4 of a candidate against the shipped puzzles (shipped: name -> trace)."""
    r, tr = candidate_figures(text, seq)
    r['trace'] = tr
    res = {}
    for idea in ideas:
        v = necessity(text, idea, len(seq))
        if v is not None:
            res[idea] = v
    r['ideas'] = res
    if not res and ideas:
        r['fails'].append('idea: the level has none of it')
    for idea, v in res.items():
        if v != 'none' and not (v.startswith('+') and int(v[1:]) >= LONGER_BY):
            r['fails'].append('idea: without %s %s' % (idea, v))
    if r['pushes'] < MIN_PUSHES:
        r['fails'].append('work: %d pushes' % r['pushes'])
    if r['first_work'] is None or r['first_work'] > FIRST_WORK:
        r['fails'].append('work: first push at move %s' % r['first_work'])
    if r['longest_walk'] > LONGEST_WALK:
        r['fails'].append('work: a walk of %d' % r['longest_walk'])
    pic = main_picture(tr)
    for n, other in shipped.items():
        d = diff_share(pic, main_picture(other))
        if d < MIN_DIFF:
            r['fails'].append('copy: like %s (%.0f%%)' % (n, 100 * d))
    t = template(tr)
    if t:
        same = [n for n, other in shipped.items() if template(other) == t]
        if len(same) >= TEMPLATE_MAX:
            r['fails'].append('template: shared with %s' % ' '.join(same))
    pads, far = tidy(tr)
    r['fails'] += ['tidy: ' + x for x in pads]
    if len(far) > FAR_FLOOR:
        r['fails'].append('tidy: %d floor cells never near' % len(far))
    return r


def shipped_traces(jobs=4):
    sols = dict(l.split() for l in open(os.path.join(DATA, 'solutions.txt')) if l.strip())
    names = [p['name'] for p in load_puzzles()]
    with ThreadPoolExecutor(jobs) as ex:
        return dict(zip(names, ex.map(lambda n: trace(level_ref(n), sols.get(n, ''), False), names)))


# ---------------------------------------------------------------- all of it

def load_puzzles():
    area = puzzle_table.areas_of_portals()
    out = []
    for l in open(os.path.join(DATA, 'puzzle_data.txt')):
        f = l.split()
        if f:
            out.append({'name': f[0], 'cls': int(f[4]), 'label': f[6],
                        'area': area.get(f[0], '?').replace('Area_', '')})
    return out


def text_hash(text):
    """The level text's fingerprint, as the stored proofs take it (Solver::TextHash)."""
    h = 1469598103934665603
    for b in text.replace('\r', '').encode():
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return '%016x' % h


def level_ref(name):
    return os.path.join(DATA, 'levels', name + '.txt') if LEVELS_BY_PATH else name


def check_one(p, sols, proofs, fast):
    name = p['name']
    r = {'name': name, 'area': p['area'], 'label': p['label'], 'fails': []}
    seq = sols.get(name, '')
    text = open(os.path.join(DATA, 'levels', name + '.txt')).read()
    tr = trace(level_ref(name), seq, not fast)
    r['trace'] = tr
    if not tr['won']:
        r['fails'].append(('solution', 'the recorded solution does not win'))
    length = len(seq)
    r['length'] = length
    r['positions'] = proofs.get(name, (length, 0))[1]
    pushes, work, first, longest, walk = work_figures(tr)
    r.update(pushes=pushes, work=work, first_work=first, longest_walk=longest, walk=walk)
    # the ideas
    mixed = p['area'] in MIXED or name == FINALE
    ideas = MIXED_IDEAS if mixed else AREA_IDEAS.get(p['area'], [])
    res = {}
    for idea in ideas:
        v = necessity(text, idea, length)
        if v is not None:
            res[idea] = v
    if mixed and name == FINALE:
        # the finale is its area's puzzle too
        for idea in AREA_IDEAS.get(p['area'], []):
            if idea not in res:
                v = necessity(text, idea, length)
                if v is not None:
                    res[idea] = v
    r['ideas'] = res
    r['mixed'] = mixed
    r['k'], r['dead_share'] = knots(r['positions'], pushes, tr['alts'])
    r['pads'], r['far'] = tidy(tr)
    return r


def necessity_text(r):
    if not r['ideas']:
        return '-'
    if r['mixed']:
        return ', '.join('%s %s' % (k, v) for k, v in sorted(r['ideas'].items()))
    return ' '.join(r['ideas'].values())


def judge_dir(path, area, jobs):
    """Checks 1 to 4 for a directory of generator candidates (tools/gen.py: index.txt lists
    each candidate with its solution, cNNNN.txt holds its drawing); prints one line each."""
    import boxmap
    ideas = AREA_IDEAS.get(area, [])
    shipped = shipped_traces(jobs)
    rows = [l.split() for l in open(os.path.join(path, 'index.txt')) if l.strip()]

    def one(f):
        _, text = boxmap.build(open(os.path.join(path, f[0] + '.txt')).read())
        return f[0], judge_candidate(text, f[-1], ideas, shipped)
    with ThreadPoolExecutor(jobs) as ex:
        res = list(ex.map(one, rows))
    for name, r in res:
        nec = ' '.join('%s %s' % kv for kv in r['ideas'].items()) or '-'
        print('%s necessity %s pushes %d longest_walk %d first_push %s  %s' % (
            name, nec, r['pushes'], r['longest_walk'], r['first_work'], '; '.join(r['fails']) or 'ok'))
    passing = sum(1 for _, r in res if not r['fails'])
    print('%d of %d candidates pass checks 1 to 4' % (passing, len(res)))
    return 0 if passing == len(res) else 1


def main():
    global DATA, LEVELS_BY_PATH
    args = sys.argv[1:]
    if '--candidates' in args:
        at = args.index('--candidates')
        area = args[args.index('--needs') + 1] if '--needs' in args else ''
        jobs = int(args[args.index('--jobs') + 1]) if '--jobs' in args else 2
        sys.exit(judge_dir(args[at + 1], area, jobs))
    want_json = '--json' in args
    write = '--write' in args
    fast = '--fast' in args
    jobs = 4
    report_path = None
    names = []
    i = 0
    while i < len(args):
        a = args[i]
        if a == '--jobs':
            jobs = int(args[i + 1]); i += 2; continue
        if a == '--report':
            report_path = args[i + 1]; i += 2; continue
        if a == '--root':
            DATA = os.path.join(os.path.abspath(args[i + 1]), 'data')
            puzzle_table.DATA = DATA
            LEVELS_BY_PATH = True
            i += 2; continue
        if not a.startswith('--'):
            names.append(a.replace('Area_', ''))
        i += 1
    puzzles = load_puzzles()
    sols = dict(l.split() for l in open(os.path.join(DATA, 'solutions.txt')) if l.strip())
    proofs = {}
    for l in open(os.path.join(DATA, 'proofs.txt')):
        f = l.split()
        if len(f) == 4 and not f[0].startswith('#'):
            proofs[f[0]] = (int(f[2]), int(f[3]))
    chosen = [p for p in puzzles if not names or p['name'] in names or p['area'] in names]
    if not chosen:
        sys.exit('check: no puzzle or area named %s' % ' '.join(names))
    with ThreadPoolExecutor(jobs) as ex:
        results = list(ex.map(lambda p: check_one(p, sols, proofs, fast), chosen))
    by_name = {r['name']: r for r in results}
    # place in the area (play order)
    order = {}
    for p in puzzles:
        order.setdefault(p['area'], []).append(p['name'])
    for r in results:
        r['index'] = order[r['area']].index(r['name'])
    # 1: the idea is needed
    longer = {}
    for r in results:
        if r['mixed']:
            strong = [k for k, v in r['ideas'].items() if v == 'none' or (v.startswith('+') and int(v[1:]) >= LONGER_BY)]
            if len(strong) < 2:
                r['fails'].append(('idea', 'needs %d of its ideas (%s); at least 2 must be necessary' % (
                    len(strong), necessity_text(r) or 'none present')))
            continue
        for idea, v in r['ideas'].items():
            if v == 'none':
                continue
            if v == '?':
                r['fails'].append(('idea', 'without %s: unknown (the search ran out of %d positions)' % (idea, ABLATE_STATES)))
            elif int(v[1:]) >= LONGER_BY:
                longer.setdefault(r['area'], []).append(r['name'])
            else:
                r['fails'].append(('idea', 'without %s it solves in %s moves (needs: no solution, or +%d)' % (idea, v, LONGER_BY)))
    for area, ns in longer.items():
        allowed = len(order[area]) // LONGER_SHARE
        if len(ns) > allowed:
            for n in sorted(ns, key=lambda n: by_name[n]['index'])[allowed:]:
                by_name[n]['fails'].append(('idea', 'without its idea only longer (%s); %d of %d puzzles of %s may be' % (
                    necessity_text(by_name[n]), allowed, len(order[area]), area)))
    # 2: work, not filler
    for r in results:
        if r['index'] >= 2 and r['pushes'] < MIN_PUSHES:
            r['fails'].append(('work', '%d pushes (at least %d)' % (r['pushes'], MIN_PUSHES)))
        if r['first_work'] is None or r['first_work'] > FIRST_WORK:
            r['fails'].append(('work', 'first push at move %s (at most %d)' % (r['first_work'], FIRST_WORK)))
        if r['longest_walk'] > LONGEST_WALK:
            r['fails'].append(('work', 'a walk of %d moves (at most %d)' % (r['longest_walk'], LONGEST_WALK)))
    # 3: nobody's copy (against every shipped puzzle, so a few may be checked alone)
    pics = {r['name']: main_picture(r['trace']) for r in results}
    if len(results) < len(puzzles):
        others = [p for p in puzzles if p['name'] not in by_name]
        with ThreadPoolExecutor(jobs) as ex:
            more = list(ex.map(lambda p: (p['name'], trace(level_ref(p['name']), sols.get(p['name'], ''), False)), others))
        all_tr = dict(more)
    else:
        all_tr = {}
    for n, tr in all_tr.items():
        pics[n] = main_picture(tr)
    names_all = [p['name'] for p in puzzles if p['name'] in pics]
    close = {}
    for a_i, a in enumerate(names_all):
        for b in names_all[a_i + 1:]:
            if a not in by_name and b not in by_name:
                continue
            d = diff_share(pics[a], pics[b])
            if d < MIN_DIFF:
                close.setdefault(a, []).append((d, b))
                close.setdefault(b, []).append((d, a))
    for n, lst in close.items():
        if n in by_name:
            lst.sort()
            by_name[n]['fails'].append(('copy', 'differs in less than %.0f%% of its cells from %s' % (
                100 * MIN_DIFF, ', '.join('%s (%.0f%%)' % (b, 100 * d) for d, b in lst))))
            by_name[n]['copies'] = [b for d, b in lst]
    temps = {}
    for n in names_all:
        tr = by_name[n]['trace'] if n in by_name else all_tr[n]
        t = template(tr)
        if t:
            temps.setdefault(t, []).append(n)
    for t, ns in temps.items():
        if len(ns) > TEMPLATE_MAX:
            for n in ns:
                if n in by_name:
                    by_name[n]['fails'].append(('template', 'shares its frame and inner rooms with %s (at most %d together)' % (
                        ' '.join(x for x in ns if x != n), TEMPLATE_MAX)))
    # (for the designers: inner rooms drawn again and again, whatever frame they stand in)
    inner_use = {}
    for n in names_all:
        tr = by_name[n]['trace'] if n in by_name else all_tr[n]
        seen_here = set()
        for kind, sub in tr['blocks'].values():
            if sub > 0 and sub in tr['rooms'] and tr['rooms'][sub][:2] != (1, 1):
                seen_here.add(canon(tr['rooms'][sub][2]))
        for c in seen_here:
            inner_use.setdefault(c, []).append(n)
    # 4: tidy
    for r in results:
        for pr in r['pads']:
            r['fails'].append(('tidy', pr))
        if len(r['far']) > FAR_FLOOR:
            r['fails'].append(('tidy', '%d floor cells the solution never comes near (at most %d; room:x,y from the bottom left: %s)' % (
                len(r['far']), FAR_FLOOR, ' '.join(r['far']))))
    # 5: the climb
    if not fast:
        for area, ns in order.items():
            seq = [by_name[n] for n in ns if n in by_name]
            if len(seq) != len(ns):
                continue
            core = [r for r in seq]
            for prev, cur in zip(core, core[1:]):
                if cur['k'] < prev['k'] - CLIMB_SLACK:
                    cur['fails'].append(('climb', '%.1f knots after %s with %.1f (may fall by at most %.1f)' % (
                        cur['k'], prev['name'], prev['k'], CLIMB_SLACK)))
        if len(results) == len(puzzles):
            # the challenge puzzles and the finale are the hardest of the game, and the
            # finale the hardest of them
            top = [r for r in results if r['area'] == 'Challenge' or r['name'] == FINALE]
            rest = [r for r in results if r not in top]
            hardest = max(rest, key=lambda r: r['k']) if rest else None
            for r in top:
                if hardest and r['k'] < hardest['k']:
                    r['fails'].append(('climb', '%.1f knots; a challenge or the finale needs more than every other puzzle (%s has %.1f)' % (
                        r['k'], hardest['name'], hardest['k'])))
            finale = [r for r in top if r['name'] == FINALE]
            others = [r for r in top if r['name'] != FINALE]
            if finale and others:
                best = max(others, key=lambda r: r['k'])
                if finale[0]['k'] < best['k']:
                    finale[0]['fails'].append(('climb', '%.1f knots; the finale needs the most of all (%s has %.1f)' % (
                        finale[0]['k'], best['name'], best['k'])))
    # the set
    total_walk = sum(r['walk'] for r in results)
    total = sum(r['length'] for r in results)
    share = total_walk / total if total else 0
    set_fails = []
    if len(results) == len(puzzles) and share > WALK_SHARE_MAX:
        set_fails.append('walking share %.1f%% over the set (at most %.1f%%)' % (100 * share, 100 * WALK_SHARE_MAX))
    # report
    lines = []
    checks = ['idea', 'work', 'copy', 'template', 'tidy', 'climb', 'solution']
    passed = {c: 0 for c in checks}
    all_pass = 0
    for r in results:
        kinds = {k for k, _ in r['fails']}
        for c in checks:
            if c not in kinds:
                passed[c] += 1
        if not r['fails']:
            all_pass += 1
        if not r['fails'] and not want_json:
            continue
        for k, msg in r['fails']:
            lines.append('%s (%s %s): %s: %s' % (r['name'], r['area'], r['label'], k, msg))
    p14 = sum(1 for r in results if not {k for k, _ in r['fails']} & {'idea', 'work', 'copy', 'template', 'tidy', 'solution'})
    summary = ['', '%d puzzles checked; %d pass every check; %d pass checks 1 to 4' % (len(results), all_pass, p14),
               'passing each check: ' + ', '.join('%s %d' % (c, passed[c]) for c in checks),
               'walking share over these puzzles: %.1f%% (%d of %d moves)' % (100 * share, total_walk, total)]
    summary += set_fails
    for c, ns in sorted(inner_use.items(), key=lambda kv: -len(kv[1])):
        if len(ns) > 4:
            summary.append('inner room %s drawn in %d puzzles: %s' % (c, len(ns), ' '.join(ns)))
    table = ['', '%-20s %-13s %5s %4s %5s %5s %6s  %s' % ('puzzle', 'area', 'moves', 'push', 'first', 'walk', 'knots', 'necessity')]
    for r in results:
        table.append('%-20s %-13s %5d %4d %5s %5d %6.1f  %s%s' % (
            r['name'], r['area'], r['length'], r['pushes'], r['first_work'], r['longest_walk'], r['k'],
            necessity_text(r), '' if r['fails'] else '  ok'))
    text = '\n'.join(lines + summary + table) + '\n'
    if report_path:
        open(report_path, 'w').write(text)
    if want_json:
        out = {'puzzles': [{k: v for k, v in r.items() if k not in ('trace', 'pads')} for r in results],
               'pass_all': all_pass, 'pass_1_to_4': p14, 'checked': len(results), 'passing': passed,
               'walk_share': share, 'set_fails': set_fails}
        json.dump(out, sys.stdout, indent=1, default=list)
        print()
    else:
        sys.stdout.write('\n'.join(lines + summary) + '\n')
    if write and len(results) == len(puzzles) and not LEVELS_BY_PATH:
        with open(os.path.join(DATA, 'checks.txt'), 'w') as f:
            f.write('# name pushes longest_walk knots necessity text_hash (written by tools/check.py)\n')
            for r in results:
                text = open(os.path.join(DATA, 'levels', r['name'] + '.txt')).read()
                f.write('%s %d %d %.1f %s %s\n' % (r['name'], r['pushes'], r['longest_walk'], r['k'],
                                                  necessity_text(r).replace(' ', '_') or '-', text_hash(text)))
        puzzle_table.main()
    return 1 if any(r['fails'] for r in results) or set_fails else 0


if __name__ == '__main__':
    sys.exit(main())
