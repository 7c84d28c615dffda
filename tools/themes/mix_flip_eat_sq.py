{'sizes': [(7, 7)], 'walls': (3, 8), 'place': ['p', 'B', 'C', 'o', '_', '='],
 'rooms': {'B': {'size': (4, 4), 'open': '*', 'walls': (0, 2), 'place': ['_'], 'opts': ['flip']},
           'C': {'size': (3, 3), 'open': '*', 'walls': (0, 2), 'place': []}}}
