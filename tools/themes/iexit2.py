{'size': (7, 7), 'walls': (2, 7), 'place': ['p', 'o', 'o', '^', 'B', '_', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 0), 'place': []}}}
