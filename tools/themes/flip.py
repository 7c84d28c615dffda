{'size': (7, 7), 'walls': (2, 6), 'place': ['p', 'o', 'B', '_', '='],
 'rooms': {'B': {'size': (5, 5), 'open': 'LRUD', 'walls': (0, 3), 'place': ['_'], 'opts': ['flip']}}}
