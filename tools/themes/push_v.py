{'sizes': [(6, 6), (7, 7)], 'walls': (2, 6), 'place': ['p', 'B', '_', '='], 'header': ['inner_push 1'],
 'rooms': {'B': {'sizes': [(3, 3), (4, 3), (3, 4)], 'open': '*', 'walls': (0, 1), 'place': ['o']}}}
