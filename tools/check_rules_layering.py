#!/usr/bin/env python3
"""Checks the layering of the trees split into folders by layer. Each tree
names its layers from the bottom up: a file of a layer includes files of its
own layer and of the layers below it, never of a layer above; every source
of the tree lies in one of its layers. A tree also names the parts of the
repository built on it, of which it includes nothing. Includes are named
from the repository root, never with "../". Prints each offending include
and exits 1.

    tools/check_rules_layering.py [repository-root]

The trees are the rule runtime, rules/, which includes nothing of
validator/, comp/, form/ or host/ and whose layers run from iface/ at the
bottom to run/ on top, and the plug-in frame, comp/tavikzop2/, which
includes nothing of form/ or validator/ and whose folders run from basis/ to
schritte/.
Another tree is one more entry in TREES.
"""
import pathlib
import re
import sys
from dataclasses import dataclass

SOURCES = {".h", ".cpp", ".inc", ".in"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


@dataclass(frozen=True)
class Tree:
    # The tree's folder from the repository root, e.g. "rules".
    path: str
    # Its layer folders, the lowest first.
    layers: tuple
    # Folders from the repository root that are built on the tree.
    above: tuple = ()


TREES = (
    Tree(
        path="rules",
        layers=("iface", "value", "format", "verifier", "meta", "index", "run"),
        above=("validator/", "comp/", "form/", "host/"),
    ),
    Tree(
        path="comp/tavikzop2",
        layers=("basis", "daten", "xml", "adapter", "dienste", "print", "schritte"),
        above=("form/", "validator/"),
    ),
)


def layer_of(tree, rel):
    """The rank of the layer that holds rel (a path from the repository root),
    or None when rel lies in the tree outside every layer; rel must lie in the
    tree."""
    rest = rel[len(tree.path) + 1:]
    folder = rest.split("/", 1)[0] if "/" in rest else ""
    return tree.layers.index(folder) if folder in tree.layers else None


def offences(root, tree):
    base = root / tree.path
    prefix = tree.path + "/"
    for path in sorted(base.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCES:
            continue
        rel = path.relative_to(root).as_posix()
        own = layer_of(tree, rel)
        if own is None:
            yield f"{rel}: lies in no layer of {prefix} ({', '.join(tree.layers)})"
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if "../" in target:
                yield f"{rel}:{number}: includes {target}; name includes from the repository root"
            elif target.startswith(tree.above):
                yield f"{rel}:{number}: includes {target}, a part built on {prefix}"
            elif target.startswith(prefix):
                other = layer_of(tree, target)
                if other is None:
                    yield f"{rel}:{number}: includes {target}, which lies in no layer of {prefix}"
                elif other > own:
                    yield (f"{rel}:{number}: includes {target}; {tree.layers[own]}/ lies below "
                           f"{tree.layers[other]}/ and includes only {', '.join(tree.layers[:own + 1])}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    missing = [tree.path for tree in TREES if not (root / tree.path).is_dir()]
    if missing:
        print(f"no {', '.join(missing)} below {root}", file=sys.stderr)
        return 2
    found = [line for tree in TREES for line in offences(root, tree)]
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
