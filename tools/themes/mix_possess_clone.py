{'size': (8, 8), 'walls': (4, 10), 'place': ['p', '%', 'o', 'B', 'B', '_', '='],
 'rooms': {'B': {'size': (3, 3), 'open': '*', 'walls': (0, 0), 'place': ['_']}}}
