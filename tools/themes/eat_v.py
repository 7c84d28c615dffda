{'sizes': [(6, 6), (7, 7)], 'walls': (3, 8), 'place': ['p', 'o', 'B', '='],
 'rooms': {'B': {'sizes': [(3, 3)], 'open': '*', 'walls': (0, 0), 'place': ['_']}}}
