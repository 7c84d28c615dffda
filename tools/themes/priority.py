{'size': (7, 7), 'walls': (3, 8), 'place': ['p', 'o', 'B', 'C', '_', '='], 'header': ['attempt_order enter,eat,push,possess'],
 'rooms': {'B': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 0), 'place': []},
           'C': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 0), 'place': ['_']}}}
