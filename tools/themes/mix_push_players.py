{'sizes': [(7, 7), (6, 6), (8, 8)], 'walls': (3, 8), 'place': ['p', 'p', 'B', 'o', '_', '=', '='], 'header': ['inner_push 1'],
 'rooms': {'B': {'size': (3, 3), 'open': '*', 'walls': (0, 2), 'place': ['_']}}}
