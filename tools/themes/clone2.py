{'size': (7, 7), 'walls': (2, 6), 'place': ['p', 'B', 'B', '=', '_'],
 'rooms': {'B': {'size': (5, 5), 'open': 'UDLR', 'walls': (1, 4), 'place': ['o']}}}
