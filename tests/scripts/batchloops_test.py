#!/usr/bin/env python3
"""Checks that scripts/check-batchloops lists a loop writing records outside the batch-run
frame, and only such a loop."""
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(root, "scripts", "check-batchloops")

# (name, source, listed): whether the check lists a loop of the source.
CASES = [
    ("a record loop", """
void pasteall0(const QList<qint64> &keys)
{
    for (qint64 k : keys) {
        bokind kind;
        if (kind.read(Value(k)))
            kind.write();
    }
}
""", True),
    ("new records in a while loop", """
bool fill(xImportXLS &sheet)
{
    bogruppe g;
    while (sheet.next())
        if (!g.new_() || !g.insertds())
            return false;
    return true;
}
""", True),
    ("a loop through a writing function of the file", """
static bool store2(qint64 k)
{
    bokind kind;
    return kind.read(Value(k)) && kind.write();
}
void storeall2(const QList<qint64> &keys)
{
    for (qint64 k : keys)
        store2(k);
}
""", True),
    ("a loop on the frame", """
bool pasteall3(const QList<qint64> &keys)
{
    BatchRun run(BatchRunSetup{});
    if (!run.start())
        return false;
    for (qint64 k : keys)
        run.unit([&] {
            bokind kind;
            return kind.read(Value(k)) && kind.write();
        });
    return run.commit();
}
""", False),
    ("a loop of a function only the frame calls", """
static void storeall4(const QList<qint64> &keys)
{
    for (qint64 k : keys) {
        bokind kind;
        kind.read(Value(k));
        kind.write();
    }
}
bool runall4(const QList<qint64> &keys)
{
    GuardedRun run(QString(), QString(), QStringLiteral("kind"));
    if (!run.start(QString()))
        return false;
    storeall4(keys);
    return run.finish(QString());
}
""", False),
    ("a loop writing a file", """
void lines(const QStringList &rows)
{
    xfilecsv csv;
    for (const QString &r : rows) {
        csv.addfield(Value(r));
        csv.write();
    }
}
""", False),
    ("the store's own hook", """
bool bokind::aftersavedataset()
{
    for (qint64 k : m_links) {
        boerzber e;
        e.read(Value(k));
        e.write();
    }
    return true;
}
""", False),
    ("a loop calling a writing lambda of its function", """
void saveall9(const QList<qint64> &keys)
{
    const auto save = [&](qint64 k) {
        bokind kind;
        return kind.read(Value(k)) && kind.write();
    };
    for (qint64 k : keys)
        save(k);
}
""", True),
    ("a loop calling a writing lambda through another", """
void saveall10(const QList<qint64> &keys)
{
    auto one = [](qint64 k) {
        bokind kind;
        return kind.read(Value(k)) && kind.write();
    };
    std::function<bool(qint64)> checked = [&](qint64 k) { return k > 0 && one(k); };
    for (qint64 k : keys)
        checked(k);
}
""", True),
    ("a loop calling a lambda that reads", """
int countall11(const QList<qint64> &keys)
{
    const auto known = [](qint64 k) {
        bokind kind;
        return kind.read(Value(k));
    };
    int n = 0;
    for (qint64 k : keys)
        n += known(k) ? 1 : 0;
    return n;
}
""", False),
    ("a write in a comment or text", """
void note(const QList<qint64> &keys)
{
    for (qint64 k : keys)
        log(QStringLiteral("kind.write()"));  // kind.write();
}
""", False),
    ("a writer handed the unit of its row", """
bool addchildren(RowUnit &, const QList<qint64> &keys)
{
    for (qint64 k : keys) {
        bokind kind;
        if (!kind.read(Value(k)) || !kind.write())
            return false;
    }
    return true;
}
""", False),
    ("a writer handed the unit of a portal's import set", """
void readbuchungen(PortalSetUnit &, const QList<qint64> &keys)
{
    for (qint64 k : keys) {
        bobuchung bu;
        if (bu.read(Value(k)))
            bu.write();
    }
}
""", False),
]


# A loop planted in every folder of a program: the check's own run (without files) lists it
# wherever it stands in the program's sources, and never in their tests.
PLANTED = """
void markall(const QList<qint64> &keys)
{
    for (qint64 k : keys) {
        boanstell bo;
        if (bo.read(Value(k)))
            bo.delete_();
    }
}
"""
PLANTED_IN = [("src/staff/forms/planted.cpp", True), ("src/fees/planted.cpp", True),
              ("src/ui/planted.cpp", True), ("src/portals/planted.cpp", True),
              ("src/staff/tests/planted_test.cpp", False)]


# A program of the imports' folder, where the check also follows calls into other files and
# reads literal SQL: (file, text); then the loops it must list and those it must pass.
DEEP_FILES = {
    # The row runner: its row() takes the row's writes as a callback and runs them in a unit.
    "src/imports/rows.h": "#pragma once\nclass ImportRows;\n",
    "src/imports/rows.cpp": """
#include "imports/rows.h"
bool ImportRows::row(int nr, const QString &who, const std::function<bool()> &body)
{
    BatchRun &run = m_run;
    return run.unit([&] { return body(); });
}
""",
    # An import: the writes beside the rows' units, in an import's importFile, write outside
    # the run; those in the rows' callbacks are the units.
    "src/imports/sheet.cpp": """
#include "imports/rows.h"
bool diSheet::importFile(const QString &file)
{
    ImportRows rows(protocol, setup);
    for (int row = 2; row < 9; ++row) {
        bogruppe g;
        if (g.new_())
            g.write();
    }
    for (int row = 2; row < 9; ++row)
        rows.row(row, QString(), [&] {
            bokind kind;
            return kind.new_() && kind.write();
        });
    return true;
}
bool diSheetUnits::importFile(const QString &file)
{
    ImportRows rows(protocol, setup);
    for (int row = 2; row < 9; ++row)
        rows.row(row, QString(), QString(), [&](RowUnit &unit, QString &, RowResult &) {
            for (int n = 0; n < 2; ++n) {
                boerzber e;
                if (!e.new_() || !unit.write(e))
                    return false;
            }
            return true;
        });
    return true;
}
""",
    # A single write beside the units the import hands to the row runner, no loop around it:
    # outside every transaction of the run all the same.
    "src/imports/sheetwrite.cpp": """
#include "imports/rows.h"
bool diSheetWrite::importFile(const QString &file)
{
    SheetImport run;
    run.row = [&] {
        ImportRows::SheetRow row;
        row.body = [this](QString &why, RowResult &) { return importRow(why); };
        return row;
    };
    bomitarb m;
    m.write();
    importSheet(*this, protocol, run);
    return true;
}
bool diSheetInsert::importFile(const QString &file)
{
    SheetImport run;
    if (Connection *c = tableConnection(QStringLiteral("mitarb")))
        c->exec(QStringLiteral("insert into mitarb (name) values ('x')"));
    importSheet(*this, protocol, run);
    return true;
}
bool diSheetInUnits::importFile(const QString &file)
{
    SheetImport run;
    run.row = [&] {
        ImportRows::SheetRow row;
        row.unitBody = [this](RowUnit &unit, QString &why, RowResult &) {
            bomitarb m;
            return m.new_() && unit.write(m);
        };
        return row;
    };
    importSheet(*this, protocol, run);
    return true;
}
""",
    # A writer declared by hand instead of by its header.
    "src/imports/byhand.cpp": """
bool storeChild(qint64 k);
void callDeclared(const QList<qint64> &keys)
{
    for (qint64 k : keys)
        storeChild(k);
}
void lowerInsert(Connection &c, const QList<qint64> &keys)
{
    for (qint64 k : keys)
        c.exec(QStringLiteral("insert into main.gruppe (grunr) values (?)"), {Value(k)});
}
void mixedUpdate(Connection &c, const QList<qint64> &keys)
{
    for (qint64 k : keys)
        c.exec(QStringLiteral("Update main.gruppe Set bez = '' where grunr = ?"), {Value(k)});
}
""",
    "src/imports/writers.h": "#pragma once\nbool storeChild(qint64 k);\nbool storeChildRun(qint64 k);\n",
    "src/imports/writers.cpp": """
#include "imports/writers.h"
bool storeChild(qint64 k)
{
    bokind kind;
    return kind.read(Value(k)) && kind.write();
}
bool storeChildRun(qint64 k)
{
    BatchRun run(BatchRunSetup{});
    bokind kind;
    return run.start() && kind.read(Value(k)) && kind.write() && run.commit();
}
""",
    "src/imports/planted.cpp": """
#include "imports/writers.h"
void callElsewhere(const QList<qint64> &keys)
{
    for (qint64 k : keys)
        storeChild(k);
}
void forEachWriting(const QList<qint64> &keys)
{
    std::for_each(keys.begin(), keys.end(), [](qint64 k) {
        bokind kind;
        if (kind.read(Value(k)))
            kind.write();
    });
}
void rawInsert(Connection &c, const QList<qint64> &keys)
{
    for (qint64 k : keys)
        c.exec(QStringLiteral("INSERT INTO main.gruppe (grunr) VALUES (?)"), {Value(k)});
}
void rawSelect(Connection &c, const QList<qint64> &keys)
{
    for (qint64 k : keys)
        c.exec(QStringLiteral("SELECT grunr FROM main.gruppe WHERE grunr = ?"), {Value(k)});
}
void runEach(const QList<qint64> &keys)
{
    for (qint64 k : keys)
        storeChildRun(k);
}
void findFirst(const QList<qint64> &keys, qint64 &found)
{
    for (qint64 k : keys)
        if (k > 0) {
            found = k;
            break;
        }
    storeChild(found);
}
""",
}
# The writes beside the units of an import as it is written today (its rows' writers handed
# their RowUnit): each of them stands where no unit is in hand, and the check lists it.
TODAY = """
    SheetImport run;
    run.row = [&] {
        ImportRows::SheetRow row;
        row.unitBody = [this](RowUnit &unit, QString &why, RowResult &) { return importRow(unit, why); };
        return row;
    };
"""
DEEP_FILES["src/children/guardians.h"] = """#pragma once
namespace kita::guardians {
bool linkGuardians(const QList<qint64> &keys);
}
"""
DEEP_FILES["src/children/guardians.cpp"] = """
#include "children/guardians.h"
namespace kita::guardians {
bool linkGuardians(const QList<qint64> &keys)
{
    boerzber e;
    return e.read(Value(keys.value(0))) && e.write();
}
}
"""
DEEP_FILES["src/imports/today.cpp"] = """
#include "children/guardians.h"
#include "imports/rows.h"
bool diLoopAfter::importFile(const QString &file)
{""" + TODAY + """    importSheet(*this, protocol, run);
    for (qint64 k : m_guardians) {
        boerzber e;
        if (e.read(Value(k)))
            e.write();
    }
    return true;
}
bool diWriteAfter::importFile(const QString &file)
{""" + TODAY + """    importSheet(*this, protocol, run);
    bomitarb m;
    return m.new_() && m.write();
}
bool diLambdaAfter::importFile(const QString &file)
{""" + TODAY + """    const auto link = [&](qint64 k) {
        boerzber e;
        return e.read(Value(k)) && e.write();
    };
    importSheet(*this, protocol, run);
    return link(m_first);
}
bool diLowerAfter::importFile(const QString &file)
{""" + TODAY + """    importSheet(*this, protocol, run);
    if (Connection *c = tableConnection(QStringLiteral("erzber")))
        c->exec(QStringLiteral("update erzber set bezzukind = '' where kindnr = ?"), {Value(m_first)});
    return true;
}
bool diElsewhereAfter::importFile(const QString &file)
{""" + TODAY + """    importSheet(*this, protocol, run);
    return guardians::linkGuardians(m_guardians);
}
bool diLocalSqlAfter::importFile(const QString &file)
{""" + TODAY + """    importSheet(*this, protocol, run);
    const QString sql = QStringLiteral("UPDATE erzber SET bezzukind = ? WHERE kindnr = ?");
    Connection *c = tableConnection(QStringLiteral("erzber"));
    return c && c->exec(sql, {Value(QString()), Value(m_first)});
}
bool diReadsBeside::importFile(const QString &file)
{""" + TODAY + """    Connection *c = tableConnection(QStringLiteral("erzber"));
    CachedStatement st = c->cached(QStringLiteral("SELECT kindnr FROM erzber WHERE kindnr = ?"));
    if (!st->bindAll({Value(m_first)}) || !st->exec() || !c->exec(QStringLiteral("SELECT 1")))
        return false;
    importSheet(*this, protocol, run);
    return true;
}
bool diTodayUnits::importRow(RowUnit &unit, QString &why)
{
    boerzber e;
    if (!e.new_() || !unit.write(e))
        return false;
    Connection *c = tableConnection(QStringLiteral("erzber"));
    return c && unit.execute(*c, QStringLiteral("UPDATE erzber SET bezzukind = '' WHERE kindnr = ?"), {Value(m_first)});
}
"""
# A statement by the data layer's tsqlexec with its SQL from a constant, in a row's writer:
# past the unit it is handed all the same.
DEEP_FILES["src/imports/constsql.cpp"] = """
static const QString kClear = QStringLiteral("UPDATE %d\\\\erzber SET bezzukind = ''");
bool diConstSql::importRow(RowUnit &unit, QString &why)
{
    return kita::tsqlexec(QStringLiteral("eb"), kClear);
}
"""
TODAY_LISTED = ["diConstSql::importRow",
                "diLoopAfter::importFile", "diWriteAfter::importFile", "diLambdaAfter::importFile",
                "diLowerAfter::importFile", "diElsewhereAfter::importFile", "diLocalSqlAfter::importFile"]
TODAY_PASSED = ["diReadsBeside::importFile", "diTodayUnits::importRow", "linkGuardians"]

DEEP_LISTED = TODAY_LISTED + ["callElsewhere", "forEachWriting", "rawInsert", "diSheet::importFile", "callDeclared",
               "lowerInsert", "mixedUpdate", "diSheetWrite::importFile", "diSheetInsert::importFile"]
DEEP_PASSED = TODAY_PASSED + ["rawSelect", "runEach", "findFirst", "diSheetUnits::importFile", "ImportRows::row",
               "diSheetInUnits::importFile"]


def deep_run():
    """The check over the planted imports; the number of failures."""
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "scripts"))
        shutil.copy(CHECK, os.path.join(tmp, "scripts", "check-batchloops"))
        open(os.path.join(tmp, "scripts", "check-batchloops.allowed"), "w").close()
        for rel, text in DEEP_FILES.items():
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            with open(os.path.join(tmp, rel), "w", encoding="utf-8") as f:
                f.write(text)
        r = subprocess.run([sys.executable, os.path.join(tmp, "scripts", "check-batchloops")],
                           capture_output=True, text=True)
        if r.returncode != 1:
            failed += 1
            print(f"FAIL the planted imports: the check ended with {r.returncode}:\n{r.stdout}{r.stderr}")
        for name in DEEP_LISTED + DEEP_PASSED:
            if (f": {name}: " in r.stdout) != (name in DEEP_LISTED):
                failed += 1
                print(f"FAIL {name}: expected {'listed' if name in DEEP_LISTED else 'passed'}\n{r.stdout}")
    return failed


def planted_run():
    """The check's default run over a program of the planted loops; the number of failures."""
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "scripts"))
        shutil.copy(CHECK, os.path.join(tmp, "scripts", "check-batchloops"))
        open(os.path.join(tmp, "scripts", "check-batchloops.allowed"), "w").close()
        for rel, _ in PLANTED_IN:
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            with open(os.path.join(tmp, rel), "w", encoding="utf-8") as f:
                f.write(PLANTED)
        r = subprocess.run([sys.executable, os.path.join(tmp, "scripts", "check-batchloops")],
                           capture_output=True, text=True)
        if r.returncode != 1:
            failed += 1
            print(f"FAIL the planted program: the check ended with {r.returncode}:\n{r.stdout}{r.stderr}")
        for rel, listed in PLANTED_IN:
            if (rel + ":" in r.stdout) != listed:
                failed += 1
                print(f"FAIL planted in {rel}: expected {'listed' if listed else 'passed'}\n{r.stdout}")
    return failed


def main():
    failed = planted_run() + deep_run()
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        for i, (name, source, listed) in enumerate(CASES):
            paths.append(os.path.join(tmp, f"case{i}.cpp"))
            with open(paths[-1], "w", encoding="utf-8") as f:
                f.write(source)
        # The names of the cases are their own, so that one run checks them all.
        r = subprocess.run([sys.executable, CHECK] + paths, capture_output=True, text=True)
        if r.returncode not in (0, 1):
            failed += 1
            print(f"FAIL the check ended with {r.returncode}:\n{r.stdout}{r.stderr}")
        for i, (name, source, listed) in enumerate(CASES):
            got = f"case{i}.cpp:" in r.stdout
            if got != listed:
                failed += 1
                print(f"FAIL {name}: expected {'listed' if listed else 'passed'}\n{r.stdout}{r.stderr}")
    # The program's own sources pass, with the allowed loops.
    r = subprocess.run([sys.executable, CHECK], capture_output=True, text=True)
    if r.returncode != 0:
        failed += 1
        print("FAIL the program's sources:\n" + r.stdout + r.stderr)
    total = len(CASES) + len(PLANTED_IN) + 1 + 1 + len(DEEP_LISTED) + len(DEEP_PASSED)
    print(f"{total - failed} of {total} passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
