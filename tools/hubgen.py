#!/usr/bin/env python3
"""Build the hub level and the puzzle tables from one list of areas.

    tools/hubgen.py          writes data/levels/hub.txt, data/puzzle_data.txt,
                             data/puzzle_lines.txt and data/achievement_groups.txt

Every area is a room: a row of portals (in the order its puzzles are listed: gentlest
first), a sign on the left of the walkway, a fast-travel station on the right, and below,
behind walls that open once every core puzzle of the area is won, the boxes of the areas
that come next. The main rooms nest one inside the next; the outermost room holds the first
area and, behind walls that open once the game is finished (or everything is unlocked),
the reception, the index and the appendix.
"""
import os, re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data')

# (area, label letter, palette, [(puzzle, class)], children)
C, H, S = 0, 1, 2
AREAS = [
    ('Intro', 'A', 0, [('first_puzzle', C), ('second_puzzle', C), ('twin_corners', C), ('stacked_deck', C), ('three_crates', C), ('big_shift', S)], ['Enter']),
    ('Enter', 'B', 1, [('step_inside', C), ('side_door', C), ('open_house', C), ('entry_point', C), ('inside_job', C), ('back_door', S)], ['Empty']),
    ('Empty', 'C', 2, [('box_in_box', C), ('parcel_post', C), ('packing', C), ('empty_nest', C), ('nest_egg', C), ('hollow', S)], ['Eat']),
    ('Eat', 'D', 3, [('swallow', C), ('snack', C), ('two_courses', C), ('hungry_box', C), ('second_helping', C), ('feast', C)], ['Reference']),
    ('Reference', 'E', 7, [('way_out', C), ('small_world', C), ('return_to_sender', C), ('self_portrait', C), ('hall_of_mirrors', C), ('echo', S)], ['Clone']),
    ('Clone', 'F', 6, [('two_doors', C), ('mail_slot', C), ('relay', C), ('two_windows', C), ('double_life', S)], ['Transfer']),
    ('Transfer', 'G', 11, [('carry_over', C), ('hand_off', C), ('relay_race', C), ('freight', S)], ['Open']),
    ('Open', 'H', 12, [('see_through', C), ('thoroughfare', C), ('open_plan', C), ('crossroads', C), ('through_post', C), ('wraparound', C)], ['Center']),
    ('Center', 'I', 13, [('bullseye', C), ('dead_centre', C), ('core_sample', C), ('eye_of_the_storm', C), ('middle_way', C), ('touchdown', C)], ['Flip']),
    ('Flip', 'J', 4, [('mirror_door', C), ('turnabout', C), ('flip_side', C), ('looking_glass', C), ('wrong_way_round', C), ('mirror_maze', H)], ['Cycle']),
    ('Cycle', 'K', 14, [('round_trip', C), ('carousel', C), ('merry_go_round', C), ('perpetual', C), ('revolving_door', C), ('full_circle', C)], ['Swap', 'Challenge']),
    ('Swap', 'L', 15, [('inside_out', C), ('changing_rooms', C), ('nesting_pair', C), ('each_other', C), ('tangle', H)], ['Player']),
    ('Player', 'M', 16, [('pair_up', C), ('in_step', C), ('marching_orders', C), ('lockstep', C)], ['Possess']),
    ('Possess', 'N', 8, [('ghost', C), ('body_double', C), ('takeover', C), ('puppet', C)], ['Wall']),
    ('Wall', 'O', 17, [('wall_walker', C), ('walking_wall', C), ('stonework', C), ('masonry', C)], ['InfiniteExit']),
    ('InfiniteExit', 'P', 9, [('far_away', C), ('sideways', C), ('take_aim', C), ('follow_through', C)], ['InfiniteEnter']),
    ('InfiniteEnter', 'Q', 10, [('inward', C), ('deeper_still', C), ('underpass', C), ('from_below', C)], ['MultiInfinite']),
    ('MultiInfinite', 'R', 18, [('iii', C), ('two_skies', C), ('many_outsides', C), ('both_ways', C), ('three_rooms', C)], []),
    ('Challenge', 'S', 19, [('tight_squeeze', H), ('duet', H), ('crowded_floor', H), ('knotwork', H), ('long_way_round', H), ('matryoshka', H), ('labyrinth', H)], []),
    ('Reception', 'T', 20, [('two_guests', C), ('luggage', C), ('guest_room', C), ('welcome_mat', C)], ['Gallery']),
    ('Index', 'U', 21, [('cross_reference', C), ('footnote', C), ('catalogue', C), ('contents', C)], []),
    ('Appendix', 'V', 22, [('errata', C), ('postscript', C), ('addendum', C), ('marginalia', C)], ['Priority', 'Extrude', 'Push']),
    ('Priority', 'W', 23, [('eat_first', C), ('door_first', C), ('blind_side', C), ('all_in', C)], []),
    ('Extrude', 'X', 24, [('shed_skin', C), ('shrug_off', C), ('moult', C), ('cast_off', C)], []),
    ('Push', 'Y', 5, [('heave', C), ('budge', C), ('lever', C), ('bulldozer', S)], []),
    ('Gallery', None, 20, [], []),
]
EXTRA = os.path.join(ROOT, '..', 'tools', 'hub_extra.txt')  # "Area puzzle class" lines
if os.path.exists(EXTRA):
    by = {a[0]: a for a in AREAS}
    for line in open(EXTRA):
        f = line.split()
        if len(f) == 3 and not f[0].startswith(';'):
            by[f[0]][3].append((f[1], int(f[2])))

# Inside each area the core puzzles run from the gentlest to the hardest: by their knots
# (data/checks.txt) when the check has measured them all as they are, else by their proven shortest
# length, then by the positions their proof needs (data/proofs.txt, written by `make
# prove`); challenge and side puzzles come after them. The game's first puzzle stays first.
PROOFS = os.path.join(ROOT, 'proofs.txt')
if os.path.exists(PROOFS):
    cost = {}
    for line in open(PROOFS):
        f = line.split()
        if len(f) == 4 and not f[0].startswith('#'):
            cost[f[0]] = (int(f[2]), int(f[3]))
    # With the designers' check's figures (data/checks.txt, written by tools/check.py --write)
    # for every puzzle of an area, the area climbs by its difficulty measure (knots) instead.
    # A figure counts only for the level text it was measured on.
    def text_hash(text):
        h = 1469598103934665603
        for b in text.replace('\r', '').encode():
            h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
        return '%016x' % h
    knots = {}
    CHECKS = os.path.join(ROOT, 'checks.txt')
    if os.path.exists(CHECKS):
        for line in open(CHECKS):
            f = line.split()
            level = os.path.join(ROOT, 'levels', f[0] + '.txt') if f else ''
            if len(f) >= 6 and not f[0].startswith('#') and os.path.exists(level) and \
                    text_hash(open(level).read()) == f[5]:
                knots[f[0]] = float(f[3])
    for a in AREAS:
        by_knots = a[3] and all(pc[0] in knots for pc in a[3])
        a[3].sort(key=lambda pc: (pc[1] != C, pc[1] == S, pc[0] == 'iii', pc[0] != 'first_puzzle',
                                  (knots[pc[0]],) if by_knots else (), cost.get(pc[0], (999, 0))))


class Room:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.cells = {}   # (x, y) -> line text without the tab
        self.floors = []

    def wall(self, x, y, unlocker='_'):
        self.cells[(x, y)] = 'Wall %d %d 0 0 0 %s' % (x, y, unlocker)

    def ring(self, gaps=()):
        for x in range(self.w):
            for y in (0, self.h - 1):
                if (x, y) not in gaps: self.wall(x, y)
        for y in range(1, self.h - 1):
            for x in (0, self.w - 1):
                if (x, y) not in gaps: self.wall(x, y)


def hsv(area):
    # the room's own colour, spread round the wheel in teaching order; the pinks from hue
    # 0.805 round to 0.005 are the player's, and no room takes them
    names = [a[0] for a in AREAS]
    i = names.index(area)
    return (0.005 + 0.8 * ((i * 0.381966) % 1.0), 0.5, 0.9)


def portal_spots(n):
    """Portals on the rows 6 and 4 of a 9 x 9 room, three (or four) to a row."""
    per = 3 if n <= 6 else 4
    xs3, xs4 = [2, 4, 6], [1, 3, 5, 7]
    spots = []
    for row, y in ((0, 6), (1, 4)):
        k = min(per, n - len(spots))
        if k <= 0:
            break
        xs = (xs3 if per == 3 else xs4)
        if k < per:
            xs = {1: [4], 2: [3, 5], 3: [2, 4, 6]}[k]
        spots += [(x, y) for x in xs[:k]]
    return spots


def main():
    names = [a[0] for a in AREAS]
    ids = {n: i + 1 for i, n in enumerate(names)}
    rooms = {}
    order_key = {}
    for rank, (area, letter, pal, puzzles, children) in enumerate(AREAS):
        n = len(puzzles)
        w = h = 5 if area == 'Gallery' else 9
        cx = w // 2
        r = Room(w, h)
        r.ring({(cx, h - 1)})
        open_bottom = area in ('MultiInfinite', 'Reception', 'Gallery')
        if not open_bottom:
            for x in range(1, w - 1):
                r.wall(x, 1)
                r.wall(x, 2)
        core = [p for p, c in puzzles if c == C]
        last = core[-1] if core else None
        spots = portal_spots(n)
        if area == 'MultiInfinite':
            # the last portal sits where its line runs to the spot that ends the game
            spots = [(2, 6), (4, 6), (6, 6), (6, 4), (4, 4)][:n - 1] + [(2, 4)]
            r.floors.append('Floor 5 2 PlayerButton')
        for (p, c), (x, y) in zip(puzzles, spots):
            r.floors.append('Floor %d %d Portal %s' % (x, y, p))
        kx = {1: [4], 2: [3, 5], 3: [2, 4, 6]}.get(len(children), [])
        for child, x in zip(children, kx):
            r.cells[(x, 1)] = ('REF', child)
            if area == 'Appendix':
                # the appendix's own areas open with it, once the game is finished
                r.wall(x, 2, '*clear_or_unlock_all')
            elif not last:
                r.cells.pop((x, 2), None)
            else:
                r.wall(x, 2, last)
        if area not in ('Gallery', 'Reception') and n:
            r.floors.append('Floor 1 7 Info Sign_%s' % area)
        if area not in ('Intro', 'Gallery') and n:
            r.floors.append('Floor 7 7 FastTravel')
        if area == 'Intro':
            r.cells[(cx, 7)] = 'Block %d 7 999 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0' % cx
        if area == 'Reception':
            r.floors.append('Floor 1 7 Info Sign_Congratulations')
            r.floors.append('Floor 2 7 Info Sign_100Percent')
            r.floors.append('Floor 1 1 Break')
            r.floors.append('Floor 7 1 Show')
            r.cells[(4, 1)] = ('REF', 'Gallery')
            r.wall(3, 1)
            r.wall(5, 1)
        if area == 'Gallery':
            r.floors.append('Floor 2 2 Gallery')
        rooms[area] = r
        order_key[area] = len(AREAS) - rank
    # the index: every other area's box, in rows under walkways joined on the right
    others = [a for a in names if a not in ('Index', 'Gallery', 'Reception')]
    idx = Room(13, 13)
    idx.ring({(6, 12)})
    for (p, c), x in zip(AREAS[names.index('Index')][3], [3, 5, 7, 9]):
        idx.floors.append('Floor %d 10 Portal %s' % (x, p))
    idx.floors.append('Floor 1 11 Info Sign_Index')
    idx.floors.append('Floor 10 11 FastTravel')
    for y in (7, 4, 1):
        for x in range(1, 11):
            idx.wall(x, y)
    for i, a in enumerate(others):
        row, col = divmod(i, 10)
        idx.cells[(1 + col, 8 - 3 * row)] = ('IDXREF', a)
    for x in range(1 + len(others) % 10, 11):
        idx.wall(x, 2)
    rooms['Index'] = idx

    # the outermost room
    root = Room(9, 9)
    root.ring()
    for x in range(1, 8):
        root.wall(x, 1)
        root.wall(x, 2, '*clear_or_unlock_all' if x % 2 else '_')
    root.cells.pop((3, 2))
    for a, x in (('Appendix', 1), ('Intro', 3), ('Index', 5), ('Reception', 7)):
        root.cells[(x, 1)] = ('REF', a)
    root.floors.append('Floor 3 3 Info Sign_Welcome')

    out = ['version 4', '#', 'Block 0 0 0 %d %d 0 0 0.75 1 0 0 0 0 0 0 0' % (root.w, root.h)]
    for (x, y), t in sorted(root.cells.items(), key=lambda kv: (-kv[0][1], kv[0][0])):
        if not isinstance(t, tuple):
            out.append('\t' + t)
    out += ['\t' + f for f in root.floors]
    # every area room is a box of its own that belongs nowhere; references place it
    for area in names:
        r = rooms[area]
        hue, sat, val = hsv(area)
        out.append('\tBlock 0 %d %d %d %d %.3f %.2f %.2f 1 0 0 0 0 0 1 11' % (
            order_key[area], ids[area], r.w, r.h, hue, sat, val))
        for (x, y), t in sorted(r.cells.items(), key=lambda kv: (-kv[0][1], kv[0][0])):
            if not isinstance(t, tuple):
                out.append('\t\t' + t)
        out += ['\t\t' + f for f in r.floors]
        for (x, y), t in sorted(r.cells.items()):
            if isinstance(t, tuple):
                ex = t[0] == 'REF'
                out.append('\t\tRef %d %d %d %d 0 0 0 0 0 0 0 0 0 0 0 %s' % (
                    x, y, ids[t[1]], 1 if ex else 0, 'Area_' + t[1] if ex else '_'))
    for (x, y), t in sorted(root.cells.items()):
        if isinstance(t, tuple):
            out.append('\tRef %d %d %d 1 0 0 0 0 0 0 0 0 0 0 0 Area_%s' % (x, y, ids[t[1]], t[1]))
    open(os.path.join(ROOT, 'levels', 'hub.txt'), 'w').write('\n'.join(out) + '\n')
    # puzzle tables
    pd, pl = [], []
    for area, letter, pal, puzzles, children in AREAS:
        prev = None
        for k, (p, c) in enumerate(puzzles):
            pd.append('%s %d -1 %d %d 0 %s%d' % (p, names.index(area), pal, c, letter, k + 1))
            if c == C:
                if prev:
                    pl.append('%s %s 0' % (prev, p))
                prev = p
    open(os.path.join(ROOT, 'puzzle_data.txt'), 'w').write('\n'.join(pd) + '\n')
    write_groups()
    open(os.path.join(ROOT, 'puzzle_lines.txt'), 'w').write('\n'.join(pl) + '\n')



def level_facts(name):
    path = os.path.join(ROOT, 'levels', name + '.txt')
    if not os.path.exists(path):
        return None
    sizes, players, boxes, possess = [], 0, 0, 0
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == 'Block':
            w, h, fill, pl, po = int(f[4]), int(f[5]), f[10], f[11], f[12]
            sizes.append((w, h))
            players += pl == '1'
            possess += po == '1'
            boxes += pl != '1'
        elif f[0] == 'Wall':
            players += f[3] == '1'
            possess += f[4] == '1'
        elif f[0] == 'Ref':
            players += f[10] == '1'
    return sizes, players, boxes - 1, possess


def write_groups():
    """Achievement groups by what the puzzles are: even-sized, with an oblong room, with a
    companion, with a single box, and the core of the appendix."""
    groups = {'Even': [], 'Oblong': [], 'Friend': [], 'One': [], 'AppendixCore': []}
    for area, letter, pal, puzzles, children in AREAS:
        for p, c in puzzles:
            facts = level_facts(p)
            if not facts:
                continue
            sizes, players, boxes, possess = facts
            if sizes[0][0] % 2 == 0 and sizes[0][1] % 2 == 0:
                groups['Even'].append(p)
            if any(w != h for w, h in sizes[1:]):
                groups['Oblong'].append(p)
            if players > 1 or possess > 0:
                groups['Friend'].append(p)
            if boxes == 1 and c == C:
                groups['One'].append(p)
            if area in ('Priority', 'Extrude', 'Push') and c == C:
                groups['AppendixCore'].append(p)
    with open(os.path.join(ROOT, 'achievement_groups.txt'), 'w') as f:
        for g in ('Even', 'Oblong', 'Friend', 'One', 'AppendixCore'):
            f.write(' '.join([g] + groups[g]) + '\n')


if __name__ == '__main__':
    main()
