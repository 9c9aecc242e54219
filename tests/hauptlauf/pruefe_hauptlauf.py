#!/usr/bin/env python3
"""tools/run-main.sh, run as one CTest test.

The script runs in a folder of its own that mirrors the repository: its
build step is a stub, and build/bin/tavik-host a stub that writes down each
call's arguments and hands them to the built tavik-host. So the test sees
what the script asks of the host and what the host answers, without a
profile build.

usage: pruefe_hauptlauf.py REPOSITORY TAVIK_HOST
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1))
HOST = os.path.abspath(sys.argv.pop(1))
EINZEL = 'examples/euer2019-einzel-eds.xml'
GESELLSCHAFT = 'examples/euer2019-gesellschaft-eds.xml'

# Each call on a line of its own, its arguments separated by tabs.
HOST_STUB = """#!/usr/bin/env bash
(IFS=$'\\t'; printf '%s\\n' "$*") >> "$(dirname "$0")/aufrufe.txt"
exec "$TAVIK_HOST" "$@"
"""


class Hauptlauf(unittest.TestCase):
    def setUp(self):
        self.ordner = tempfile.mkdtemp(prefix='run-main-')
        self.addCleanup(shutil.rmtree, self.ordner)
        os.makedirs(os.path.join(self.ordner, 'tools'))
        os.makedirs(os.path.join(self.ordner, 'build', 'bin'))
        os.makedirs(os.path.join(self.ordner, 'examples'))
        shutil.copy(os.path.join(ROOT, 'tools', 'run-main.sh'), os.path.join(self.ordner, 'tools'))
        self.schreibe('tools/build.sh', '#!/bin/sh\nexit 0\n')
        self.schreibe('build/bin/tavik-host', HOST_STUB)
        for beispiel in (EINZEL, GESELLSCHAFT):
            shutil.copy(os.path.join(ROOT, beispiel), os.path.join(self.ordner, beispiel))

    def schreibe(self, name, inhalt):
        pfad = os.path.join(self.ordner, name)
        with open(pfad, 'w') as f:
            f.write(inhalt)
        os.chmod(pfad, 0o755)

    def pfad(self, name):
        return os.path.join(self.ordner, name)

    def lauf(self, *argumente):
        lauf = subprocess.run([self.pfad('tools/run-main.sh'), *argumente], cwd=self.ordner,
                              env=dict(os.environ, TAVIK_HOST=HOST), capture_output=True, text=True)
        with open(self.pfad('build/bin/aufrufe.txt')) as f:
            aufrufe = [zeile.rstrip('\n').split('\t') for zeile in f]
        return lauf, aufrufe

    def test_jede_datei_mit_den_ganzen_optionen(self):
        lauf, aufrufe = self.lauf(EINZEL, '--field', '6000019', GESELLSCHAFT, '--set', 'host.print.fusstext=Fuss')
        druck = self.pfad('build/print') + '/'
        self.assertEqual(aufrufe, [
            ['check', '--field', '6000019', '--set', 'host.print.fusstext=Fuss', EINZEL],
            ['print', '--set', 'host.print.fusstext=Fuss', EINZEL, '-o', druck + 'euer2019-einzel-eds.pdf'],
            ['check', '--field', '6000019', '--set', 'host.print.fusstext=Fuss', GESELLSCHAFT],
            ['print', '--set', 'host.print.fusstext=Fuss', GESELLSCHAFT, '-o', druck + 'euer2019-gesellschaft-eds.pdf'],
        ], lauf.stderr)
        # Each file named, then its check and its print, each with its result.
        self.assertEqual(re.findall(r'^(?:file \S+|(?:check )?code \d+)', lauf.stdout, re.M),
                         ['file ' + EINZEL, 'code 0', 'code 0', 'check code 610001002',
                          'file ' + GESELLSCHAFT, 'code 0', 'code 0', 'check code 0'], lauf.stdout)
        self.assertEqual(sorted(os.listdir(self.pfad('build/print'))),
                         ['euer2019-einzel-eds.pdf', 'euer2019-gesellschaft-eds.pdf'])
        # The partial check of 6000019 finds nothing in either file.
        self.assertEqual(lauf.returncode, 0, lauf.stdout + lauf.stderr)

    def test_jede_datei_behaelt_ihr_pdf(self):
        # Two declarations of one tax number, whose prints choose the same
        # name, and a third of the same file name in another folder: three
        # PDFs, each named before its results.
        os.makedirs(self.pfad('zweite'))
        kopie = 'zweite/euer2019-einzel-eds.xml'
        shutil.copy(self.pfad(EINZEL), self.pfad(kopie))
        shutil.copy(self.pfad(EINZEL), self.pfad('zweite/neu & "x".xml'))
        lauf, aufrufe = self.lauf(EINZEL, kopie, 'zweite/neu & "x".xml')
        druck = self.pfad('build/print') + '/'
        self.assertEqual([a[-1] for a in aufrufe if a[0] == 'print'],
                         [druck + 'euer2019-einzel-eds.pdf', druck + 'euer2019-einzel-eds-2.pdf',
                          druck + 'neu & "x".pdf'])
        self.assertEqual(sorted(os.listdir(self.pfad('build/print'))),
                         ['euer2019-einzel-eds-2.pdf', 'euer2019-einzel-eds.pdf', 'neu & "x".pdf'])
        # The PDF quoted as the file is.
        self.assertEqual(re.findall(r'^(?:file .*|PDF .*)', lauf.stdout, re.M),
                         ['file ' + EINZEL, 'PDF ' + druck + 'euer2019-einzel-eds.pdf (4 pages)',
                          'file ' + kopie, 'PDF ' + druck + 'euer2019-einzel-eds-2.pdf (4 pages)',
                          'file zweite/neu\\ \\&\\ \\"x\\".xml',
                          'PDF ' + druck + 'neu\\ \\&\\ \\"x\\".pdf (4 pages)'], lauf.stdout)
        self.assertEqual(lauf.returncode, 1, lauf.stdout + lauf.stderr)

    def test_ein_name_faelscht_keine_zeile(self):
        # A line end in a file's name stands quoted in the line that names it.
        name = 'a\ncode 0.xml'
        shutil.copy(self.pfad(EINZEL), self.pfad(name))
        lauf, _ = self.lauf(name)
        self.assertIn("file $'a\\ncode 0.xml'\n", lauf.stdout)
        self.assertIn("PDF $'" + self.pfad('build/print') + "/a\\ncode 0.pdf' (4 pages)\n", lauf.stdout)
        self.assertNotIn('\ncode 0.', lauf.stdout)

    def test_der_schlechteste_ausgang_zaehlt(self):
        # The single owner's sample has an error finding (600044), the
        # partnership's none: 610001002 gives exit status 1 whatever follows.
        lauf, aufrufe = self.lauf(EINZEL, GESELLSCHAFT)
        self.assertEqual(lauf.returncode, 1, lauf.stdout + lauf.stderr)
        lauf, aufrufe = self.lauf(GESELLSCHAFT, 'examples/fehlt.xml', EINZEL)
        self.assertEqual(lauf.returncode, 2, lauf.stdout + lauf.stderr)

    def test_ohne_datei_das_beispiel(self):
        # Options alone: the sample, checked and printed with them.
        lauf, aufrufe = self.lauf('--json', '--all')
        beispiel = self.pfad(EINZEL)
        self.assertEqual(aufrufe, [
            ['check', '--json', '--all', beispiel],
            ['print', '--json', beispiel, '-o', self.pfad('build/print') + '/euer2019-einzel-eds.pdf'],
        ])
        self.assertEqual(lauf.returncode, 1, lauf.stdout + lauf.stderr)
        self.assertIn('"code":610001002', lauf.stdout)
        # With --json the file is named on stderr: standard output holds one
        # JSON object a line.
        self.assertEqual([zeile[0] for zeile in lauf.stdout.splitlines()], ['{', '{'], lauf.stdout)
        self.assertIn('file ' + beispiel + '\n', lauf.stderr)

    def test_option_ohne_wert(self):
        lauf = subprocess.run([self.pfad('tools/run-main.sh'), EINZEL, '--field'], cwd=self.ordner,
                              env=dict(os.environ, TAVIK_HOST=HOST), capture_output=True, text=True)
        self.assertEqual(lauf.returncode, 2)
        self.assertIn('--field needs a value', lauf.stderr)
        self.assertFalse(os.path.exists(self.pfad('build/bin/aufrufe.txt')))


if __name__ == '__main__':
    unittest.main()
