{'sizes': [(6, 6), (7, 7), (8, 8)], 'walls': (2, 8), 'place': ['p', 'B', 'o', '_', '_', '='], 'header': ['inner_push 1'],
 'rooms': {'B': {'sizes': [(3, 3), (4, 4)], 'open': '*', 'walls': (0, 2), 'place': ['o']}}}
