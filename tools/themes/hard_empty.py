{'size': (8, 7), 'walls': (3, 8), 'place': ['p', 'o', 'o', 'B', 'C', '_', '_', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 0), 'place': []},
           'C': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 0), 'place': ['_']}}}
