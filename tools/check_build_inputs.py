#!/usr/bin/env python3
"""Checks, in a configured and built Ninja tree, that every file a generator of
the build reads is an input of what it generates: each such file is made
newer than the output for a moment, and Ninja, asked for a dry run, must want
to make the output again. The files are given their times back afterwards.

Which files the rule generator reads is taken from the generator itself,
run under an audit hook that records every file it opens for reading, and
the source of every module it imports (Python may load one from its cached
bytecode without opening the source), not from its own list of inputs.

usage: tools/check_build_inputs.py BUILD_DIR
"""
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

# Records the files a script opens for reading; run as its own process.
RECORDER = r'''
import os, runpy, sys
gelesen = set()
def hook(event, args):
    if event == 'open' and isinstance(args[0], str) and not any(c in (args[1] or 'r') for c in 'wax+'):
        gelesen.add(os.path.abspath(args[0]))
sys.addaudithook(hook)
script = sys.argv[1]
sys.argv = sys.argv[1:]
# As when the script is run itself: its folder first on the module path.
sys.path.insert(0, os.path.dirname(os.path.abspath(script)))
try:
    runpy.run_path(script, run_name='__main__')
except SystemExit as e:
    if e.code not in (0, None):
        raise
gelesen.add(os.path.abspath(script))
gelesen.update(os.path.abspath(m.__file__) for m in list(sys.modules.values())
               if getattr(m, '__file__', None) and m.__file__.endswith('.py'))
for p in sorted(q for q in gelesen if '__pycache__' not in q.split(os.sep)):
    print(p)
'''


def files_read(script, *args):
    aus = subprocess.run([sys.executable, '-c', RECORDER, script] + list(args), check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    return [p for p in aus.splitlines() if p.startswith(ROOT + os.sep) and os.path.isfile(p)]


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__)
    build = os.path.abspath(argv[0])
    generator = os.path.join(ROOT, 'tools', 'gen_regeln.py')
    faelle = [
        ('generated/validator/regeln/erzeugt.stamp', files_read(generator, '--root', ROOT, '--check')),
        ('generated/form/EmbeddedSchemas.cpp',
         [os.path.join(ROOT, 'form', 'schemas', n) for n in ('kavron11_eds_000002_extern.xsd', 'eds_000002_11.xsd')]),
        ('generated/form/EmbeddedDruckvorlage.cpp', [os.path.join(ROOT, 'form', 'druckvorlage', 'generiert', '2019_77.xml')]),
    ]
    # A manifest of another name: Ninja then leaves build.ninja alone, whose
    # globs are checked at every run and would end a dry run early.
    probe = os.path.join(build, '.build-inputs-probe.ninja')
    with open(probe, 'w') as f:
        f.write('include build.ninja\n')
    fehler = []
    try:
        for ziel, eingaben in faelle:
            if not eingaben:
                fehler.append('%s: no input found' % ziel)
            ausgabe = os.stat(os.path.join(build, ziel))
            for eingabe in eingaben:
                vorher = os.stat(eingabe)
                try:
                    neuer = max(ausgabe.st_mtime_ns, vorher.st_mtime_ns) + 2_000_000_000
                    os.utime(eingabe, ns=(vorher.st_atime_ns, neuer))
                    lauf = subprocess.run(['ninja', '-C', build, '-f', os.path.basename(probe), '-n', '-d', 'explain',
                                           ziel], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                finally:
                    os.utime(eingabe, ns=(vorher.st_atime_ns, vorher.st_mtime_ns))
                if lauf.returncode != 0 or 'older than most recent input ' + eingabe not in lauf.stdout:
                    fehler.append('%s: not made again after %s changed\n%s' % (ziel, os.path.relpath(eingabe, ROOT),
                                                                              lauf.stdout))
            print('%s: %d inputs' % (ziel, len(eingaben)))
    finally:
        os.remove(probe)
    for f in fehler:
        print(f, file=sys.stderr)
    return 1 if fehler else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
