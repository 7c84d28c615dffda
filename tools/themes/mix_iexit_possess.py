{'size': (8, 8), 'walls': (4, 10), 'open': 'UDLR', 'edge': ['^'], 'place': ['p', '%', 'o', '_', '_', '=']}
