#!/usr/bin/env python3
"""Checks that scripts/check-settings refuses what it is there to refuse.

Each case is a small C++ file planted in a temporary folder and checked on its own: a setting
read by a literal section and key, a table of settings filled by position or not joined to the
registry of tables, a setting written by a literal key (told from a record's set(field, value)),
a key read one step removed (a local helper or lambda taking it as text, getvar, getext, getpriv
and ini::readValue by a literal key, QSettings, a row made where it is read, also a
helper's static row outside a table, or one whose section or key is changed by hand), and, as the ones that must pass, a table bound by name and joined, read and written through its
row, and a record's field set by its name. The list of reads let pass is tried on a copy of the check in a small tree of
its own: a line there that waits for a row fails, and so does one that no read matches any more; a read
with a reason passes.
"""
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
check = os.path.join(root, "scripts", "check-settings")

STRUCT = """struct DemoSettingDefs
{
    SettingDef pfad, aktiv;
};
"""
NAMED = """const DemoSettingDefs &demoSettingDefs()
{
    static const DemoSettingDefs d{
        .pfad = setting("txtPfad", St::System, "Demo", "Pfad", "Pfad", Ty::Text, ""),
        .aktiv = setting("chbAktiv", St::System, "Demo", "Aktiv", "Aktiv"),
    };
    return d;
}
"""
JOINED = """[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("DemoSettingDefs"), [] { return demoSettingDefs().all(); });
"""
READ = """QString demoPath()
{
    return settingText(demoSettingDefs().pfad);
}
"""
STATIC_ROW = """const SettingDef &neu()
{
    static const SettingDef d = setting("chbNeu", St::Fee, QString(), "Neu", "Neu");
    return d;
}
"""

CASES = [
    # (name, file text, expected exit code, a text the report must hold)
    ("bound by name, joined, read through its row", STRUCT + NAMED + JOINED + READ, 0, ""),
    ("a literal read", STRUCT + NAMED + JOINED
     + 'QString p() { return appContext().ini(IniScope::System).get("Demo", QStringLiteral("Neu")); }\n',
     1, "[Demo] Neu read by a literal key"),
    ("a literal read through a section constant", STRUCT + NAMED + JOINED
     + 'const QString kSection = QStringLiteral("Demo");\n'
       'bool a(const IniProfile &ini) { return ini.getbool(kSection, QStringLiteral("Neu"), false); }\n',
     1, "[Demo] Neu read by a literal key"),
    ("a literal key held in a constant", STRUCT + NAMED + JOINED
     + 'const QString kKey = QStringLiteral("Neu");\n'
       'bool a(const IniProfile &ini) { return ini.getbool(QStringLiteral("Demo"), kKey, false); }\n',
     1, "[Demo] Neu read by a literal key held in kKey"),
    ("a key made from a literal", STRUCT + NAMED + JOINED
     + 'QString a(const IniProfile &ini, int i) { return ini.get(QStringLiteral("Demo"), '
       'QStringLiteral("Var%1Name").arg(i)); }\n',
     1, "[Demo] Var%1Name... read by a key made from a literal"),
    ("a row's own section and key", STRUCT + NAMED + JOINED
     + 'bool a(const IniProfile &ini) { return ini.getbool(demoSettingDefs().aktiv.section, '
       'demoSettingDefs().aktiv.key, false); }\n', 0, ""),
    ("a literal write", STRUCT + NAMED + JOINED
     + 'void w(const IniProfile &ini) { ini.set(QStringLiteral("Demo"), QStringLiteral("Neu"), Value(true)); }\n',
     1, "[Demo] Neu written by a literal key (set)"),
    ("a literal write spread over lines, its value a call", STRUCT + NAMED + JOINED
     + 'void w(const IniProfile &ini, const QString &f) {\n    ini.set(QStringLiteral("Demo"),\n'
       '            "Neu", Value(QDir::toNativeSeparators(f, 1)));\n}\n',
     1, "[Demo] Neu written by a literal key (set)"),
    ("a write by a key held in a constant", STRUCT + NAMED + JOINED
     + 'const QString kKey = QStringLiteral("Neu");\n'
       'void w(const xprofile &ini) { ini.set(QStringLiteral("Demo"), kKey, Value(1)); }\n',
     1, "[Demo] Neu written by a literal key held in kKey (set)"),
    ("a literal write to a file", STRUCT + NAMED + JOINED
     + 'void w(const QString &f) { ini::writeValue(f, QStringLiteral("Demo"), QStringLiteral("Neu"), "x"); }\n',
     1, "[Demo] Neu written by a literal key (writeValue)"),
    ("a write by a key made from a literal", STRUCT + NAMED + JOINED
     + 'void w(const xprofile &p, int n) { p.setpriv(p.getinifilename(), "Demo", "Var" + QString::number(n), '
       'Value(n)); }\n',
     1, "[Demo] Var... written by a key made from a literal (setpriv)"),
    ("a record's field set by its name, a cursor's row", STRUCT + NAMED + JOINED
     + 'void w(Record &r, BabRow &b) { r.set(QStringLiteral("bzname"), Value(QStringLiteral("Neu"))); '
       'b.set("Neu", Value(1)); }\n', 0, ""),
    ("a write through the row", STRUCT + NAMED + JOINED
     + 'void w(const IniProfile &ini) { IniRows(ini).write(demoSettingDefs().aktiv, Value(true)); '
       'ini.set(demoSettingDefs().pfad.section, demoSettingDefs().pfad.key, Value(QStringLiteral("x"))); }\n',
     0, ""),
    # One step removed: a helper that takes the key as text, the levels' and files' reads, QSettings
    # and a row made where it is read.
    ("a key read by text through a local helper", STRUCT + NAMED + JOINED
     + 'QString v(const IniProfile &ini, const char *key) { return ini.get(QStringLiteral("Demo"), '
       'QString::fromLatin1(key)).trimmed(); }\n',
     1, "[Demo] read or written (get) by a key a local helper takes as text (key)"),
    ("a key read by text through a local lambda", STRUCT + NAMED + JOINED
     + 'QString p(const IniProfile &ini)\n{\n    const auto get = [&](const QString &name) {\n'
       '        return ini.get(QStringLiteral("Demo"), name).trimmed();\n    };\n    return get("Neu");\n}\n',
     1, "[Demo] read or written (get) by a key a local helper takes as text (name)"),
    ("a key written by text through a local lambda", STRUCT + NAMED + JOINED
     + 'bool w(const IniProfile &ini)\n{\n    const auto put = [&](const char *key, const QString &v) {\n'
       '        return ini.set(QStringLiteral("Demo"), QString::fromLatin1(key), Value(v));\n    };\n'
       '    return put("Neu", "x");\n}\n',
     1, "[Demo] read or written (set) by a key a local helper takes as text (key)"),
    ("a key held in a local made from a literal", STRUCT + NAMED + JOINED
     + 'QString f(const IniProfile &ini, const char *m)\n{\n'
       '    const QString key = QStringLiteral("WinDivaPfad") + QLatin1String(m);\n'
       '    return ini.get(QStringLiteral("Import"), key).trimmed();\n}\n',
     1, "[Import] WinDivaPfad... read by a literal key held in key"),
    ("getvar by a literal key", STRUCT + NAMED + JOINED
     + 'QString p(const xprofile &x) { return x.getvar(u\'S\', QStringLiteral("Demo"), QStringLiteral("Neu")); }\n',
     1, "[Demo] Neu read by a literal key (getvar)"),
    ("getext by a literal key", STRUCT + NAMED + JOINED
     + 'QString p(const xprofile &x) { return x.getext(QStringLiteral("GS"), "Demo", "Neu"); }\n',
     1, "[Demo] Neu read by a literal key (getext)"),
    ("getpriv by a literal key", STRUCT + NAMED + JOINED
     + 'QString p(const xprofile &x, const QString &f) { return x.getpriv(f, "Demo", "Neu"); }\n',
     1, "[Demo] Neu read by a literal key (getpriv)"),
    ("a file read by a literal key", STRUCT + NAMED + JOINED
     + 'QString p(const QString &f) { return ini::readValue(f, QStringLiteral("Demo"), QStringLiteral("Neu")); }\n',
     1, "[Demo] Neu read by a literal key (readValue)"),
    ("QSettings", STRUCT + NAMED + JOINED
     + 'QString p(const QString &f) { return QSettings(f, QSettings::IniFormat).value("Demo/Neu").toString(); }\n',
     1, "QSettings reads its file by text keys"),
    ("the tests' access by text in the program", STRUCT + NAMED + JOINED
     + '#include "support/initestaccess.h"\n'
       'QString p(const IniProfile &ini) { return IniTestAccess::get(ini, demoSettingDefs().pfad.section, '
       'demoSettingDefs().pfad.key, QString()); }\n',
     1, "the tests' access to the ini stores by text used in the program"),
    ("a row made where it is read", STRUCT + NAMED + JOINED
     + 'QString p() { return settingText(setting("txtNeu", St::System, "Demo", "Neu", "Neu", Ty::Text, "")); }\n',
     1, "a setting row made where it is read"),
    ("a row made in a local", STRUCT + NAMED + JOINED
     + 'bool p()\n{\n    const SettingDef d = setting(QStringLiteral("chbNeu"), St::System, "Demo", "Neu", "Neu");\n'
       '    return settingFlag(d);\n}\n',
     1, "a setting row made where it is read"),
    ("a helper that takes the row", STRUCT + NAMED + JOINED
     + 'bool on(const IniProfile &ini, const SettingDef &row) { return IniRows(ini).flag(row); }\n'
       'QString f(const QString &file, const SettingDef &row) { return ini::readValue(file, row.section, row.key); }\n',
     0, ""),
    # A helper's static row is made once, but outside every table: no round trip sees it, at a read
    # site nor beside a table in its file.
    ("a static row of a helper at a read site", STATIC_ROW + 'bool p() { return settingFlag(neu()); }\n',
     1, "a setting row made where it is read"),
    ("a static row of a helper beside a table", STRUCT + NAMED + JOINED + STATIC_ROW,
     1, "a setting row made where it is read"),
    ("a row's key changed by hand", STRUCT + NAMED + JOINED
     + 'QString p(const QString &f)\n{\n    SettingDef d = demoSettingDefs().pfad;\n    d.key = QStringLiteral("Par10");\n'
       '    return IniFileRows(f).text(d);\n}\n',
     1, "the key of the row d changed by hand"),
    ("a row's section changed by hand through a reference", STRUCT + NAMED + JOINED
     + 'void p(SettingDef &row, const QString &s) { row.section = s; }\n',
     1, "the section of the row row changed by hand"),
    ("a row's entry in a section and under a key the run names", STRUCT + NAMED + JOINED
     + 'QString p(const QString &f, const QString &s, int n)\n{\n'
       '    const SettingDef d = demoSettingDefs().pfad.in(s).keyed(QString::number(n));\n'
       '    return IniFileRows(f).text(d);\n}\n',
     0, ""),
    ("rows by position", STRUCT + NAMED.replace(".pfad = ", "").replace(".aktiv = ", "") + JOINED, 1,
     "bound by position"),
    ("not joined", STRUCT + NAMED, 1, "does not join the registry"),
]


# The list of reads let pass, in a tree of its own: (name, the list's line, expected exit code,
# a text the report must hold). The tree's one file reads [Demo] Neu by a literal key.
LISTED = [
    ("a read with its reason", "src/demo.cpp: [Demo] Neu -- the section is named at run time", 0, ""),
    ("a read waiting for its row", "src/demo.cpp: [Demo] Neu -- still to be declared", 1,
     "[Demo] Neu waits for its row"),
    ("no line for the read", "", 1, "[Demo] Neu read by a literal key"),
    # A line that no read matches any more fails, also where the tree's last file reads a file by a row.
    ("a line no read matches", "src/demo.cpp: [Demo] Neu -- the section is named at run time\n"
     "src/demo.cpp: [Demo] Alt -- the section is named at run time", 1, "[Demo] Alt is no longer read that way"),
]


def listed_case(tmp, n, line):
    """A tree holding the check, the given list, the options' table and one reading file."""
    tree = os.path.join(tmp, f"tree{n}")
    os.makedirs(os.path.join(tree, "scripts"))
    os.makedirs(os.path.join(tree, "src", "util"))
    shutil.copy(check, os.path.join(tree, "scripts", "check-settings"))
    shutil.copy(os.path.join(root, "src", "util", "options.h"), os.path.join(tree, "src", "util", "options.h"))
    with open(os.path.join(tree, "scripts", "check-settings.allowed"), "w", encoding="utf-8") as f:
        f.write(line + "\n")
    with open(os.path.join(tree, "src", "demo.cpp"), "w", encoding="utf-8") as f:
        f.write('QString p() { return appContext().ini(IniScope::System).get("Demo", QStringLiteral("Neu")); }\n'
                'QString q(const xprofile &x, const QString &f, const SettingDef &r) '
                '{ return x.getpriv(f, r.section, r.key); }\n')
    return subprocess.run([sys.executable, os.path.join(tree, "scripts", "check-settings")], capture_output=True,
                          text=True)


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for n, (name, text, want, report) in enumerate(CASES):
            path = os.path.join(tmp, f"case{n}.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            run = subprocess.run([sys.executable, check, path], capture_output=True, text=True)
            if run.returncode != want or report not in run.stdout:
                failed += 1
                print(f"FAIL {name}: exit {run.returncode}, wanted {want}\n{run.stdout}{run.stderr}")
        for n, (name, line, want, report) in enumerate(LISTED):
            run = listed_case(tmp, n, line)
            if run.returncode != want or report not in run.stdout:
                failed += 1
                print(f"FAIL {name}: exit {run.returncode}, wanted {want}\n{run.stdout}{run.stderr}")
    total = len(CASES) + len(LISTED)
    print(f"{total - failed} of {total} cases as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
