#!/usr/bin/env python3
"""Checks that scripts/check-circles finds an include circle from the build's graph wherever it
stands: two headers of one folder, a circle through a header of another folder and a third one
in between, an include in angle brackets, a header including itself; and that it leaves alone a
line the compiler did not take for the same object and a tree without a circle.

Each case writes a small tree and a `ninja -t deps` listing of it, and runs the check there.
"""
import os
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(root, "scripts", "check-circles")

BASE = {
    "src/a/one.h": '#pragma once\n#include "a/two.h"\n',
    "src/a/two.h": "#pragma once\n",
    "src/a/one.cpp": '#include "a/one.h"\n',
    "src/b/other.h": "#pragma once\n",
}
# object -> the tree's files its dependency list names
OBJECTS = {"one.o": ["src/a/one.cpp", "src/a/one.h", "src/a/two.h", "src/b/other.h"]}

# (what, files changed, objects changed, expected exit code, text the report holds)
CASES = [
    ("a tree without a circle", {}, {}, 0, ""),
    ("two headers of one folder", {"src/a/two.h": '#pragma once\n#include "one.h"\n'}, {}, 1,
     "src/a/one.h:2 -> src/a/two.h:2 -> src/a/one.h"),
    ("through a header of another folder, in angle brackets",
     {"src/a/two.h": "#pragma once\n#include <b/other.h>\n", "src/b/other.h": '#pragma once\n#include "a/one.h"\n'},
     {}, 1, "src/a/one.h:2 -> src/a/two.h:2 -> src/b/other.h:2 -> src/a/one.h"),
    ("a header including itself", {"src/a/two.h": '#pragma once\n#include "two.h"\n'}, {}, 1,
     "src/a/two.h:2 -> src/a/two.h"),
    ("an include the compiler did not take for that object",
     {"src/b/other.h": '#pragma once\n#include "a/one.h"\n', "src/a/two.h": "#pragma once\n#include <b/other.h>\n"},
     {"one.o": ["src/a/one.cpp", "src/a/one.h", "src/a/two.h"], "other.o": ["src/b/other.h", "src/c/x.cpp"]},
     0, ""),
]


def run(files, objects):
    with tempfile.TemporaryDirectory() as tmp:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            with open(os.path.join(tmp, rel), "w", encoding="utf-8") as f:
                f.write(text)
        listing = "".join(f"{o}: #deps {len(d)}, deps mtime 1 (VALID)\n" +
                          "".join(f"    ../{p}\n" for p in d) + "\n" for o, d in objects.items())
        deps = os.path.join(tmp, "deps.txt")
        with open(deps, "w", encoding="utf-8") as f:
            f.write(listing)
        r = subprocess.run([sys.executable, CHECK, "--root", tmp, "--deps", deps, "--includes", "src"],
                           capture_output=True, text=True, timeout=60)
        return r.returncode, r.stdout + r.stderr


def main():
    failed = 0
    for what, files, objects, code, text in CASES:
        got, out = run({**BASE, **files}, objects or OBJECTS)
        if got != code or text not in out:
            failed += 1
            print(f"FAILED: {what}: exit {got} (expected {code}), output:\n{out}")
        else:
            print(f"ok: {what}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
