{'size': (7, 7), 'walls': (3, 8), 'open': 'UDLR', 'place': ['p', 'o', 'o', '^', '_', '=']}
