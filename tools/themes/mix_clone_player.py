{'size': (8, 8), 'walls': (4, 10), 'place': ['p', 'p', 'o', 'B', 'B', '_', '=', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 1), 'place': ['_']}}}
