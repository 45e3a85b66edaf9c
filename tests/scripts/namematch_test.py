#!/usr/bin/env python3
"""Checks that scripts/check-namematch refuses a person's name or a thing's designation compared
in the program's SQL, plainly, by LIKE, the other way round, spliced, with the column in a
variable, through arg or handed to a function that compares it, and lets the look-ups by the
name keys pass.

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
    ("the column through arg as a literal",
     'QString f() { return QStringLiteral("%1 = ?").arg(QStringLiteral("k.name")); }', True),
    ("the names by LIKE",
     'QString f() { return QStringLiteral("k.name LIKE ? AND k.gebdatum = ?"); }', True),
    ("a column handed in as a parameter",
     'QString eq(const QString &column) { return column + QStringLiteral(" = ?"); }\n'
     'QString f() { return eq(QStringLiteral("k.name")); }', True),
    ("the value first",
     'QString f() { return QStringLiteral("k.kindnr > 0 AND ? = k.name"); }', True),
    ("the value spliced into the text",
     'QString f(const QString &n) { return QStringLiteral("k.name = \'") + n + QStringLiteral("\'"); }', True),
    ("the family name column",
     'QString f() { return QStringLiteral("trim(a.fname) = ?"); }', True),
    ("another column whose name ends in name",
     'QString f() { return QStringLiteral("bankname = ? AND kontoinh = ?"); }', False),
    ("a column handed in that is no name",
     'QString eq(const QString &column) { return column + QStringLiteral(" = ?"); }\n'
     'QString f() { return eq(QStringLiteral("k.kindnr")); }', False),
    ("a name written, not compared",
     'QString f() { return QStringLiteral("UPDATE kind SET name = ? WHERE kindnr = ?"); }', False),
    ("a thing's designation trimmed",
     'qint64 f() { return keyOf(QStringLiteral("gruppe"), QStringLiteral("grunr"), '
     'QStringLiteral("trim(bez) = ?"), n); }', True),
    ("a thing's designation in capitals beside another condition",
     'QString f() { return QStringLiteral("upper(trim(b.bez)) = ? AND b.bartnr <> ?"); }', True),
    ("a thing's designation compared plainly",
     'QString f() { return QStringLiteral("SELECT grunr FROM gruppe WHERE bez = ?"); }', True),
    ("a thing's designation deleted by its text",
     'QString f() { return QStringLiteral("DELETE FROM %1 WHERE trim(bez) = ? AND mnr = ?"); }', True),
    ("a thing's designation column handed to a comparing function",
     'QString eq(const QString &field) { return QStringLiteral(" WHERE trim(") + field + QStringLiteral(") = ?"); }\n'
     'QString f() { return eq(QStringLiteral("bez")); }', True),
    ("a thing by its key over the client's rows",
     'qint64 f() { return keyByThingName(QStringLiteral("gr"), QStringLiteral("%d\\\\gruppe g"), '
     'QStringLiteral("g.grunr"),\n {QStringLiteral("g.bez")}, n); }', False),
    ("a thing's designation written, not compared",
     'QString f() { return QStringLiteral("UPDATE gruppe SET bez = ? WHERE grunr = ?"); }', False),
    ("an empty designation asked for",
     'QString f() { return QStringLiteral("bez IS NULL OR trim(bez) = \'\'"); }', False),
    # One step removed from a plain comparison, each refused.
    ("a name compared in a collation blind to case",
     'QString f() { return QStringLiteral("k.name COLLATE NOCASE = ?"); }', True),
    ("a name in a list",
     'QString f() { return QStringLiteral("a.name IN (?, ?) AND a.mnr = ?"); }', True),
    ("a name searched for by instr",
     'QString f() { return QStringLiteral("instr(k.vorname, ?) > 0"); }', True),
    ("a name by GLOB",
     'QString f() { return QStringLiteral("k.name GLOB ?"); }', True),
    ("a name with its blanks replaced",
     'QString f() { return QStringLiteral("replace(a.name, \' \', \'\') = ?"); }', True),
    ("a name joined to the empty text",
     'QString f() { return QStringLiteral("k.name || \'\' = ?"); }', True),
    ("a name\'s beginning",
     'QString f() { return QStringLiteral("substr(k.name, 1, 4) = ?"); }', True),
    ("a name in a range",
     'QString f() { return QStringLiteral("k.name BETWEEN ? AND ?"); }', True),
    ("a thing\'s short designation",
     'QString f() { return QStringLiteral("SELECT grunr FROM gruppe WHERE kurzbez = ?"); }', True),
    ("a town trimmed",
     'QString f() { return QStringLiteral("UPDATE kind SET plz = ? WHERE trim(wohnort) = ?"); }', True),
    # And what passes beside them.
    ("a town written, not compared",
     'QString f() { return QStringLiteral("UPDATE kind SET plz = ?, wohnort = ? WHERE kindnr = ?"); }', False),
    ("a key in a list",
     'QString f() { return QStringLiteral("k.kindnr IN (?, ?) AND k.gebdatum BETWEEN ? AND ?"); }', False),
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
    # The program's sources as they are pass.
    r = subprocess.run([sys.executable, check], capture_output=True, text=True)
    if r.returncode != 0:
        failures.append("the program's sources:\n" + r.stdout)
        print(failures[-1])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
