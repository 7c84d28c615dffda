{'sizes': [(7, 7), (6, 6), (8, 8)], 'walls': (3, 8), 'place': ['p', 'p', 'o', 'B', '_', '=', '='], 'header': ['attempt_order enter,eat,push,possess'],
 'rooms': {'B': {'size': (3, 3), 'open': '*', 'walls': (0, 2), 'place': ['_']}}}
