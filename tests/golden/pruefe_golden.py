#!/usr/bin/env python3
"""Runs every golden declaration below a folder through tavik-host and
compares its findings with the expected ones.

A case is DIR/<case>.xml (EDS) or DIR/<case>.nds.xml (NDS) with
DIR/<case>.erwartet beside it: comment lines "#", an optional first line
"args: ..." (further options of "tavik-host check"), then one line per
expected entry in the order of the output, fields separated by one TAB:

  Fehler|Hinweis  rule number  field id  occurrence  lfdNr  index  text
  Lieferfehler    number

(delivery errors first, then the findings; occurrence -2 where the finding
names none). See tests/golden/README.md.

usage: pruefe_golden.py --host PATH [--plugin PATH] [--case SUBSTRING] DIR...
Exit status 0 when every case gives exactly its findings, 1 otherwise.
"""
import difflib
import json
import os
import subprocess
import sys


def faelle(ordner):
    for wurzel, _, dateien in os.walk(ordner):
        for d in sorted(dateien):
            if d.endswith('.xml'):
                stamm = d[:-len('.nds.xml')] if d.endswith('.nds.xml') else d[:-len('.xml')]
                yield os.path.join(wurzel, d), os.path.join(wurzel, stamm + '.erwartet'), d.endswith('.nds.xml')


def erwartung(pfad):
    args, zeilen = [], []
    with open(pfad, encoding='utf-8') as f:
        for n, l in enumerate(f):
            l = l.rstrip('\n').rstrip('\r')
            if not l.strip() or l.lstrip().startswith('#'):
                continue
            if l.startswith('args:') and not zeilen:
                args = l[len('args:'):].split()
                continue
            zeilen.append(l.rstrip(' '))
    return args, zeilen


def ergebnis(host, plugin, xml, nds, args):
    cmd = [host]
    if plugin:
        cmd += ['--plugin', plugin]
    cmd += ['--json', 'check', xml] + (['--nds'] if nds else []) + args
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    try:
        daten = json.loads(p.stdout.decode('utf-8'))
    except ValueError:
        return None, 'tavik-host gave no result (exit %d):\n%s%s' % (
            p.returncode, p.stdout.decode('utf-8', 'replace'), p.stderr.decode('utf-8', 'replace'))
    zeilen = ['Lieferfehler\t%d' % f['code'] for f in daten.get('deliveryErrors', [])]
    for b in daten.get('findings', []):
        zeilen.append('\t'.join([b['kind'], b['rule'], b['field'], b['usb'] or '-2', b['lfdNr'], b['index'],
                                 b['rawText']]))
    return zeilen, None


def main(argv):
    host, plugin, filter_, ordner = None, None, None, []
    i = 0
    while i < len(argv):
        if argv[i] in ('--host', '--plugin', '--case'):
            wert = argv[i + 1]
            if argv[i] == '--host':
                host = wert
            elif argv[i] == '--plugin':
                plugin = wert
            else:
                filter_ = wert
            i += 2
            continue
        ordner.append(argv[i])
        i += 1
    if not host or not ordner:
        sys.stderr.write(__doc__)
        return 2
    gesamt, fehler = 0, []
    for o in ordner:
        for xml, erw, nds in faelle(o):
            if filter_ and filter_ not in xml:
                continue
            gesamt += 1
            name = os.path.relpath(xml, o)
            if not os.path.exists(erw):
                fehler.append('%s: no %s beside it' % (name, os.path.basename(erw)))
                continue
            args, soll = erwartung(erw)
            ist, problem = ergebnis(host, plugin, xml, nds, args)
            if problem:
                fehler.append('%s: %s' % (name, problem))
                continue
            if ist != soll:
                diff = '\n'.join(difflib.unified_diff(soll, ist, 'expected ' + os.path.basename(erw),
                                                      'tavik-host check ' + ' '.join(args), lineterm=''))
                fehler.append('%s: the findings differ (- expected, + given):\n%s' % (name, diff))
    for f in fehler:
        print('FAILED ' + f + '\n')
    print('%d golden declaration(s), %d failed' % (gesamt, len(fehler)))
    if gesamt == 0 and filter_:
        print('no case matches "%s"' % filter_)
        return 1
    return 1 if fehler else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
