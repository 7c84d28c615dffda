{'sizes': [(7, 7), (8, 8)], 'walls': (3, 9), 'place': ['p', 'B', 'o', 'o', 'o', '_', '_', '='],
 'rooms': {'B': {'sizes': [(3, 3), (4, 4)], 'open': '*', 'walls': (0, 2), 'place': ['_'], 'opts': ['possess']}}}
