{'sizes': [(7, 7), (8, 8)], 'walls': (2, 7), 'place': ['p', 'B', 'C', '='],
 'rooms': {'B': {'sizes': [(5, 5), (4, 4), (4, 5)], 'open': 'UDLR', 'walls': (0, 3), 'place': ['o']},
           'C': {'sizes': [(5, 5), (4, 4), (5, 4)], 'open': '*', 'walls': (0, 3), 'place': ['_']}}}
