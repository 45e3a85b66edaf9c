#!/usr/bin/env python3
"""Checks that scripts/check-layering keeps the input controls away from their form's class: the
controls reach their form only through ControlForm, and an include of the form's header through
headers in between (a dialog's header, a header of its own) is refused like the straight one,
from controls.cpp as from any file holding bodies of the controls (textboxes.cpp, a new one); an
include in angle brackets counts like one in quotes. The form builder keeps away from the form,
and the server's restore from the restore's header, in the same way.

Each case changes a copy of the tree (no .git) and runs the check there.
"""
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTROLS = "src/ui/forms/controls.cpp"

# (what, {file: text added at its top}, expected exit code, a text the report must hold)
CASES = [
    ("the tree as it is", {}, 0, ""),
    ("the form's header straight", {CONTROLS: '#include "ui/forms/xform.h"\n'}, 1,
     'controls.cpp:1: #include "ui/forms/xform.h"'),
    ("the form's header through a dialog's header", {CONTROLS: '#include "ui/forms/pickdialogs.h"\n'}, 1,
     'controls.cpp:1: #include "ui/forms/pickdialogs.h" -> src/ui/forms/xform.h'),
    ("the form's header through the assistant", {CONTROLS: '#include "ui/forms/assistant.h"\n'}, 1,
     'controls.cpp:1: #include "ui/forms/assistant.h" -> src/ui/forms/xform.h'),
    ("the form's header two headers away",
     {"src/ui/forms/plantedhop.h": '#pragma once\n#include "ui/forms/pickdialogs.h"\n',
      "src/ui/forms/controls_p.h": '#include "ui/forms/plantedhop.h"\n'}, 1,
     'controls_p.h:1: #include "ui/forms/plantedhop.h" -> src/ui/forms/pickdialogs.h -> src/ui/forms/xform.h'),
    ("a control body file reaching the form's header through a dialog's header",
     {"src/ui/forms/textboxes.cpp": '#include "ui/forms/pickdialogs.h"\n'}, 1,
     'textboxes.cpp:1: #include "ui/forms/pickdialogs.h" -> src/ui/forms/xform.h'),
    ("a control body file reaching the form's header through a new header of the folder",
     {"src/ui/forms/plantedhop.h": '#pragma once\n#include "ui/forms/pickdialogs.h"\n',
      "src/ui/forms/editboxes.cpp": '#include "ui/forms/plantedhop.h"\n'}, 1,
     'editboxes.cpp:1: #include "ui/forms/plantedhop.h" -> src/ui/forms/pickdialogs.h -> src/ui/forms/xform.h'),
    ("a control body file opening the calendar by its declaration",
     {"src/ui/forms/editboxes.cpp": '#include "ui/forms/pickdate.h"\n'}, 0, ""),
    ("the form builder reaching the form's header",
     {"src/ui/forms/formbuilder.cpp": '#include "ui/forms/xform.h"\n'}, 1,
     'formbuilder.cpp:1: #include "ui/forms/xform.h"'),
    ("the form builder's header reaching the form's header through a dialog's header",
     {"src/ui/forms/formbuilder.h": '#include "ui/forms/pickdialogs.h"\n'}, 1,
     'formbuilder.h:1: #include "ui/forms/pickdialogs.h" -> src/ui/forms/xform.h'),
    ("the server's restore naming the restore's header",
     {"src/admin/restoreserver.cpp": '#include "admin/restore.h"\n'}, 1,
     'restoreserver.cpp:1: #include "admin/restore.h"'),
    ("the server's restore reaching the restore's header through the shared one",
     {"src/admin/restorecommon.h": '#include "admin/restore.h"\n'}, 1,
     'restoreserver.cpp:4: #include "admin/restorecommon.h" -> src/admin/restore.h'),
    ("the form's header in angle brackets", {CONTROLS: '#include <ui/forms/xform.h>\n'}, 1,
     'controls.cpp:1: #include <ui/forms/xform.h>'),
    ("a control body file names the form's header",
     {"src/ui/forms/editboxes.cpp": '#include <ui/forms/xform.h>\n'}, 1,
     'editboxes.cpp:1: #include <ui/forms/xform.h>'),
    ("a new file of control bodies names the form's header",
     {"src/ui/forms/plantedboxes.cpp": '#include "ui/forms/xform.h"\n'
      'namespace kita {\nbool xtextbox::planted() const\n{\n    return true;\n}\n}\n'}, 1,
     'plantedboxes.cpp:1: #include "ui/forms/xform.h"'),
    ("a form may include the form's header in angle brackets",
     {"src/ui/forms/selectform.cpp": '#include <ui/forms/xform.h>\n'}, 0, ""),
    ("logic including a forms/ header in angle brackets",
     {"src/data/record.cpp": '#include <ui/forms/xform.h>\n'}, 1,
     'record.cpp:1: #include <ui/forms/xform.h>: logic includes a forms/ header'),
]


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, "tree")
        for part in ("cmake", "scripts", "src"):
            shutil.copytree(os.path.join(root, part), os.path.join(tree, part))
        for name, plants, want, report in CASES:
            kept = {}
            for rel, text in plants.items():
                path = os.path.join(tree, rel)
                kept[rel] = open(path, encoding="utf-8").read() if os.path.exists(path) else None
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text + (kept[rel] or ""))
            run = subprocess.run([sys.executable, os.path.join(tree, "scripts", "check-layering")],
                                 capture_output=True, text=True)
            for rel, text in kept.items():
                path = os.path.join(tree, rel)
                if text is None:
                    os.remove(path)
                else:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
            if run.returncode != want or report not in run.stdout:
                failed += 1
                print(f"FAIL {name}: exit {run.returncode}, wanted {want}\n{run.stdout}{run.stderr}")
    print(f"{len(CASES) - failed} of {len(CASES)} cases as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
