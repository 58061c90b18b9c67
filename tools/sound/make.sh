#!/usr/bin/env bash
# Makes every sound again into assets/ (sox with MP3 output: Debian sox, libsox-fmt-mp3).
set -euo pipefail
cd "$(dirname "$0")"
PYTHONDONTWRITEBYTECODE=1 exec python3 make.py "$@"
