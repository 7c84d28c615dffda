{'sizes': [(7, 7), (8, 8)], 'walls': (3, 9), 'place': ['p', 'B', 'o', '_', '_', '='], 'header': ['inner_push 1'],
 'rooms': {'B': {'sizes': [(3, 3), (4, 3), (3, 4), (4, 4)], 'open': '*', 'walls': (0, 2), 'place': ['o']}}}
