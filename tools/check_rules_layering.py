#!/usr/bin/env python3
"""Checks the layering of the trees split into folders by layer. Each tree
names its layers from the bottom up: a file of a layer includes files of its
own layer and of the layers below it, never of a layer above; every source
of the tree lies in one of its layers (a tree without folders by layer is
one layer). A tree also names the parts of the repository built on it, of
which it includes nothing, or else the only parts outside itself that it
includes. Includes are named from the repository root, never with "../".
Prints each offending include and exits 1.

    tools/check_rules_layering.py [repository-root]

The trees are the rule runtime, rules/, which includes nothing of
validator/, comp/, form/ or host/ and whose layers run from iface/ at the
bottom to run/ on top; the plug-in frame, comp/tavikzop2/, which includes
nothing of form/, validator/ or tavik-host (host/cli/) and whose folders run
from basis/ to schritte/; what both readers of a declaration read with,
erklxml/, which includes nothing but util/; and the stand-in host, host/,
which includes nothing but util/ and erklxml/ beside itself, and whose
folders run from iface/ to cli/ (its test plug-in on top).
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
    # Where given, the only folders outside the tree that it includes; an
    # include of any other part of the repository is an offence.
    below: tuple = None


TREES = (
    Tree(
        path="rules",
        layers=("iface", "value", "format", "verifier", "meta", "index", "run"),
        above=("validator/", "comp/", "form/", "host/"),
    ),
    Tree(
        path="comp/tavikzop2",
        layers=("basis", "daten", "xml", "adapter", "dienste", "print", "schritte"),
        above=("form/", "validator/", "host/cli/"),
    ),
    Tree(path="erklxml", layers=("",), below=("util/",)),
    Tree(
        path="host",
        layers=("iface", "lib", "print", "cli", "testplugin"),
        below=("util/", "erklxml/"),
    ),
)


def layer_of(tree, rel):
    """The rank of the layer that holds rel (a path from the repository root),
    or None when rel lies in the tree outside every layer; rel must lie in the
    tree. The layer "" holds the files right in the tree's folder."""
    rest = rel[len(tree.path) + 1:]
    folder = rest.split("/", 1)[0] if "/" in rest else ""
    return tree.layers.index(folder) if folder in tree.layers else None


def layer_name(tree, rank):
    return f"{tree.layers[rank]}/" if tree.layers[rank] else f"{tree.path}/"


def in_repository(root, target):
    """Whether the include names a file of the repository: its first folder is
    one of the repository's."""
    return "/" in target and (root / target.split("/", 1)[0]).is_dir()


def offences(root, tree):
    base = root / tree.path
    prefix = tree.path + "/"
    for path in sorted(base.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCES:
            continue
        rel = path.relative_to(root).as_posix()
        own = layer_of(tree, rel)
        if own is None:
            layers = ", ".join(tree.layers) if tree.layers != ("",) else f"the files right in {prefix}"
            yield f"{rel}: lies in no layer of {prefix} ({layers})"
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
                    yield (f"{rel}:{number}: includes {target}; {layer_name(tree, own)} lies below "
                           f"{layer_name(tree, other)} and includes only "
                           f"{', '.join(tree.layers[:own + 1])}")
            elif tree.below is not None and not target.startswith(tree.below) and in_repository(root, target):
                yield f"{rel}:{number}: includes {target}; {prefix} includes only {', '.join(tree.below)} beside itself"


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
