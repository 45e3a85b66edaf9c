#!/usr/bin/env python3
"""Checks that scripts/check-feerow refuses an exporter's read of the fee cursor by name and a
fixed-width exporter off the cash skeleton, and lets the reads by column and the exporters on
the skeleton pass.

Each case is a small source written to a temporary file (an exporter's unless it names
another) and checked on its own: the check must fail for a read by name and pass for the
typed reads. A read that does not compile (a column by its number, the fee cursor's typed
name handed to a reader by name) is held by the static assertions of the fee row's test.
"""
import os
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
check = os.path.join(root, "scripts", "check-feerow")

# (what, source, refused)
CASES = [
    ("the voucher row by a literal name",
     'void f() { const qint64 n = odsbp.value(QStringLiteral("bzfadnr")).toInt(); }', True),
    ("the voucher row by a made-up payer name",
     'void f(const QString &p) { const Value v = odsbp.value(p + QStringLiteral("iban")); }', True),
    ("the voucher row indexed by a text",
     'void f() { odsbp[QStringLiteral("belegnr")] = Value(1); }', True),
    ("a column looked up by its name",
     'void f() { const int i = babColumnIndex(QStringLiteral("bzname")); }', True),
    ("the run's rows read into an untyped result",
     'bool f() { QueryResult rows;\n if (!readcursorrows(rows)) return false;\n'
     ' return rows.value(0, QStringLiteral("kindname")).isNull(); }', True),
    ("the cursor stepped by names",
     'void f() { feecursorrows rows;\n rows.open(cursorname());\n'
     ' const int c = rows.column(QStringLiteral("bartnr")); }', True),
    ("the run's rows read into an untyped result assigned an empty one",
     'bool f() { QueryResult rows = {};\n return readcursorrows(rows); }', True),
    ("the cursor copied into a braced untyped result",
     'void f(Connection &c) { QueryResult r{};\n cursor::read(c, cursorname(), r); }', True),
    ("the cursor's name held in a variable",
     'void f() { const QString cur = cursorname();\n feecursorrows r;\n r.open(cur); }', True),
    ("the cursor copied into an untyped result",
     'void f(Connection &c) { QueryResult r;\n cursor::read(c, cursorname(), r); }', True),
    ("the voucher row by column and payer",
     'void f() { const qint64 n = odsbp[BabCol::bzfadnr].toInt();\n'
     ' const Value v = odsbp(Payer::Abz, PayerCol::Iban); }', False),
    ("the run's rows by column",
     'bool f() { std::vector<BabRow> rows;\n return readcursorrows(rows) && !rows.empty(); }', False),
    ("the cursor stepped by column",
     'void f() { babcursorrows rows;\n rows.open(cursorname());\n'
     ' while (rows.next()) rows.value(BabCol::belegnr); }', False),
    ("the debtor cursor copied into an untyped result",
     'void f(Connection &c) { QueryResult r;\n cursor::read(c, QStringLiteral("curDE"), r);\n'
     ' const qint64 n = r.value(0, QStringLiteral("bzfadnr")).toInt(); }', True),
    ("the debtor cursor stepped by names",
     'void f() { feecursorrows rows;\n rows.open(QStringLiteral("curDE"));\n'
     ' const int c = rows.column(QStringLiteral("bziban")); }', True),
    ("the debtor rows read into an untyped result",
     'bool f() { QueryResult rows;\n return readdebitorrows(rows); }', True),
    ("the debtor cursor by column",
     'void f() { debtorrows rows;\n if (rows.open())\n'
     '  while (rows.next()) rows.row().text(DebCol::bziban); }', False),
    ("the debtor rows by column",
     'bool f() { std::vector<DebRow> rows;\n return readdebitorrows(rows) && !rows.empty(); }', False),
    ("another cursor into an untyped result",
     'void f(Connection &c) { QueryResult r;\n cursor::read(c, QStringLiteral("curKST"), r); }', False),
    ("a name in a comment only",
     '// odsbp.value(QStringLiteral("bzname")) was the old way\nvoid f() {}', False),
    # The fee cursor's name spelt as a text, one step removed from the reader.
    ("the fee cursor's name in a local made by its constructor",
     'void f(Connection &c) { const QString n(QStringLiteral("curBAB"));\n QueryResult r;\n'
     ' cursor::read(c, n, r); }', True),
    ("the fee cursor's name given by a lambda",
     'void f(Connection &c) { const auto name = [] { return QString::fromLatin1("curbab"); };\n'
     ' QueryResult r;\n cursor::read(c, name(), r); }', True),
    ("the fee cursor's name behind this->",
     'bool bobeplant::f(Connection &c) { QueryResult r;\n'
     ' return cursor::read(c, this->m_cursor = u"curBAB", r); }', True),
    ("the fee cursor read by a helper of another module",
     'bool readAll(Connection &c, QueryResult &r) {\n return cursor::read(c, QStringLiteral("curBAB"), r); }',
     True, "src/fees/feehelpers.cpp"),
    ("every column of the fee cursor selected by a statement",
     'void f(Connection &c) { const QString from = cursorname().table();\n QueryResult r;\n'
     ' c.query(QStringLiteral("SELECT * FROM ") + from, {}, r); }', True),
    ("a column of the fee cursor selected by a statement",
     'void f(Connection &c) { QueryResult r;\n'
     ' c.query(QStringLiteral("SELECT DISTINCT bartnr FROM ") + cursorname().table(), {}, r); }', False),
    ("the fee cursor's name given another friend",
     'class FeeCursorName {\npublic:\n bool exists(Connection &c) const;\nprivate:\n'
     ' friend class babcursorrows;\n friend class bobeplant;\n QString table() const;\n};', True,
     "src/fees/calcbbelege_columns.h"),
    ("the fee cursor's name with its friends",
     'class FeeCursorName {\nprivate:\n friend class bocalcbbelege;\n friend class babcursorrows;\n'
     ' QString table() const;\n};', False, "src/fees/calcbbelege_columns.h"),
    ("the fee cursor's table handed out by a friend",
     'QString bobeitragsexport::cursortable() const { return cursorname().table(); }', True,
     "src/fees/feeexport_scan.cpp"),
    ("the fee cursor's table handed out in a statement's text",
     'QString bobeitragsexport::everything() const {\n'
     ' return QStringLiteral("SELECT * FROM ") + cursorname().table(); }', True, "src/fees/feeexport_scan.cpp"),
    ("a friend's query on the fee cursor's table returning its result",
     'bool bocalcbbelege::first(Connection &c, QueryResult &r) const {\n'
     ' return c.query(QStringLiteral("SELECT bartnr FROM ") + ccursorname.table(), {}, r); }', False,
     "src/fees/calcbbelege_reports.cpp"),
    ("the fee cursor's table handed out as a pointer to its member",
     'QString (FeeCursorName::*kTable)() const = &FeeCursorName::table;', True, "src/fees/babrow.cpp"),
    ("a column taken by its number from the list of columns",
     'void f() { const Value v = odsbp[kBabColumns[57]]; }', True),
    ("a column taken by its place from the list's start",
     'void f() { const Value v = odsbp[*std::next(kBabColumns.begin(), 57)]; }', True),
    ("every column stepped through",
     'void f(QStringList &out) { for (const BabCol c : kBabColumns) out << babColumnName(c); }', False),
    ("the fee cursor's table named in a statement of another module",
     'bool copyAll(Connection &c, QueryResult &r) {\n'
     ' return c.query(QStringLiteral("SELECT * FROM temp.curbab"), {}, r); }', True, "src/admin/feecopy.cpp"),
    ("the fee cursor's table named in a statement without its schema",
     'void f(Connection &c) { c.exec(QStringLiteral("UPDATE curBAB SET bzfadnr = 0")); }', True),
    ("a file named after the fee cursor",
     'void f() { const QString n = QStringLiteral("curBAB-bobediamant.txt"); }', False),
    # Fixed-width exporters and the skeleton.
    ("a fixed-width exporter with its own field writer off the skeleton",
     'class bobeplant : public bobeitragsexport { QString entry(const QString &v, int width); };\n'
     'QString bobeplant::entry(const QString &v, int width) {\n'
     ' return v.trimmed().left(width).leftJustified(width, u\' \'); }', True),
    ("a fixed-width exporter filling then cutting off the skeleton",
     'class bobeplant : public bobeitragsexport { QString num(const QString &v, int len); };\n'
     'QString bobeplant::num(const QString &v, int len) { return v.rightJustified(len, u\'0\').left(len); }',
     True),
    ("a fixed-width exporter cutting its fields to widths written as numbers off the skeleton",
     'class bobeplant : public bobeitragsexport { bool writebeleg() override; };\n'
     'bool bobeplant::writebeleg() { write(QStringLiteral("x").left(30).leftJustified(30, u\' \') +\n'
     ' QString::number(7).rightJustified(8, u\'0\').left(8)); return true; }', True),
    ("a fixed-width exporter filling and cutting its fields in one call off the skeleton",
     'class bobeplant : public bobeitragsexport { bool writebeleg() override; };\n'
     'bool bobeplant::writebeleg() { write(name().leftJustified(30, u\' \', true)); return true; }', True),
    ("a fixed-width exporter of layouts off the skeleton",
     'class bobeplant : public bobeitragsexport { bool writebeleg() override; };\n'
     'bool bobeplant::writebeleg() { FixedRecord r(kData);\n write(r.line());\n return true; }', True),
    ("a fixed-width exporter filling then cutting without a fill off the skeleton",
     'class bobeplant : public bobeitragsexport { QString entry(const QString &v, int n); };\n'
     'QString bobeplant::entry(const QString &v, int n) { return v.leftJustified(n).left(n); }', True),
    ("a fixed-width exporter filling its fields by a negative field width off the skeleton",
     'class bobeplant : public bobeitragsexport { bool writebeleg() override; };\n'
     'bool bobeplant::writebeleg() { write(QStringLiteral("%1%2").arg(name(), -30).arg(town(), -n)); return true; }',
     True),
    ("a fixed-width exporter with a pad helper of its own appending blanks off the skeleton",
     'class bobeplant : public bobeitragsexport { bool writebeleg() override; };\n'
     'QString pad(const QString &s, int n) { return s + QString(n - s.size(), u\' \'); }\n'
     'bool bobeplant::writebeleg() { write(pad(name(), 30)); return true; }', True),
    ("a fixed-width exporter with a pad helper of its own growing the text off the skeleton",
     'class bobeplant : public bobeitragsexport { bool writebeleg() override; };\n'
     'QString pad(QString s, int width) { s.resize(width, u\' \'); return s; }\n'
     'bool bobeplant::writebeleg() { write(pad(name(), 30)); return true; }', True),
    ("a fixed-width exporter with a pad helper of its own filling in a loop off the skeleton",
     'class bobeplant : public bobeitragsexport { bool writebeleg() override; };\n'
     'QString pad(QString s, int width) { while (s.size() < width)\n  s += u\' \';\n return s; }\n'
     'bool bobeplant::writebeleg() { write(pad(name(), 30)); return true; }', True),
    ("a delimited exporter joining its texts off the skeleton",
     'class bobeplant : public bobeitragsexport { bool writebeleg() override; };\n'
     'bool bobeplant::writebeleg() { write(QStringLiteral("%1;%2").arg(name(), town()).left(200)); return true; }',
     False),
    ("a fixed-width exporter off the skeleton through a base of its own",
     'class boplantbase : public bobeitragsexport {};\nclass bobeplant : public boplantbase {};\n'
     'void bobeplant_line(xfileio &f, qint64 n) { f.write(cashfile::zeros(n, 7)); }', True),
    ("a fixed-width exporter on the skeleton",
     'class bobeplant : public FixedCashExport { bool writebeleg() override; };\n'
     'bool bobeplant::writebeleg() { FixedRecord r(kData);\n r.set(u"Betrag", qint64(12));\n add(r);\n'
     ' return true; }', False),
    ("a delimited exporter off the skeleton",
     'class bobeplant : public bobeitragsexport { bool writebeleg() override; };\n'
     'bool bobeplant::writebeleg() { write(QStringList{QStringLiteral("a"), QString::number(nbelegnr)'
     '.rightJustified(nbelegnrstellen, u\'0\')}.join(u\';\')); return true; }', False),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for what, source, refused, *name in CASES:
            path = os.path.join(tmp, os.path.basename(name[0]) if name else "caseexport.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write("namespace kita {\n" + source + "\n} // namespace kita\n")
            r = subprocess.run([sys.executable, check, path], capture_output=True, text=True)
            if (r.returncode != 0) != refused:
                failures.append(f"{what}: exit {r.returncode}, expected "
                                f"{'a refusal' if refused else 'a pass'}\n{r.stdout}")
    for f in failures:
        print(f)
    # The exporters as they are pass.
    r = subprocess.run([sys.executable, check], capture_output=True, text=True)
    if r.returncode != 0:
        failures.append("the exporters:\n" + r.stdout)
        print(failures[-1])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
