{'size': (7, 7), 'walls': (2, 7), 'open': 'UDLR', 'edge': ['^'], 'place': ['p', 'o', '_', '=']}
