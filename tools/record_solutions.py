#!/usr/bin/env python3
"""Solve the named puzzles again and record their shortest solutions in data/solutions.txt.

    tools/record_solutions.py NAME...
"""
import os, subprocess, sys
HERE = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(HERE, '..', 'data', 'solutions.txt')
lines = [l.split() for l in open(path) if l.strip()]
for name in sys.argv[1:]:
    out = subprocess.run([os.path.join(HERE, '..', 'build', 'nestbox'), 'solve', name, '--max-states', '5000000'],
                         capture_output=True, text=True).stdout.split()
    if not out or out[0].startswith('unsolved'):
        sys.exit('%s: %s' % (name, ' '.join(out)))
    for l in lines:
        if l[0] == name:
            l[1] = out[0]
            break
    else:
        lines.append([name, out[0]])
    print(name, len(out[0]))
open(path, 'w').write(''.join('%s %s\n' % (a, b) for a, b in lines))
