#!/usr/bin/env python3
"""Checks that scripts/check-namematch refuses a person's name compared in an import's SQL,
plainly and with the column in a variable, and lets the look-ups by the name key pass.

Each case is a small import source written to a temporary file and checked on its own.
"""
import os
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
check = os.path.join(root, "scripts", "check-namematch")

# (what, source, refused)
CASES = [
    ("the names compared plainly",
     'qint64 f() { return firstKey(QStringLiteral("ki"), QStringLiteral("%d\\\\kind k"), '
     'QStringLiteral("k.kindnr"),\n QStringLiteral("trim(k.name) = ? AND k.vorname = ?"), {Value(a), Value(b)}); }',
     True),
    ("the column held in a variable",
     'QString f() { const QString column = QStringLiteral("a.name");\n'
     ' return column + QStringLiteral(" = ?"); }', True),
    ("the column in a variable, trimmed through arg",
     'QString f() { QString col(QStringLiteral("k.vorname"));\n'
     ' return QStringLiteral("trim(%1) = ?").arg(col); }', True),
    ("the names in capitals",
     'QString f() { return QStringLiteral("upper(trim(k.name)) = ? AND k.gebdatum = ?"); }', True),
    ("the names by their keys over the rows of a birth date",
     'QList<qint64> f() { return keysByNames(QStringLiteral("ki"), QStringLiteral("%d\\\\kind k"), '
     'QStringLiteral("k.kindnr"),\n {QStringLiteral("k.name"), QStringLiteral("k.vorname")}, {a, b}, '
     'QStringLiteral("k.gebdatum = ?"), {Value(d)}); }', False),
    ("another column whose name ends in name",
     'QString f() { return QStringLiteral("trim(a.fname) = ? AND bankname = ?"); }', False),
    ("a name in a comment only",
     '// trim(k.name) = ? was the old way\nvoid f() {}', False),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for what, source, refused in CASES:
            path = os.path.join(tmp, "caseimport.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write("namespace kita {\n" + source + "\n} // namespace kita\n")
            r = subprocess.run([sys.executable, check, path], capture_output=True, text=True)
            if (r.returncode != 0) != refused:
                failures.append(f"{what}: exit {r.returncode}, expected "
                                f"{'a refusal' if refused else 'a pass'}\n{r.stdout}")
    for f in failures:
        print(f)
    # The imports and portals as they are pass.
    r = subprocess.run([sys.executable, check], capture_output=True, text=True)
    if r.returncode != 0:
        failures.append("the imports and portals:\n" + r.stdout)
        print(failures[-1])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
