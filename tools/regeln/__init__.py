"""The rule generator (tools/gen_regeln.py) by phase: read, check, generate."""
