{'size': (7, 7), 'walls': (2, 7), 'open': 'UDLR', 'place': ['p', 'o', '^', '_', '=']}
