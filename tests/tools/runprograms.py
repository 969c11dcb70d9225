#!/usr/bin/env python3
"""scripts/run.sh builds every program the README names under build/<preset>/bin: it builds the
`programs` target, and every such program is an input of that target in the build tree. Before,
run.sh built three of them, and kyr-acquire, kyr-plot, dfe-render and site-plan-picture were
missing from build/release/bin after it."""
import re
import subprocess
import sys

source, build = sys.argv[1], sys.argv[2]
readme = open(f"{source}/README.md", encoding="utf-8").read()
named = set(re.findall(r"build/<preset>/bin/([A-Za-z0-9_-]+)", readme)) | {"winkyr"}
run = open(f"{source}/scripts/run.sh", encoding="utf-8").read()
problems = []
if not re.search(r"--target programs\b", run):
    problems.append("scripts/run.sh does not build the `programs` target")
query = subprocess.run(["ninja", "-C", build, "-t", "query", "tools/programs"], capture_output=True, text=True)
inputs = {line.strip().removeprefix("bin/") for line in query.stdout.splitlines() if line.strip().startswith("bin/")}
for name in sorted(named - inputs):
    problems.append(f"the README names build/<preset>/bin/{name}, which the `programs` target does not build")
print("\n".join(problems) if problems else f"`programs` builds all {len(named)} programs the README names")
sys.exit(1 if problems else 0)
