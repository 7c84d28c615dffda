{'size': (7, 7), 'walls': (2, 7), 'place': ['p', 'p', 'B', 'C', '=', '='],
 'rooms': {'B': {'size': (5, 5), 'open': 'udlr', 'walls': (0, 2), 'place': ['C', '_']},
           'C': {'size': (5, 5), 'open': 'udlr', 'walls': (0, 2), 'place': ['B', 'o']}}}
