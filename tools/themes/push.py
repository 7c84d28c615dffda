{'size': (7, 7), 'walls': (3, 8), 'place': ['p', 'B', '_', '='], 'header': ['inner_push 1'],
 'rooms': {'B': {'size': (3, 3), 'open': 'U', 'walls': (0, 0), 'place': ['o']}}}
