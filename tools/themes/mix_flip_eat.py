{'size': (8, 8), 'walls': (4, 10), 'place': ['p', 'o', 'o', 'B', 'C', '_', '='],
 'rooms': {'B': {'size': (3, 3), 'open': 'LR', 'walls': (0, 0), 'place': ['_'], 'opts': ['flip']},
           'C': {'size': (1, 1), 'rows': ['_'], 'place': []}}}
