{'size': (8, 7), 'walls': (3, 8), 'place': ['p', 'o', 'o', 'B', 'B', '_', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 1), 'place': ['_']}}}
