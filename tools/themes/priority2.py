{'size': (7, 7), 'walls': (3, 8), 'place': ['p', 'o', 'B', '_', '='], 'header': ['attempt_order eat,push,enter,possess'],
 'rooms': {'B': {'size': (3, 3), 'open': 'UDLR', 'walls': (0, 0), 'place': ['_']}}}
