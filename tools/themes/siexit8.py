{'size': (8, 8), 'walls': (3, 9), 'open': 'UDLR', 'edge': ['^'], 'place': ['p', 'o', 'o', '_', '_', '=']}
