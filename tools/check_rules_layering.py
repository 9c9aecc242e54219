#!/usr/bin/env python3
"""Checks the layering of the rule runtime in rules/: it includes nothing of
the layers built on it (validator/, comp/, form/, host/), and only rules/run/
includes files of rules/run/; includes are named from the repository root,
never with "../". Prints each offending include and exits 1.

    tools/check_rules_layering.py [repository-root]
"""
import pathlib
import re
import sys

UPPER_LAYERS = ("validator/", "comp/", "form/", "host/")
SOURCES = {".h", ".cpp", ".inc", ".in"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def offences(root):
    rules = root / "rules"
    for path in sorted(rules.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCES:
            continue
        rel = path.relative_to(root).as_posix()
        in_run = rel.startswith("rules/run/")
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if "../" in target:
                yield f"{rel}:{number}: includes {target}; name includes from the repository root"
            elif target.startswith(UPPER_LAYERS):
                yield f"{rel}:{number}: includes {target}, a layer built on the rule runtime"
            elif target.startswith("rules/run/") and not in_run:
                yield f"{rel}:{number}: includes {target}; only rules/run/ may"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    if not (root / "rules").is_dir():
        print(f"no rules/ below {root}", file=sys.stderr)
        return 2
    found = list(offences(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
