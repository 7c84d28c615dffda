{'size': (7, 7), 'walls': (3, 8), 'place': ['p', 'o', 'B', '_', '='], 'header': ['shed 1'],
 'rooms': {'B': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 0), 'place': []}}}
