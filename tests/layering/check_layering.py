#!/usr/bin/env python3
"""Cases of the layering guard (tools/check_rules_layering.py), each on a
small repository of its own: an include that runs back up, names a part
built on the tree or one outside the parts a tree may include, climbs with
"../" or names no layer fails with the file and line, as does a source
outside the layers; includes that keep to the order pass.

usage: check_layering.py REPOSITORY
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
SCRIPT = os.path.join(ROOT, 'tools', 'check_rules_layering.py')
sys.path.insert(0, os.path.join(ROOT, 'tools'))
import check_rules_layering as guard  # noqa: E402

# Every layer of rules/ holds one header, so that an include may name any.
LAYERS = ('iface', 'value', 'format', 'verifier', 'meta', 'index', 'run')
FRAME = ('basis', 'daten', 'xml', 'adapter', 'dienste', 'print', 'schritte')
HOST = ('iface', 'lib', 'print', 'cli', 'testplugin')


def run_guard(files):
    """Runs the guard on a repository whose trees hold one header per
    layer and the given files (path -> text); returns the guard's exit code
    and output."""
    with tempfile.TemporaryDirectory() as root:
        tree = {f'{t.path}/{layer}/L.h': '#pragma once\n' for t in guard.TREES for layer in t.layers}
        tree.update(files)
        for rel, text in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayeringCases(unittest.TestCase):
    def test_order_kept(self):
        # Each layer includes itself and every layer below it.
        files = {}
        for rank, layer in enumerate(LAYERS):
            lines = ''.join(f'#include "rules/{below}/L.h"\n' for below in LAYERS[:rank + 1])
            files[f'rules/{layer}/A.cpp'] = lines + '#include <vector>\n#include "util/Text.h"\n'
        for rank, layer in enumerate(FRAME):
            lines = ''.join(f'#include "comp/tavikzop2/{below}/L.h"\n' for below in FRAME[:rank + 1])
            files[f'comp/tavikzop2/{layer}/A.cpp'] = (lines + '#include "rules/run/L.h"\n#include "host/iface/L.h"\n'
                                                      '#include "erklxml/L.h"\n')
        for rank, layer in enumerate(HOST):
            lines = ''.join(f'#include "host/{below}/L.h"\n' for below in HOST[:rank + 1])
            files[f'host/{layer}/A.cpp'] = lines + '#include "erklxml/L.h"\n#include "util/Text.h"\n#include "xercesc/X.hpp"\n'
        files['erklxml/A.cpp'] = '#include "erklxml/L.h"\n#include "util/Text.h"\n#include <xercesc/X.hpp>\n'
        self.assertEqual(run_guard(files), (0, ''))

    def test_offences(self):
        # (file, the include on its line 2, what the guard says about it)
        cases = [
            ('rules/iface/X.h', 'rules/value/L.h', 'iface/ lies below value/'),
            ('rules/format/X.h', 'rules/meta/L.h', 'format/ lies below meta/'),
            ('rules/format/X.cpp', 'rules/verifier/L.h', 'format/ lies below verifier/'),
            ('rules/meta/X.cpp', 'rules/index/L.h', 'meta/ lies below index/'),
            ('rules/index/X.h', 'rules/run/L.h', 'index/ lies below run/'),
            ('rules/run/X.cpp', 'validator/R.h', 'a part built on rules/'),
            ('rules/value/X.cpp', 'rules/value/../iface/L.h', 'name includes from the repository root'),
            ('rules/value/X.cpp', 'rules/extra/Y.h', 'which lies in no layer of rules/'),
            ('comp/tavikzop2/daten/X.h', 'comp/tavikzop2/xml/L.h', 'daten/ lies below xml/'),
            ('comp/tavikzop2/print/formatter/X.cpp', 'comp/tavikzop2/schritte/L.h', 'print/ lies below schritte/'),
            ('comp/tavikzop2/basis/X.cpp', 'comp/tavikzop2/Lose.h', 'which lies in no layer of comp/tavikzop2/'),
            ('comp/tavikzop2/schritte/X.cpp', 'form/F.h', 'a part built on comp/tavikzop2/'),
            ('comp/tavikzop2/xml/X.cpp', 'validator/M.h', 'a part built on comp/tavikzop2/'),
            ('comp/tavikzop2/xml/X.cpp', 'host/cli/L.h', 'a part built on comp/tavikzop2/'),
            ('erklxml/X.cpp', 'comp/tavikzop2/xml/L.h', 'erklxml/ includes only util/ beside itself'),
            ('erklxml/X.h', 'host/iface/L.h', 'erklxml/ includes only util/ beside itself'),
            ('erklxml/X.h', 'erklxml/../comp/tavikzop2/xml/L.h', 'name includes from the repository root'),
            ('host/cli/X.cpp', 'comp/tavikzop2/xml/L.h', 'host/ includes only util/, erklxml/ beside itself'),
            ('host/iface/X.h', 'rules/iface/L.h', 'host/ includes only util/, erklxml/ beside itself'),
            ('host/lib/X.cpp', 'host/cli/L.h', 'lib/ lies below cli/'),
            ('host/print/X.cpp', 'host/Lose.h', 'which lies in no layer of host/'),
        ]
        for rel, target, said in cases:
            with self.subTest(rel=rel, target=target):
                code, out = run_guard({rel: f'#pragma once\n#include "{target}"\n'})
                self.assertEqual(code, 1)
                self.assertEqual(len(out.splitlines()), 1, out)
                self.assertTrue(out.startswith(f'{rel}:2: includes {target}'), out)
                self.assertIn(said, out)

    def test_source_outside_the_layers(self):
        code, out = run_guard({'rules/Lose.cpp': '', 'rules/extra/Y.h': ''})
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [f'{rel}: lies in no layer of rules/ ({", ".join(LAYERS)})'
                                            for rel in ('rules/Lose.cpp', 'rules/extra/Y.h')])
        code, out = run_guard({'host/Lose.cpp': '', 'erklxml/extra/Y.h': ''})
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), ['erklxml/extra/Y.h: lies in no layer of erklxml/ (the files right in erklxml/)',
                                            f'host/Lose.cpp: lies in no layer of host/ ({", ".join(HOST)})'])


if __name__ == '__main__':
    unittest.main()
