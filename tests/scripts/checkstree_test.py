#!/usr/bin/env python3
"""Checks that scripts/check-settings, scripts/check-layering and scripts/check-feerow read a
source tree that is not a git checkout (an unpacked archive, a copy): they find the tree's own
files, pass on the tree as it is, and still find an offence planted in it.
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
    ("check-layering", "src/util/plantedinclude.cpp", '#include "ui/forms/xform.h"\n',
     "src/util/plantedinclude.cpp:1:"),
    ("check-feerow", "src/exports/plantedexport.cpp",
     'class bobeplanted : public bobeitragsexport {};\n'
     'QString entry(const QString &v, int width) { return v.left(width).leftJustified(width); }\n',
     "src/exports/plantedexport.cpp:2: 'bobeplanted' writes fixed-width records off the skeleton"),
    ("check-feerow", "src/fees/plantedhelper.cpp",
     'bool all(Connection &c, QueryResult &r) { return cursor::read(c, QStringLiteral("curBAB"), r); }\n',
     "src/fees/plantedhelper.cpp:1: the fee cursor's name as a text"),
]


def run(tree, script):
    return subprocess.run([sys.executable, os.path.join(tree, "scripts", script)], capture_output=True,
                          text=True, cwd=tree)


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, "tree")
        for part in ("cmake", "scripts", "src", "tests"):
            shutil.copytree(os.path.join(root, part), os.path.join(tree, part))
        # A build tree inside the copy is not part of the sources.
        os.makedirs(os.path.join(tree, "build", "src", "util"))
        open(os.path.join(tree, "build", "CMakeCache.txt"), "w").close()
        with open(os.path.join(tree, "build", "src", "util", "generated.cpp"), "w") as f:
            f.write('void f() { goApp.doform("x"); }\n')
        for script, rel, text, report in PLANTS:
            clean = run(tree, script)
            if clean.returncode != 0:
                failed += 1
                print(f"FAIL {script} on the copied tree: exit {clean.returncode}\n{clean.stdout}{clean.stderr}")
            path = os.path.join(tree, rel)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            planted = run(tree, script)
            os.remove(path)
            if planted.returncode != 1 or report not in planted.stdout:
                failed += 1
                print(f"FAIL {script} with {rel} planted: exit {planted.returncode}, wanted 1 naming it\n"
                      f"{planted.stdout}{planted.stderr}")
    print(f"{2 * len(PLANTS) - failed} of {2 * len(PLANTS)} runs as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
