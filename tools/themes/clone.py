{'size': (7, 7), 'walls': (2, 6), 'place': ['p', 'o', 'B', 'B', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 1), 'place': ['_']}}}
