#!/usr/bin/env python3
"""The format check fails, and says how to get the formatter, on a machine without clang-format:
a check that passes when its tool is missing would let every file drift unnoticed."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))


def main():
    with tempfile.TemporaryDirectory() as bare:
        # Everything the script calls but the formatter.
        for tool in ("dirname", "git", "xargs"):
            found = shutil.which(tool)
            if not found:
                print(f"needs {tool}")
                return 1
            os.symlink(found, os.path.join(bare, tool))
        run = subprocess.run(["/bin/bash", os.path.join(ROOT, "tests", "scripts", "format_check.sh")],
                             env={"PATH": bare}, capture_output=True, text=True)
    said = run.stdout + run.stderr
    if run.returncode == 0:
        print("format_check.sh passed without clang-format:\n" + said)
        return 1
    if "clang-format" not in said or "apt-get install" not in said:
        print("format_check.sh failed without saying how to get clang-format:\n" + said)
        return 1
    print("format check without its tool: fails and says how to get it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
