#!/usr/bin/env python3
"""Checks that scripts/check-format reads a tree that is not a git checkout (an unpacked archive, a
copy) as well as one that is: it passes a tree whose sources are formatted, names a file that is
not (but none in a build tree), and refuses a tree in which it finds no source at all rather than
passing it.
"""
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

FORMATTED = "int one()\n{\n    return 1;\n}\n"
UNFORMATTED = "int  two( ) { return 2 ; }\n"


def write(tree, rel, text):
    os.makedirs(os.path.dirname(os.path.join(tree, rel)), exist_ok=True)
    with open(os.path.join(tree, rel), "w", encoding="utf-8") as f:
        f.write(text)


def run(tree):
    return subprocess.run(["bash", os.path.join(tree, "scripts", "check-format")], capture_output=True,
                          text=True, cwd=tree)


def main():
    if not shutil.which("clang-format"):
        print("clang-format is missing; scripts/setup installs it")
        return 1
    failed = 0
    # (case, files of the tree, git checkout, wanted exit, a text the report must hold, one it must not)
    cases = [
        ("formatted copy", {"src/util/one.cpp": FORMATTED}, False, 0, "", ""),
        ("unformatted file in a copy", {"src/util/one.cpp": FORMATTED, "src/io/two.h": UNFORMATTED}, False,
         1, "src/io/two.h", ""),
        ("unformatted file only in a build tree", {"src/util/one.cpp": FORMATTED,
                                                   "build/gen/two.cpp": UNFORMATTED}, False, 0, "", "two.cpp"),
        ("copy without sources", {}, False, 2, "", ""),
        ("unformatted file in a checkout", {"src/util/one.cpp": FORMATTED, "src/io/two.h": UNFORMATTED}, True,
         1, "src/io/two.h", ""),
    ]
    for name, files, git, want, holds, lacks in cases:
        with tempfile.TemporaryDirectory() as tmp:
            tree = os.path.join(tmp, "tree")
            os.makedirs(os.path.join(tree, "scripts"))
            shutil.copy(os.path.join(root, "scripts", "check-format"), os.path.join(tree, "scripts"))
            shutil.copy(os.path.join(root, ".clang-format"), tree)
            for rel, text in files.items():
                write(tree, rel, text)
            if git:
                subprocess.run(["git", "init", "-q", tree], check=True)
                subprocess.run(["git", "-C", tree, "add", "-A"], check=True)
            got = run(tree)
            out = got.stdout + got.stderr
            if got.returncode != want or (holds and holds not in out) or (lacks and lacks in out):
                failed += 1
                print(f"FAIL {name}: exit {got.returncode}, wanted {want}\n{out}")
    print(f"{len(cases) - failed} of {len(cases)} cases as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
