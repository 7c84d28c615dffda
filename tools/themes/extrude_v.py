{'sizes': [(6, 6), (7, 7)], 'walls': (2, 7), 'place': ['p', 'o', 'B', '_', '='], 'header': ['shed 1'],
 'rooms': {'B': {'sizes': [(3, 3), (4, 3), (3, 4)], 'open': '*', 'walls': (0, 1), 'place': []}}}
