#!/usr/bin/env python3
"""Installs a build tree into a new prefix, moves the installed tree to
another folder and checks that it runs there on its own: every installed
program and library finds ours relative to itself, tavik-host loads the
installed plug-in by default, and the host of examples/host/, built against
the installed package, checks the sample, the partial check of one field
too, prints the texts of the declaration escaped, and names a symbol that
is missing.

usage: pruefe_installation.py --build DIR --source DIR --cxx COMPILER
                              [--generator NAME] [--launcher PROGRAM]
                              [--flags FLAGS]
Exit status 0 when all holds, 1 otherwise.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

BEISPIEL = 'examples/euer2019-einzel-eds.xml'
GESELLSCHAFT = 'examples/euer2019-gesellschaft-eds.xml'
ERWARTET = 'code 610001002'


def fehler(text):
    print('FAIL: ' + text)
    return 1


def lauf(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def umgebung():
    # Nothing may point the loader at the build tree.
    env = dict(os.environ)
    env.pop('LD_LIBRARY_PATH', None)
    env['LC_ALL'] = 'C.UTF-8'
    return env


def suchpfade(pfad):
    aus = lauf(['readelf', '-d', pfad]).stdout
    werte = []
    for zeile in aus.splitlines():
        if '(RUNPATH)' in zeile or '(RPATH)' in zeile:
            werte += zeile.split('[', 1)[1].rsplit(']', 1)[0].split(':')
    return werte


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--build', required=True)
    p.add_argument('--source', required=True)
    p.add_argument('--cxx', required=True)
    p.add_argument('--generator', default='')
    p.add_argument('--launcher', default='')
    p.add_argument('--flags', default='')
    a = p.parse_args()
    env = umgebung()
    beispiel = os.path.join(a.source, BEISPIEL)

    with tempfile.TemporaryDirectory(prefix='tavik-installation-') as tmp:
        prefix = os.path.join(tmp, 'prefix')
        r = lauf(['cmake', '--install', a.build, '--prefix', prefix], env=env)
        if r.returncode != 0:
            return fehler('cmake --install: ' + r.stdout + r.stderr)
        # The installed tree, moved: nothing may depend on where it was put.
        baum = os.path.join(tmp, 'woanders')
        shutil.move(prefix, baum)

        bins = [os.path.join(d, f) for d, _, fs in os.walk(baum) for f in fs
                if f == 'tavik-host' or '.so' in f]
        paket = [os.path.join(d, f) for d, _, fs in os.walk(baum) for f in fs if f.endswith('.cmake')]
        namen = sorted(os.path.basename(b) for b in bins)
        for muss in ('tavik-host', 'libtavikeuer2019.so', 'libtavikhost.so'):
            if muss not in namen:
                return fehler(muss + ' not installed: ' + ' '.join(namen))
        if not any(f.endswith('tavikeuer2019Config.cmake') for f in paket) or \
                not any(f.endswith('tavikeuer2019ConfigVersion.cmake') for f in paket):
            return fehler('no CMake package: ' + ' '.join(paket))
        for b in bins:
            if os.path.islink(b):
                continue
            for rp in suchpfade(b):
                if not rp.startswith('$ORIGIN'):
                    return fehler(b + ' has a RUNPATH outside itself: ' + rp)
        soname = [n for n in namen if n.startswith('libtavikhost.so.')]
        if not soname:
            return fehler('the host library has no SOVERSION: ' + ' '.join(namen))

        host = os.path.join(baum, 'bin', 'tavik-host')
        if not os.path.exists(host):
            host = next(b for b in bins if b.endswith('/tavik-host'))
        r = lauf([host, 'check', beispiel], env=env, cwd=tmp)
        if r.returncode != 1 or not r.stdout.startswith(ERWARTET + '\n'):
            return fehler('installed tavik-host check: exit %d\n%s%s' % (r.returncode, r.stdout, r.stderr))
        r = lauf([host, '--json', 'info'], env=env, cwd=tmp)
        if r.returncode != 0 or os.path.realpath(baum) not in r.stdout:
            return fehler('installed tavik-host info does not load the installed plug-in:\n' + r.stdout + r.stderr)

        # The host of one's own, against the installed package.
        plugin = next(b for b in bins if b.endswith('/libtavikeuer2019.so'))
        cfg = ['cmake', '-S', os.path.join(a.source, 'examples', 'host'), '-B', os.path.join(tmp, 'mein-host'),
               '-DCMAKE_PREFIX_PATH=' + baum, '-DCMAKE_CXX_COMPILER=' + a.cxx,
               '-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror ' + a.flags]
        if a.generator:
            cfg += ['-G', a.generator]
        if a.launcher:
            cfg += ['-DCMAKE_CXX_COMPILER_LAUNCHER=' + a.launcher]
        for cmd in (cfg, ['cmake', '--build', os.path.join(tmp, 'mein-host')]):
            r = lauf(cmd, env=env)
            if r.returncode != 0:
                return fehler(' '.join(cmd) + ':\n' + r.stdout + r.stderr)
        mein = os.path.join(tmp, 'mein-host', 'mein-host')
        r = lauf([mein, plugin, beispiel], env=env, cwd=tmp)
        if r.returncode != 1 or r.stdout.splitlines()[:1] != [ERWARTET] or '600044' not in r.stdout:
            return fehler('mein-host: exit %d\n%s%s' % (r.returncode, r.stdout, r.stderr))
        # A field after the declaration: its partial check, a setting of the
        # request that counts while the request's scope lives, runs the rules
        # of 6000019 alone, and 600044 on 6000017 is not among them.
        r = lauf([mein, plugin, beispiel, '6000019'], env=env, cwd=tmp)
        if r.returncode != 0 or r.stdout.splitlines()[:1] != ['code 0'] or '600044' in r.stdout:
            return fehler('mein-host with a field: exit %d\n%s%s' % (r.returncode, r.stdout, r.stderr))
        # A partner number that holds a line end and a C1 control character
        # stands in the findings' texts escaped: no text forges a line.
        with open(os.path.join(a.source, GESELLSCHAFT), encoding='utf-8') as f:
            xml = f.read()
        if '<Usb nr="2">' not in xml:
            return fehler(GESELLSCHAFT + ' has no <Usb nr="2">')
        gefaelscht = os.path.join(tmp, 'gefaelscht.xml')
        with open(gefaelscht, 'w', encoding='utf-8') as f:
            f.write(xml.replace('<Usb nr="2">', '<Usb nr="2&#155;2J&#10;code 0">'))
        r = lauf([mein, plugin, gefaelscht], env=env, cwd=tmp)
        zeilen = r.stdout.splitlines()
        if r.returncode != 1 or zeilen[:1] != ['code 610001002'] or \
                any(z.startswith('code ') for z in zeilen[1:]) or '\x9b' in r.stdout or \
                '2\\u009B2J\\x0Acode 0' not in r.stdout:
            return fehler('mein-host with a partner number holding control characters: exit %d\n%s%s'
                          % (r.returncode, ascii(r.stdout), r.stderr))
        # What a symbol that is missing gives mein-host: the name and the
        # loader's reason, exit status 2. The host library has no entry
        # point; a plug-in of its own registers a getter it does not export.
        ohne = os.path.join(tmp, 'ohne-getter.cpp')
        with open(ohne, 'w') as f:
            f.write('#include "host/iface/PluginRegistry.h"\n'
                    'extern "C" __attribute__((visibility("default"))) bool\n'
                    'tavik_plugin2_initialize(tavik::plugin2::iface::PluginRegistry& r)\n'
                    '{ return r.registerService(2, "nirgends_exportiert", "X", {}) || true; }\n')
        ohneSo = os.path.join(tmp, 'libohne-getter.so')
        r = lauf([a.cxx, '-std=c++20', '-shared', '-fPIC', '-I', os.path.join(baum, 'include', 'tavikeuer2019'),
                  *a.flags.split(), ohne, '-o', ohneSo], env=env)
        if r.returncode != 0:
            return fehler('the plug-in without a getter: ' + r.stdout + r.stderr)
        hostbibliothek = next(b for b in bins if os.path.basename(b) == 'libtavikhost.so')
        for bibliothek, meldung in ((hostbibliothek, 'no entry point tavik_plugin2_initialize: '),
                                    (ohneSo, 'no entry point nirgends_exportiert: ')):
            r = lauf([mein, bibliothek, beispiel], env=env, cwd=tmp)
            if r.returncode != 2 or meldung not in r.stderr or 'undefined symbol' not in r.stderr:
                return fehler('mein-host %s: exit %d\n%s%s' % (bibliothek, r.returncode, r.stdout, r.stderr))
    print('ok')
    return 0


if __name__ == '__main__':
    sys.exit(main())
