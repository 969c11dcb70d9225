#!/usr/bin/env python3
"""Checks the layering of the tree.

Every folder has a rank; a folder may include and link only folders ranked below it (and its own
files), so links and include edges go downwards and no two logic folders use each other. The
platform folders, the test-support folders and tests, tools and benchmarks follow rules of their
own (see may_use). Beside the ranks: core folders include and link no Qt, OpenGL and FreeType
headers appear only in render/ and platform/, only render/ and platform/impl link the OpenGL
target, every tool is in the manifest, and tests install backends only through scoped helpers
(platform::testing::ScopedService), which put the stand-in back however a test ends.

The manifest lists every library and program CMake made: name|layer|folder|links.
Usage: check_layout.py SOURCE_ROOT MANIFEST, or check_layout.py --self-test.
"""
import os
import re
import sys

# Kernels, then the logic folders in the order the lead fixed, then the widget folders.
RANKS = {
    "platform/api": 0, "common": 1, "geometry": 2, "numeric": 3, "render": 4,
    "forms": 10, "library": 11, "solver": 12, "elements": 13, "ground": 14, "instrument": 15,
    "instrument/calibration": 16, "soil": 17, "analysis": 18, "editor": 19, "view3d": 19,
    "forms/ui": 30, "ground/ui": 31, "instrument/calibration/ui": 31, "editor/ui": 31, "view3d/ui": 31,
    "app": 32, "app/ui": 33,
}
# Platform folders outside the ranks and the only folders each may use.
PLATFORM = {
    "platform/tty": {"platform/api"},
    "platform/impl": {"platform/api", "platform/tty", "common"},
    "platform/testing": {"platform/api", "platform/tty", "common"},
}
# Folders whose files may use any other folder.
FREE = {"tests", "tools", "bench"}
UI_RANK = 30
OPENGL_TARGET = "winkyr_opengl"

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](Q[A-Za-z]|Qt[A-Za-z]*/)')
GL_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](GL/|ft2build\.h|freetype/|fontconfig/)|^\s*#\s*include\s+FT_')
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# A backend handed to a service by hand (Install...(std::make_unique<...>) or (std::move(...))), or
# the desktop's drawing services installed without their scope.
HAND_INSTALL = re.compile(r'\bInstall[A-Z]\w*\(\s*(?:std::make_unique|std::move\()|\bInstallDrawingServices\(\)')


def is_testing(folder):
    return folder == "platform/testing" or folder.endswith("/testing")


def known_folders():
    return set(RANKS) | set(PLATFORM) | FREE


def folder_of(path, folders):
    """The longest known folder that holds `path` (a path relative to the root), else None."""
    parts = path.split("/")
    for n in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in folders:
            return candidate
    return None


def group_of(folder):
    """tests/forms, tools/dfe-dump and bench/numeric belong to tests, tools and bench."""
    top = folder.split("/")[0]
    return top if top in FREE else folder


def may_use(user, used):
    """Whether files or targets of folder `user` may include or link folder `used`; None when
    `user` has no place in the layering."""
    if user == used or user in FREE:
        return True
    if used in FREE:
        return False
    if user in PLATFORM:
        return used in PLATFORM[user]
    if used == "platform/tty":
        return False
    if is_testing(used):
        return is_testing(user)
    if is_testing(user):
        parent = user[: -len("/testing")]
        return used == parent or used == "platform/testing" or bool(may_use(parent, used))
    if user not in RANKS:
        return None
    if used == "platform/impl":
        return RANKS[user] >= UI_RANK
    if used not in RANKS:
        return False
    return RANKS[used] < RANKS[user]


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and not (rel_dir == "." and d == "build")]
        for name in filenames:
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")


def check_scoped_installs(path, text):
    """Tests install backends through a scoped helper (files named scoped*.h are the helpers)."""
    if os.path.basename(path).startswith("scoped"):
        return []
    problems = []
    for found in HAND_INSTALL.finditer(text):
        number = text.count("\n", 0, found.start()) + 1
        line = text.splitlines()[number - 1].strip()
        problems.append(f"backend installed by hand in a test (use platform::testing::ScopedService): "
                        f"{path}:{number}: {line}")
    return problems


def check_files(root, core_folders):
    problems = []
    folders = known_folders() | set(core_folders)
    for path in source_files(root):
        owner = folder_of(path, folders)
        if owner is None:
            continue
        group = group_of(owner)
        # Tests and benchmarks of render/ and platform/ stand with what they test.
        subject = path.split("/")[1] if group in ("tests", "bench") else group
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        lines = text.splitlines(keepends=True)
        if group == "tests":
            problems += check_scoped_installs(path, text)
        for number, line in enumerate(lines, 1):
            where = f"{path}:{number}: {line.strip()}"
            if owner in core_folders and QT_INCLUDE.match(line):
                problems.append(f"Qt include in core folder: {where}")
            if GL_INCLUDE.match(line) and subject != "render" and not subject.startswith("platform"):
                problems.append(f"OpenGL or FreeType header outside render/ and platform/: {where}")
            included = PROJECT_INCLUDE.match(line)
            if included:
                target = folder_of(included.group(1), folders)
                if target is None:
                    continue
                allowed = may_use(group, group_of(target))
                if allowed is None:
                    problems.append(f"{owner} has no layer rank (tests/layout/check_layout.py): {where}")
                elif not allowed:
                    problems.append(f"{owner} includes {target}, which it may not use: {where}")
    return problems


def read_manifest(lines):
    targets = {}
    for line in lines:
        line = line.strip()
        if line:
            name, layer, folder, links = line.split("|")
            targets[name] = (layer, folder, links.split())
    return targets


def check_links(targets):
    problems = []
    for name, (layer, folder, links) in targets.items():
        user = group_of(folder)
        for dep in links:
            if dep.startswith("Qt6::") and layer in ("core", "testing"):
                problems.append(f"{name} ({folder}) links {dep}: core folders must not use Qt")
            if dep == OPENGL_TARGET and group_of(folder) not in ("render",) and \
                    not folder.startswith("platform/") and \
                    not re.match(r"(tests|bench)/(render|platform)(/|$)", folder):
                problems.append(f"{name} ({folder}) links {dep}: only render/ and platform/impl draw with OpenGL")
            if dep not in targets:
                continue
            dep_layer, dep_folder, _ = targets[dep]
            if dep_layer == "system":
                continue
            if dep_layer == "testing" and layer not in ("test", "tool", "bench", "testing"):
                problems.append(f"{name} ({folder}) links {dep}: only tests, tools and benchmarks may "
                                "link test-support targets")
                continue
            if folder == "platform/impl" and group_of(dep_folder) not in PLATFORM["platform/impl"]:
                problems.append(f"{name} (platform/impl) links {dep} ({dep_folder}): backends link only "
                                "platform/api, platform/tty and common")
                continue
            if layer in ("core", "testing") and dep_layer in ("ui", "backend") and folder not in PLATFORM:
                problems.append(f"{name} ({folder}) links {dep}, a Qt target: core folders must not use Qt")
                continue
            allowed = may_use(user, group_of(dep_folder))
            if allowed is None:
                problems.append(f"{name} ({folder}) has no layer rank (tests/layout/check_layout.py)")
            elif not allowed:
                problems.append(f"{name} ({folder}) links {dep} ({dep_folder}), which it may not use: "
                                "links go downwards only")
    return problems


def check_tools_listed(root, targets):
    problems = []
    tools = os.path.join(root, "tools")
    listed = {folder for _, folder, _ in targets.values()}
    if os.path.isdir(tools):
        for name in sorted(os.listdir(tools)):
            if os.path.isfile(os.path.join(tools, name, "CMakeLists.txt")) and f"tools/{name}" not in listed:
                problems.append(f"tools/{name} has a CMakeLists.txt but no target in the manifest")
    return problems


def check(root, manifest_lines):
    targets = read_manifest(manifest_lines)
    core_folders = {folder for layer, folder, _ in targets.values() if layer in ("core", "testing")}
    # Logic folders that have no target yet are still core folders.
    core_folders |= {f for f, r in RANKS.items() if r < UI_RANK} | set(PLATFORM) - {"platform/impl"}
    return check_files(root, core_folders) + check_links(targets) + check_tools_listed(root, targets)


# One case per rule: a small tree and manifest that break it, and a part of the message expected.
CLEAN_MANIFEST = [
    "platform_api|core|platform/api|Threads::Threads", "common|core|common|platform_api",
    "platform_tty|core|platform/tty|platform_api",
    "platform_impl|backend|platform/impl|platform_api platform_tty common winkyr_opengl Qt6::Widgets",
    "platform_testing|testing|platform/testing|platform_api platform_tty common",
    "render|core|render|common winkyr_opengl", "winkyr_opengl|system|.|PkgConfig::OSMESA",
    "forms|core|forms|common", "forms_testing|testing|forms/testing|forms platform_testing",
    "solver|core|solver|forms", "forms_ui|ui|forms/ui|forms platform_impl Qt6::Widgets",
    "app|ui|app|forms_ui platform_impl", "winkyr|program|app|app",
    "test_forms|test|tests/forms|forms forms_testing platform_testing",
    "dfe-dump|tool|tools/dfe-dump|forms platform_testing",
]
CLEAN_FILES = {
    "solver/m139slvr.cpp": '#include "solver/m139slvr.h"\n#include "forms/cxdialog.h"\n',
    "forms/ui/formdialog.cpp": '#include <QDialog>\n#include "platform/impl/qtdc.h"\n',
    "render/glfontlists.cpp": "#include <GL/gl.h>\n#include <ft2build.h>\n#include FT_FREETYPE_H\n",
    "tests/render/gl_test.cpp": '#include <GL/osmesa.h>\n#include "platform/testing/recordingdc.h"\n',
    "forms/testing/formcontract.h": '#include "forms/cxdialog.h"\n#include "platform/testing/recordingdc.h"\n',
    "platform/impl/libserialports.cpp": '#include "platform/tty/ttyserialport.h"\n',
    "tools/dfe-dump/main.cpp": '#include "forms/dfetext.h"\n',
    "tools/dfe-render/main.cpp": "platform::InstallDrawingServices();\n"
                                 "platform::InstallUserInteraction(std::make_unique<QtUserInteraction>());\n",
    "tests/forms/errorreport_test.cpp": "platform::testing::ScopedService<Runner> runner;\n"
                                        "forms::InstallFormRunner(nullptr);\nInstallCaseHooks({});\n",
    "tests/platform/scopeddrawingservices.h": "platform::InstallDrawingServices();\n",
}
SELF_TEST_CASES = [
    ("QtIncludeInCore", {"solver/csoil.cpp": "#include <QString>\n"}, [], "Qt include in core folder"),
    ("QtLinkInCore", {}, ["solver_bad|core|solver|Qt6::Core"], "links Qt6::Core"),
    ("UpwardInclude", {"forms/cxdialog.cpp": '#include "solver/ccondseg.h"\n'}, [],
     "forms includes solver"),
    ("KernelIncludesLogic", {"numeric/dense.cpp": '#include "forms/cxdialog.h"\n'}, [],
     "numeric includes forms"),
    ("CoreIncludesBackend", {"solver/solve.cpp": '#include "platform/impl/qtdc.h"\n'}, [],
     "solver includes platform/impl"),
    ("UpwardLink", {}, ["forms_bad|core|forms|solver"], "links solver (solver), which it may not use"),
    ("MutualLogicLink", {}, ["editor|core|editor|view3d", "view3d|core|view3d|editor"],
     "editor (editor) links view3d"),
    ("CoreLinksUi", {}, ["solver_ui|core|solver|forms_ui"], "a Qt target"),
    ("BackendLinksHigher", {}, ["platform_impl_bad|backend|platform/impl|platform_api render"],
     "backends link only platform/api, platform/tty and common"),
    ("TtyOutsidePlatform", {"common/port.cpp": '#include "platform/tty/ttystream.h"\n'}, [],
     "common includes platform/tty"),
    ("OpenGlHeaderOutsideRender", {"forms/cxoglbox.cpp": "#include <GL/gl.h>\n"}, [],
     "OpenGL or FreeType header outside render/ and platform/"),
    ("FreeTypeHeaderOutsideRender", {"app/font.cpp": "#include FT_FREETYPE_H\n"}, [],
     "OpenGL or FreeType header outside render/ and platform/"),
    ("OpenGlLinkOutsideRender", {}, ["forms_gl|core|forms|winkyr_opengl"], "only render/ and platform/impl"),
    ("TestSupportInProduct", {}, ["solver_rec|core|solver|platform_testing"], "test-support targets"),
    ("TestSupportHeaderInProduct", {"solver/x.cpp": '#include "platform/testing/recordingdc.h"\n'}, [],
     "solver includes platform/testing"),
    ("ProductIncludesTests", {"forms/x.cpp": '#include "tests/forms/dfeimage.h"\n'}, [], "forms includes tests"),
    ("ProductLinksTool", {}, ["app_emu|ui|app|dfe-dump"], "links dfe-dump (tools/dfe-dump)"),
    ("ToolMissingFromManifest", {"tools/newtool/CMakeLists.txt": "add_executable(newtool main.cpp)\n"}, [],
     "tools/newtool has a CMakeLists.txt but no target"),
    ("UnrankedFolder", {}, ["gizmo|core|gizmo|common"], "gizmo (gizmo) has no layer rank"),
    ("TestInstallsBackendByHand",
     {"tests/forms/x_test.cpp": "auto ui = std::make_unique<Recording>();\nplatform::InstallUserInteraction(\n"
                                "    std::move(ui));\n"}, [], "backend installed by hand in a test"),
    ("TestInstallsNewBackendByHand",
     {"tests/forms/x_test.cpp": "forms::InstallFormRunner(std::make_unique<Runner>());\n"}, [],
     "tests/forms/x_test.cpp:1"),
    ("TestInstallsDrawingServicesByHand", {"tests/render/x_test.cpp": "platform::InstallDrawingServices();\n"},
     [], "backend installed by hand in a test"),
]


def run_case(files, manifest):
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return check(root, manifest)


def self_test():
    failures = []
    clean = run_case(CLEAN_FILES, CLEAN_MANIFEST)
    if clean:
        failures.append(f"the clean tree is reported: {clean}")
    for name, files, manifest, expected in SELF_TEST_CASES:
        problems = run_case({**CLEAN_FILES, **files}, CLEAN_MANIFEST + manifest)
        if not any(expected in p for p in problems):
            failures.append(f"{name}: expected '{expected}', got {problems}")
    for failure in failures:
        print("layout check missed:", failure)
    if not failures:
        print(f"layout check passes a clean tree and catches all {len(SELF_TEST_CASES)} violations")
    return 1 if failures else 0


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
