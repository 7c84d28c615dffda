#!/usr/bin/env python3
"""Turn a drawn puzzle (a text map per room) into a level text.

    name: swallow_two              (optional; the output file name)
    header: attempt_order enter,push      (any header line, copied as written)
    level A 7x7 [hue,sat,val] [flip] [player] [possess] [fill] [order=N] [zoom=Z]
    #######                        rows from the top; one character per cell
    #p.o_.#
    ...
    set A 3 2 flip|possess|player|order=N|exit|iexit=N|ienter=N:B|hue=h,s,v
    raw A Floor 1 1 Info Sign_Foo  (a line copied into room A)

Cells: '#' wall, '.' empty, 'p' player, 'o' box, '_' button, '=' player button,
'*' box on a button, '+' player on a player button, 'q' box on a player button,
'%' a box that can be possessed, '$' a wall that can be possessed, '!' a wall that is a
player, '^' a reference to the outermost room that is its exit block,
an upper-case letter: a box whose room is that level, a lower-case letter (not o, p, q):
that box on a button. The first room declared is the outermost. A room's own block is its
first appearance (rooms in file order, rows from the top); further appearances are
references. A room that appears nowhere floats on its own (an infinite-enter target).
A header that switches a rule on (attempt_order, shed, inner_push) puts a sign showing the
rule in the top left corner of the outermost room's wall frame.
"""
import sys

PLAYER = (0.9, 1, 0.7)
BOX = (0.1, 0.8, 1)
ROOT = (0, 0, 0.8)
ROOMS = [(0.6, 0.8, 1), (0.35, 0.7, 0.9), (0.8, 0.6, 1), (0.5, 0.7, 0.9), (0.15, 0.7, 1)]


def fmt(v):
    s = ('%.3f' % v).rstrip('0').rstrip('.')
    return s if s else '0'


class Room:
    def __init__(self, letter, w, h, opts, index):
        self.letter, self.w, self.h, self.index = letter, w, h, index
        self.rows = []
        self.color = ROOT if index == 0 else ROOMS[(index - 1) % len(ROOMS)]
        self.flags = {'flip': 0, 'player': 0, 'possess': 0, 'fill': 0, 'order': 0, 'zoom': 1}
        for o in opts:
            if ',' in o and '=' not in o:
                self.color = tuple(float(x) for x in o.split(','))
            elif '=' in o:
                k, v = o.split('=')
                self.flags[k] = float(v) if k == 'zoom' else int(v)
            else:
                self.flags[o] = 1
        self.raw = []


def parse(text):
    header, rooms, sets, name = [], [], {}, None
    cur = None
    for line in text.split('\n'):
        if line.startswith('name:'):
            name = line.split(':', 1)[1].strip()
        elif line.startswith('header:'):
            header.append(line.split(':', 1)[1].strip())
        elif line.startswith('level '):
            f = line.split()
            w, h = (int(x) for x in f[2].split('x'))
            cur = Room(f[1], w, h, f[3:], len(rooms))
            rooms.append(cur)
        elif line.startswith('set '):
            f = line.split()
            sets.setdefault((f[1], int(f[2]), int(f[3])), []).extend(f[4:])
        elif line.startswith('raw '):
            f = line.split(' ', 2)
            [r for r in rooms if r.letter == f[1]][0].raw.append(f[2])
        elif line.strip() == '' or line.startswith(';'):
            continue
        elif cur is not None:
            cur.rows.append(line.rstrip('\n'))
    return name, header, rooms, sets


def build(text):
    name, header, rooms, sets = parse(text)
    by = {r.letter: r for r in rooms}
    # the outermost room is drawn square: pad it with wall rows on top or columns on the right
    r0 = rooms[0]
    while r0.h < r0.w and len(r0.rows) == r0.h:
        r0.rows.insert(0, '#' * r0.w)
        r0.h += 1
    while r0.w < r0.h and len(r0.rows) == r0.h:
        r0.rows = [row + '#' for row in r0.rows]
        r0.w += 1
    for r in rooms:
        if len(r.rows) != r.h or any(len(row) != r.w for row in r.rows):
            raise SystemExit('room %s: expected %dx%d, got %s' % (r.letter, r.w, r.h, [len(x) for x in r.rows]))
    home = {}
    for r in rooms:
        for j, row in enumerate(r.rows):
            for i, c in enumerate(row):
                L = c.upper()
                if c.isalpha() and c not in 'opq' and L in by and L != rooms[0].letter and L not in home:
                    home[L] = (r.letter, i, r.h - 1 - j)
    root = rooms[0]
    out = ['version 4'] + header + ['#']
    # a level that switches a rule on shows it on a sign (a block with effect 8 drawing the
    # rule glyphs) set into the top left corner of the outer wall, where nothing reaches it
    rules_on = any(h.split()[0] == 'attempt_order' or (h.split()[0] in ('shed', 'inner_push') and h.split()[1:] != ['0'])
                   for h in header if h.split())
    top = root.rows[0] if root.rows else ''
    sign_at = (0, root.h - 1) if rules_on and top[:2] == '##' and root.h > 1 and root.rows[1][:1] == '#' else None

    players = [0]

    def cellopts(room, x, y):
        o = list(sets.get((room.letter, x, y), []))
        c = room.rows[room.h - 1 - y][x]
        if (c in 'p+!' or 'player' in o) and not any(v.startswith('order=') for v in o):
            o.append('order=%d' % players[0])
            players[0] += 1
        return o

    def block_line(r, x, y, depth, extra):
        f = dict(r.flags)
        col = r.color
        for o in extra:
            if o in f:
                f[o] = 1
            elif o.startswith('order='):
                f['order'] = int(o[6:])
            elif o.startswith('hue='):
                col = tuple(float(v) for v in o[4:].split(','))
        return '\t' * depth + 'Block %d %d %d %d %d %s %s %s %s %d %d %d %d %d 0 0' % (
            x, y, r.index, r.w, r.h, fmt(col[0]), fmt(col[1]), fmt(col[2]), fmt(f['zoom']),
            f['fill'], f['player'], f['possess'], f['order'], f['flip'])

    def emit(r, depth):
        t = '\t' * depth
        floors = []
        for j, row in enumerate(r.rows):
            y = r.h - 1 - j
            for x, c in enumerate(row):
                opts = cellopts(r, x, y)
                if c in '_*a':
                    pass
                if c in '_*' or (c.isalpha() and c.islower() and c not in 'opq'):
                    floors.append('%sFloor %d %d Button' % (t, x, y))
                if c in '=+q':
                    floors.append('%sFloor %d %d PlayerButton' % (t, x, y))
                if c in '#$!':
                    pl = 1 if 'player' in opts or c == '!' else 0
                    po = 1 if 'possess' in opts or c == '$' else 0
                    order = next((int(o[6:]) for o in opts if o.startswith('order=')), 0)
                    if r is root and (x, y) == sign_at and not (pl or po):
                        out.append('%sBlock %d %d 90 1 1 %s %s %s 1 1 0 0 0 0 0 8' % (
                            t, x, y, fmt(r.color[0]), fmt(r.color[1]), fmt(r.color[2])))
                        continue
                    out.append('%sWall %d %d %d %d %d' % (t, x, y, pl, po, order))
                elif c in 'p+':
                    order = next((int(o[6:]) for o in opts if o.startswith('order=')), 0)
                    po = 1 if 'possess' in opts else 0
                    fl = 1 if 'flip' in opts else 0
                    out.append('%sBlock %d %d %d 1 1 %s %s %s 1 1 1 %d %d %d 0 0' % (
                        t, x, y, 100 + len(out), fmt(PLAYER[0]), fmt(PLAYER[1]), fmt(PLAYER[2]), po, order, fl))
                elif c in 'o*q%':
                    pl = 1 if 'player' in opts else 0
                    po = 1 if 'possess' in opts or c == '%' else 0
                    out.append('%sBlock %d %d %d 1 1 %s %s %s 1 1 %d %d 0 0 0 0' % (
                        t, x, y, 100 + len(out), fmt(BOX[0]), fmt(BOX[1]), fmt(BOX[2]), pl, po))
                elif c.isalpha() or c == '^':
                    if c == '^':
                        c = root.letter
                        opts = opts + ['exit']
                    L = c.upper()
                    sub = by[L]
                    if home.get(L) == (r.letter, x, y):
                        out.append(block_line(sub, x, y, depth, opts))
                        emit(sub, depth + 1)
                    else:
                        ex = 1 if 'exit' in opts else 0
                        iex = next((o[6:] for o in opts if o.startswith('iexit=')), None)
                        ien = next((o[7:] for o in opts if o.startswith('ienter=')), None)
                        ien_n, ien_l = (ien.split(':') if ien else ('0', L))
                        out.append('%sRef %d %d %d %d %d %s %d %s %d %d %d %s %d 0 0' % (
                            t, x, y, sub.index, ex, 1 if iex is not None else 0, iex or '0',
                            1 if ien else 0, ien_n, by[ien_l].index,
                            1 if 'player' in opts else 0, 1 if 'possess' in opts else 0,
                            next((o[6:] for o in opts if o.startswith('order=')), '0'),
                            1 if 'flip' in opts else 0))
        out.extend(floors)
        for line in r.raw:
            out.append(t + line)

    out.append(block_line(root, 0, 0, 0, []))
    emit(root, 1)
    for r in rooms[1:]:
        if r.letter not in home:
            out.append(block_line(r, 0, 0, 0, []))
            emit(r, 1)
    return name, '\n'.join(out) + '\n'


if __name__ == '__main__':
    src = sys.argv[1]
    name, text = build(open(src).read())
    if len(sys.argv) > 2:
        open(sys.argv[2], 'w').write(text)
    else:
        sys.stdout.write(text)
