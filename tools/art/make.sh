#!/usr/bin/env bash
# Redraws every image: SVG sources in tools/art/svg/, PNGs (plain, _2x and _4x) in assets/.
# Needs python3 and rsvg-convert (Debian: librsvg2-bin). Extra arguments pick images by name.
set -euo pipefail
cd "$(dirname "$0")"
PYTHONDONTWRITEBYTECODE=1 exec python3 make.py "$@"
