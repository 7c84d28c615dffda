{'size': (7, 7), 'walls': (2, 7), 'open': 'UDLR', 'edge': ['^'], 'place': ['p', 'o', 'B', '_', '='],
 'rooms': {'B': {'size': (5, 5), 'open': 'UDLR', 'walls': (0, 3), 'place': ['B']}}}
