#!/usr/bin/env python3
"""The designers' check's own judgement, on small made-up levels and replays (no solver)."""
import os, sys, unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check

# A root room holding itself, a room with a copy of another room, a mirrored room, a
# possessable box, a second player, a walking wall, and two header switches.
LEVEL = '''version 4
shed 1
inner_push 1
#
Block 0 0 0 7 7 0 0 0.8 1 0 0 0 0 0 0 0
\tRef 1 1 0 1 0 0 0 0 0 0 0 0 0 0 0
\tBlock 3 3 1 3 3 0.6 0.8 1 1 0 0 0 0 1 0 0
\t\tRef 1 1 2 0 0 0 0 0 0 0 0 0 0 0 0
\t\tRef 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0
\tBlock 5 5 2 1 1 0.1 0.8 1 1 1 0 1 0 0 0 0
\tBlock 2 2 100 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
\tBlock 4 2 101 1 1 0.9 1 0.7 1 1 1 0 1 0 0 0
\tWall 5 1 1 0 2
\tWall 0 0 0 0 0
'''


def body(text):
    return [l.strip() for l in text.split('#\n', 1)[1].split('\n') if l.strip()]


class Ablate(unittest.TestCase):
    def test_each_idea_takes_away_only_its_own(self):
        base = body(LEVEL)
        cases = {
            # idea: (lines of the body that change, what they become)
            'selfrefs': {1: 'Block 1 1 7002 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0',   # the root in itself
                         4: 'Block 0 1 7005 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0'},  # room 1 in itself
            'clones': {3: 'Block 1 1 7004 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0'},    # room 2 inside room 1
            'flip': {2: 'Block 3 3 1 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0'},
            'possess': {5: 'Block 5 5 2 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0'},
            # every player but the first (by order, then as written) a wall
            'players': {7: 'Wall 4 2 0 0 0', 8: 'Wall 5 1 0 0 0'},
            'walls': {8: 'Wall 5 1 0 0 0'},
        }
        for idea, changed in cases.items():
            with self.subTest(idea=idea):
                got = body(check.ablate(LEVEL, idea))
                want = [changed.get(i, l) for i, l in enumerate(base)]
                self.assertEqual(got, want)
        self.assertEqual(body(check.ablate(LEVEL, 'refs'))[:4],
                         [l for l in body(check.ablate(check.ablate(LEVEL, 'selfrefs'), 'clones'))[:4]])

    def test_headers_and_attempt_order(self):
        head = lambda t: t.split('\n#\n')[0].split('\n')[1:]
        self.assertEqual(head(check.ablate(LEVEL, 'shed')), ['inner_push 1'])
        self.assertEqual(head(check.ablate(LEVEL, 'innerpush')), ['shed 1'])
        self.assertEqual(head(check.ablate(LEVEL, 'enter')), ['shed 1', 'inner_push 1', 'attempt_order push,eat,possess'])
        own = LEVEL.replace('shed 1\n', 'attempt_order eat,push,enter,possess\n')
        self.assertEqual(head(check.ablate(own, 'eat')), ['inner_push 1', 'attempt_order push,enter,possess'])
        self.assertEqual(head(check.ablate(own, 'order')), ['inner_push 1'])
        # a level without the idea comes back as it was
        self.assertEqual(check.ablate(own, 'shed'), own)

    def test_infinity_is_a_solver_switch_on_the_level_as_it_is(self):
        self.assertEqual(check.without(LEVEL, 'infinity'), (LEVEL, ['--no-infinity']))
        # a level without a reference has no infinity; a text idea changes the text only
        plain = '\n'.join(l for l in LEVEL.split('\n') if not l.lstrip().startswith('Ref'))
        self.assertIsNone(check.without(plain, 'infinity'))
        self.assertEqual(check.without(LEVEL, 'flip'), (check.ablate(LEVEL, 'flip'), []))
        self.assertIsNone(check.without(plain, 'selfrefs'))


def replay(*states, blocks=None):
    """A made-up trace: states as {block: (room, x, y, flip, player)}."""
    return {'states': list(states), 'blocks': blocks or {1: ('p', 1), 2: ('b', 2)}, 'rooms': {}, 'alts': []}


class Work(unittest.TestCase):
    def test_pushes_walks_and_going_in_or_jumping_count_as_work(self):
        p = lambda room, x, y: (room, x, y, 0, 1)
        box = lambda x, y: (0, x, y, 0, 0)
        st = [{1: p(0, 1, 1), 2: box(3, 1)},
              {1: p(0, 2, 1), 2: box(3, 1)},    # walk
              {1: p(0, 3, 1), 2: box(4, 1)},    # push
              {1: p(0, 3, 2), 2: box(4, 1)},    # walk
              {1: p(0, 3, 3), 2: box(4, 1)},    # walk
              {1: p(0, 3, 4), 2: box(4, 1)},    # walk
              {1: p(3, 0, 2), 2: box(4, 1)},    # into a box: another room
              {1: p(3, 1, 2), 2: box(4, 1)},    # walk
              {1: p(3, 5, 5), 2: box(4, 1)}]    # out through a room holding itself: a jump
        pushes, work, first, longest, walk = check.work_figures(replay(*st))
        self.assertEqual((pushes, work, first, longest, walk), (1, 3, 2, 3, 5))

    def test_a_walk_only_replay_has_no_first_work(self):
        st = [{1: (0, 1, 1, 0, 1)}, {1: (0, 2, 1, 0, 1)}]
        self.assertEqual(check.work_figures(replay(*st, blocks={1: ('p', 1)}))[2], None)


class Copies(unittest.TestCase):
    A = ['#######', '#p..o.#', '#.#...#', '#..._.#', '#.....#', '#..=..#', '#######']

    def test_a_turned_or_mirrored_copy_is_a_copy(self):
        turned = [''.join(r) for r in zip(*self.A[::-1])]
        mirrored = [r[::-1] for r in self.A]
        for other in (self.A, turned, mirrored):
            self.assertEqual(check.diff_share(self.A, other), 0)

    def test_a_shared_frame_and_empty_floor_do_not_make_rooms_alike(self):
        other = ['#######', '#.....#', '#.o...#', '#...#.#', '#.p...#', '#.._=.#', '#######']
        self.assertGreaterEqual(check.diff_share(self.A, other), check.MIN_DIFF)

    def test_a_room_padded_with_a_wall_row_is_still_a_copy(self):
        padded = ['########'] + [r + '#' for r in self.A]
        self.assertEqual(check.diff_share(self.A, padded), 0)


class Tidy(unittest.TestCase):
    def test_padding_rows_and_floor_never_near(self):
        rows = ['######', '######', '#p...#', '#....#', '#....#', '######']  # top two rows walls
        tr = {'rooms': {0: (6, 6, rows)}, 'blocks': {1: ('p', 1)},
              'states': [{1: (0, 1, 3, 0, 1)}, {1: (0, 2, 3, 0, 1)}], 'alts': []}
        pads, far = check.tidy(tr)
        self.assertEqual(pads, ['room 0: wall row 5 only pads'])
        # the player walks along y = 3: the row below it and the far column are never near
        self.assertEqual(sorted(far), ['0:1,1', '0:2,1', '0:3,1', '0:4,1', '0:4,2', '0:4,3'])


class Generator(unittest.TestCase):
    def test_a_box_against_a_wall_has_room_opposite(self):
        import gen, random
        for seed in range(30):
            rows = gen.ring(7, 7, random.Random(seed), (3, 8), '', ['p'], stuck=['o'], stuck_wall='U')
            if rows is None:
                continue
            y = next(j for j, r in enumerate(rows) if 'o' in r)
            x = rows[y].index('o')
            self.assertEqual(rows[y - 1][x], '#')
            self.assertNotEqual(rows[y + 1][x], '#')
            self.assertNotEqual(rows[y + 2][x], '#')

    def test_padding_is_cut_only_where_the_room_stays_square(self):
        import gen
        tail = '\nlevel B 3x3\n#.#\n#_#\n###\n'
        padded = 'level A 7x7\n' + '\n'.join(['#######'] * 2 + ['##p.o_#', '##...=#', '##....#', '##....#', '#######'])
        self.assertEqual(gen.cropped(padded + tail),
                         'level A 6x6\n' + '\n'.join(['######', '#p.o_#', '#...=#', '#....#', '#....#', '######']) + tail)
        wide = 'level A 7x7\n' + '\n'.join(['#######'] * 2 + ['#p.o_.#', '#....=#', '#.....#', '#.....#', '#######'])
        self.assertEqual(gen.cropped(wide + tail), wide + tail)


if __name__ == '__main__':
    unittest.main()
