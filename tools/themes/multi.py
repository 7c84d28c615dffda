{'size': (7, 7), 'walls': (2, 7), 'place': ['p', 'o', '^', 'B', '_', '='],
 'rooms': {'B': {'size': (5, 5), 'open': 'UDLR', 'walls': (0, 3), 'place': ['A', 'B']}}}
