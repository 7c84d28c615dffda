{'size': (7, 7), 'walls': (3, 7), 'place': ['p', 'o', 'B', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 0), 'place': ['_']}}}
