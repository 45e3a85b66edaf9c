#!/usr/bin/env python3
"""Checks that scripts/check-settings, scripts/check-layering, scripts/check-feerow and
scripts/check-clientfilter read a source tree that is not a git checkout (an unpacked archive, a
copy) and one that is: they find the tree's own files, pass on the tree as it is, and still find an
offence planted in it (for the settings also one step removed: a helper taking its key as text,
QSettings, getvar, a row made where it is read).
"""
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# (script, planted file, its text, a text the report must hold)
PLANTS = [
    ("check-settings", "src/util/plantedread.cpp",
     'QString p() { return appContext().ini(IniScope::System).get("Demo", QStringLiteral("Neu")); }\n',
     "src/util/plantedread.cpp:1: setting [Demo] Neu read by a literal key"),
    ("check-settings", "src/io/plantedhelper.cpp",
     'QString v(const IniProfile &ini, const char *key)\n{\n'
     '    return ini.get(QStringLiteral("Demo"), QString::fromLatin1(key)).trimmed();\n}\n',
     "src/io/plantedhelper.cpp:3: setting [Demo] read or written (get) by a key a local helper takes as text"),
    ("check-settings", "src/data/plantedqsettings.cpp",
     'QDate d(const QString &f) { return QSettings(f, QSettings::IniFormat).value("Demo/Stand").toDate(); }\n',
     "src/data/plantedqsettings.cpp:1: QSettings reads its file by text keys"),
    ("check-settings", "src/app/plantedgetvar.cpp",
     'QString v(const xprofile &p) { return p.getvar(u\'S\', "Demo", "Neu"); }\n',
     "src/app/plantedgetvar.cpp:1: setting [Demo] Neu read by a literal key (getvar)"),
    ("check-settings", "src/portals/plantedrow.cpp",
     'QString v() { return settingText(setting("txtNeu", SettingStore::System, "Demo", "Neu", "Neu")); }\n',
     "src/portals/plantedrow.cpp:1: a setting row made where it is read"),
    ("check-layering", "src/util/plantedinclude.cpp", '#include "ui/forms/xform.h"\n',
     "src/util/plantedinclude.cpp:1:"),
    ("check-feerow", "src/exports/plantedexport.cpp",
     'class bobeplanted : public bobeitragsexport {};\n'
     'QString entry(const QString &v, int width) { return v.left(width).leftJustified(width); }\n',
     "src/exports/plantedexport.cpp:2: 'bobeplanted' writes fixed-width records off the skeleton"),
    ("check-feerow", "src/exports/plantedfill.cpp",
     'class bobeplantedfill : public bobeitragsexport {};\n'
     'QString entry(const QString &v, int n) { return v.leftJustified(n).left(n); }\n',
     "src/exports/plantedfill.cpp:2: 'bobeplantedfill' writes fixed-width records off the skeleton"),
    ("check-feerow", "src/exports/plantedarg.cpp",
     'class bobeplantedarg : public bobeitragsexport {};\n'
     'QString entry(const QString &v, int n) { return QStringLiteral("%1").arg(v, -n); }\n',
     "src/exports/plantedarg.cpp:2: 'bobeplantedarg' writes fixed-width records off the skeleton"),
    ("check-feerow", "src/exports/plantedpad.cpp",
     'class bobeplantedpad : public bobeitragsexport {};\n'
     'QString pad(const QString &s, int n) { return s + QString(n - s.size(), u\' \'); }\n',
     "src/exports/plantedpad.cpp:2: 'bobeplantedpad' writes fixed-width records off the skeleton"),
    ("check-feerow", "src/fees/plantedhelper.cpp",
     'bool all(Connection &c, QueryResult &r) { return cursor::read(c, QStringLiteral("curBAB"), r); }\n',
     "src/fees/plantedhelper.cpp:1: the fee cursor's name as a text"),
    ("check-clientfilter", "src/fees/plantedclientsql.cpp",
     'bool drop(Connection &c) { return c.exec(QStringLiteral("DELETE FROM bbeleg WHERE bnr = 1")); }\n',
     "src/fees/plantedclientsql.cpp:1: DELETE on bbeleg"),
]


def run(tree, script):
    return subprocess.run([sys.executable, os.path.join(tree, "scripts", script)], capture_output=True,
                          text=True, cwd=tree)


def check_tree(tree):
    """The number of runs on the tree that went otherwise than expected: each check on the tree as it
    is, then with all its plants at once, each of which it must name."""
    failed = 0
    for script in sorted({p[0] for p in PLANTS}):
        clean = run(tree, script)
        if clean.returncode != 0:
            failed += 1
            print(f"FAIL {script} on the copied tree: exit {clean.returncode}\n{clean.stdout}{clean.stderr}")
        plants = [p for p in PLANTS if p[0] == script]
        for _, rel, text, _ in plants:
            with open(os.path.join(tree, rel), "w", encoding="utf-8") as f:
                f.write(text)
        planted = run(tree, script)
        for _, rel, _, report in plants:
            os.remove(os.path.join(tree, rel))
            if planted.returncode != 1 or report not in planted.stdout:
                failed += 1
                print(f"FAIL {script} with {rel} planted: exit {planted.returncode}, wanted 1 naming it\n"
                      f"{planted.stdout}{planted.stderr}")
    return failed


def main():
    failed = 0
    runs = 0
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, "tree")
        for part in ("cmake", "scripts", "src", "tests"):
            shutil.copytree(os.path.join(root, part), os.path.join(tree, part))
        shutil.copy(os.path.join(root, ".gitignore"), os.path.join(tree, ".gitignore"))
        # A build tree inside the copy is not part of the sources.
        os.makedirs(os.path.join(tree, "build", "src", "util"))
        open(os.path.join(tree, "build", "CMakeCache.txt"), "w").close()
        with open(os.path.join(tree, "build", "src", "util", "generated.cpp"), "w") as f:
            f.write('void f() { goApp.doform("x"); }\n')
        # The copy as an archive unpacks it, then the same tree as a git checkout: the checks find an
        # untracked planted file there too.
        failed += check_tree(tree)
        subprocess.run(["git", "init", "-q", tree], check=True)
        subprocess.run(["git", "-C", tree, "add", "-A", ".gitignore", "cmake", "scripts", "src", "tests"], check=True)
        failed += check_tree(tree)
        runs = 2 * (len({p[0] for p in PLANTS}) + len(PLANTS))
    print(f"{runs - failed} of {runs} runs as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
