#!/usr/bin/env python3
"""Checks that scripts/classmap finds every class the forms registry makes.

The forms register by name in their module's register…Forms function, either as
registerForm<Class, Args...>(factory, "name") or with a maker that news its class
(registerForm(factory, "name", [](…) { return new Class(…); }), and xemform::registerForm
alike). Each class named there must be listed by scripts/classmap, at a line of its file
that defines it.
"""
import os
import re
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEMPLATE = re.compile(r"\bregisterForm\s*<\s*([A-Za-z_]\w*)")
CALL = re.compile(r"\bregisterForm\s*\(")
MADE = re.compile(r"\bnew\s+([A-Za-z_]\w*)|make_unique\s*<\s*([A-Za-z_]\w*)")


def call_text(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return text[open_at:i]
    return text[open_at:]


def registered():
    """(class, where) for each form class a registration makes; and the registrations
    in which none was found."""
    made, unknown = [], []
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, "src")):
        dirnames[:] = sorted(d for d in dirnames if d != "tests")
        for name in sorted(filenames):
            if not name.endswith(".cpp"):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in TEMPLATE.finditer(text):
                made.append((m.group(1), "%s:%d" % (rel, text.count("\n", 0, m.start()) + 1)))
            for m in CALL.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                before = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
                if re.search(r"\b(void|static)\b", before):
                    continue  # the declaration or definition of registerForm itself
                call = call_text(text, m.end() - 1)
                if re.search(r"\bmake\(\)", call) and not MADE.search(call):
                    continue  # xemform::registerForm handing on the maker it was given
                classes = [a or b for a, b in MADE.findall(call)]
                maker = re.match(r"\(\s*\w+\s*,\s*QStringLiteral\(\"\w+\"\)\s*,\s*([A-Za-z_]\w*)\s*[,)]", call + ")")
                if not classes and maker:
                    # A maker function of the file: the classes its body makes.
                    body = re.search(r"\b%s\s*\(\s*\)\s*\{(.*?)\n\}" % maker.group(1), text, re.S)
                    classes = [a or b for a, b in MADE.findall(body.group(1))] if body else []
                if not classes and re.search(r"\breturn\s+nullptr\s*;", call):
                    continue  # prints at once, opens no form
                if not classes:
                    unknown.append("%s:%d" % (rel, line))
                made += [(c, "%s:%d" % (rel, line)) for c in classes]
    return made, unknown


def main():
    out = subprocess.run([os.path.join(root, "scripts", "classmap")], capture_output=True, text=True,
                         check=True).stdout
    listed = {}
    for row in out.splitlines():
        cls, where = row.split()
        listed.setdefault(cls, []).append(where)
    made, unknown = registered()
    faults = []
    for cls, where in made:
        if cls not in listed:
            faults.append("%s (registered at %s) is not listed by scripts/classmap" % (cls, where))
            continue
        for at in listed[cls]:
            path, line = at.rsplit(":", 1)
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                text = f.read().splitlines()[int(line) - 1]
            if not re.search(r"\b(class|struct)\s+(\w+\s+)?%s\b" % re.escape(cls), text):
                faults.append("scripts/classmap puts %s at %s, which does not define it" % (cls, at))
    for where in unknown:
        faults.append("the registration at %s names no class this test can read" % where)
    if len(set(c for c, _ in made)) < 250:
        faults.append("only %d form classes found in the registrations" % len(set(c for c, _ in made)))
    for f in faults:
        print(f)
    print("%d registrations of %d form classes checked" % (len(made), len(set(c for c, _ in made))))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
