{'size': (9, 9), 'walls': (5, 12), 'open': 'UDLR', 'edge': ['^'], 'place': ['p', 'o', 'o', '_', '_', '=']}
