#!/usr/bin/env bash
# Every C++ file of the project is formatted as .clang-format says (make format fixes it).
set -euo pipefail
cd "$(dirname "$0")/../.."
# A missing formatter is a failure, not a pass: unchecked files would drift unnoticed.
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is missing; install it with 'sudo apt-get install clang-format'" \
    "(make deps installs every package of scripts/packages/)" >&2
  exit 1
fi
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 0; }
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: ok"
