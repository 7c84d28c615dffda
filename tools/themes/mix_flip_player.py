{'size': (8, 8), 'walls': (4, 10), 'place': ['p', 'p', 'o', 'B', '=', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'LR', 'walls': (0, 0), 'place': ['_'], 'opts': ['flip']}}}
