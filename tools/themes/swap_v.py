{'sizes': [(7, 7)], 'walls': (2, 7), 'place': ['p', 'B', 'C', '='],
 'rooms': {'B': {'sizes': [(5, 5), (4, 4)], 'open': '*', 'walls': (0, 2), 'place': ['C', '_']},
           'C': {'sizes': [(5, 5), (4, 4)], 'open': '*', 'walls': (0, 2), 'place': ['B', 'o']}}}
