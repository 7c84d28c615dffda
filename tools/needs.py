#!/usr/bin/env python3
"""Does each drawn puzzle need the idea of its area? Take the idea away and solve again.

    tools/needs.py [NAME...]      (default: every design in tools/designs)

The idea is taken away by the rule of the area the puzzle's portal stands in (a possessable
box becomes a plain one, a mirrored room plain, a self-holding room a box, a header switch
off, ...). A puzzle passes when the changed puzzle is unsolvable or needs more moves.
"""
import os, re, sys
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen, puzzle_table


def ablate(area, src):
    lines = src.split('\n')
    body = [l for l in lines]
    def cells(fn):
        out, in_rows = [], False
        for l in body:
            if l.startswith(('level ', 'set ', 'raw ', 'header:', 'name:', ';')) or not l.strip():
                out.append(l)
            else:
                out.append(fn(l))
        return out
    if area == 'Possess':
        return '\n'.join(cells(lambda r: r.replace('%', 'o')))
    if area == 'Wall':
        return '\n'.join(cells(lambda r: r.replace('$', '#').replace('!', '#')))
    if area == 'Flip':
        # a mirrored room, or a mirrored block set on one cell
        return '\n'.join(l.replace(' flip', '') if l.startswith(('level ', 'set ')) else l for l in body)
    if area in ('Priority', 'Extrude', 'Push'):
        return '\n'.join(l for l in body if not l.startswith('header:'))
    if area in ('Reference', 'Center', 'Cycle', 'InfiniteExit', 'MultiInfinite'):
        # the outermost room no longer holds itself
        return '\n'.join(cells(lambda r: r.replace('A', 'o').replace('^', 'o')))
    if area == 'InfiniteEnter':
        out, room = [], None
        for l in body:
            if l.startswith('level '):
                room = l.split()[1]
            elif room and room != 'A' and not l.startswith(('set ', 'raw ', ';')) and l.strip():
                l = l.replace(room, 'o')
            out.append(l)
        return '\n'.join(out)
    if area == 'Swap':
        out, room = [], None
        for l in body:
            if l.startswith('level '):
                room = l.split()[1]
            elif room == 'C' and l.strip() and not l.startswith(('set ', 'raw ', ';')):
                l = l.replace('B', '#')
            out.append(l)
        return '\n'.join(out)
    if area == 'Player':
        def one(r, seen=[0]):
            o = ''
            for c in r:
                if c == 'p':
                    seen[0] += 1
                    if seen[0] > 1:
                        c = '.'
                o += c
            return o
        return '\n'.join(cells(one))
    return None


def main():
    area = puzzle_table.areas_of_portals()
    names = sys.argv[1:] or sorted(f[:-4] for f in os.listdir(os.path.join(HERE, 'designs')))
    weak = []
    for n in names:
        src = open(os.path.join(HERE, 'designs', n + '.txt')).read()
        a = area.get(n, '?').replace('Area_', '')
        changed = ablate(a, src)
        if changed is None or changed == src:
            continue
        base = gen.solve(src, 3000000)
        r = gen.solve(changed, 3000000)
        ok = r is None or (base and r[0] > base[0])
        print('%-18s %-14s %s (with %s, without %s)' % (n, a, 'needs it' if ok else 'WEAK', base and base[0], r and r[0]))
        if not ok:
            weak.append(n)
    print('weak:', ' '.join(weak))


if __name__ == '__main__':
    main()
