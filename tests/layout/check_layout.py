#!/usr/bin/env python3
"""Checks the layering of the tree.

Core folders (kernels and logic) must not include Qt, and every library may link only targets of
its own layer or below: kernels <- logic <- UI. The manifest lists each library CMake made:
name|layer|folder|links.
"""
import os
import re
import sys

KERNEL_ORDER = ["platform/api", "common", "geometry", "numeric", "render"]
LOGIC = {"app", "library", "instrument", "instrument/calibration", "forms", "elements", "ground", "solver",
         "analysis", "soil", "editor", "view3d"}
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](Q[A-Za-z]|Qt[A-Za-z]*/)')


def rank(folder):
    """Lower ranks sit lower; a target may link only targets of lower or equal rank."""
    if folder in KERNEL_ORDER:
        return KERNEL_ORDER.index(folder)
    if folder == "platform/testing":
        return len(KERNEL_ORDER)
    if folder in LOGIC:
        return 10
    return 20  # ui targets, app, platform/impl


def is_core(folder):
    return folder in KERNEL_ORDER or folder in LOGIC or folder == "platform/testing"


def qt_includes(root, folder):
    found = []
    top = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(top):
        rel = os.path.relpath(dirpath, root)
        # ui/ siblings and deeper core folders with their own targets are checked on their own
        dirnames[:] = [d for d in dirnames
                       if d != "ui" and os.path.relpath(os.path.join(dirpath, d), root) not in LOGIC]
        for name in filenames:
            if not name.endswith((".h", ".hpp", ".cpp", ".c")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if QT_INCLUDE.match(line):
                        found.append(f"{os.path.join(rel, name)}:{number}: {line.strip()}")
    return found


def check(root, manifest_lines):
    targets = {}
    for line in manifest_lines:
        line = line.strip()
        if not line:
            continue
        name, layer, folder, deps = line.split("|")
        targets[name] = (layer, folder, deps.split())
    problems = []
    for name, (layer, folder, deps) in targets.items():
        for dep in deps:
            if dep.startswith("Qt6::") and is_core(folder):
                problems.append(f"{name} ({folder}) links {dep}: core folders must not use Qt")
            if dep in targets:
                dep_folder = targets[dep][1]
                if dep_folder == "platform/testing" and folder != "platform/testing":
                    problems.append(f"{name} ({folder}) links {dep}: only tests may link the test backends")
                elif rank(dep_folder) > rank(folder):
                    problems.append(f"{name} ({folder}) links {dep} ({dep_folder}), a higher layer")
        if is_core(folder):
            problems += [f"Qt include in core folder: {hit}" for hit in qt_includes(root, folder)]
    return problems


def self_test():
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "soil"))
        with open(os.path.join(root, "soil", "csoil.cpp"), "w") as f:
            f.write('#include <QString>\n')
        manifest = ["common|core|common|platform_api", "soil|core|soil|common forms_ui Qt6::Core",
                    "forms_ui|ui|forms/ui|Qt6::Widgets", "platform_api|core|platform/api|"]
        problems = check(root, manifest)
    expected = ["links Qt6::Core", "links forms_ui", "Qt include in core folder"]
    missing = [e for e in expected if not any(e in p for p in problems)]
    if missing:
        print("layout check missed:", missing, problems)
        return 1
    print("layout check catches Qt includes, Qt links and upward links")
    return 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    root, manifest = sys.argv[1], sys.argv[2]
    with open(manifest) as f:
        problems = check(root, f.readlines())
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
