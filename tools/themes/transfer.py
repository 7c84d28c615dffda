{'size': (7, 7), 'walls': (2, 6), 'place': ['p', 'B', 'C', '='],
 'rooms': {'B': {'size': (5, 5), 'open': 'UDLR', 'walls': (0, 3), 'place': ['o']},
           'C': {'size': (5, 5), 'open': 'UDLR', 'walls': (0, 3), 'place': ['_']}}}
