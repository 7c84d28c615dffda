{'size': (9, 9), 'walls': (5, 12), 'open': 'UDLR', 'edge': ['^'], 'place': ['p', 'o', 'o', 'B', '_', '_', '='],
 'rooms': {'B': {'size': (5, 5), 'open': 'UDLR', 'walls': (0, 3), 'place': ['B']}}}
