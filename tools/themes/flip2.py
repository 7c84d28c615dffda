{'size': (7, 7), 'walls': (2, 6), 'place': ['p', 'o', 'B', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'LR', 'walls': (0, 0), 'place': ['_'], 'opts': ['flip']}}}
