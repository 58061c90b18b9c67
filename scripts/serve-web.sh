#!/usr/bin/env bash
# Serves the web build's site on loopback only: scripts/serve-web.sh DIR PORT (defaults:
# build-web/site, 8080), as a real host would (scripts/serve_web.py: compressed, cached, typed).
# A service worker and installing need a secure context, which 127.0.0.1 is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:-build-web/site}
port=${2:-8080}
if [ ! -f "$dir/index.html" ]; then
  echo "no site in $dir: run make web first" >&2
  exit 1
fi
exec python3 "$here/serve_web.py" "$dir" "$port"
