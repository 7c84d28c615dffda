{'size': (7, 7), 'walls': (3, 8), 'open': 'UDLR', 'place': ['p', 'o', 'A', 'B', '_', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'udlr', 'walls': (0, 0), 'place': ['A']}}}
