#!/usr/bin/env bash
# Serves the web build's site on loopback only: scripts/serve-web.sh DIR PORT (defaults:
# build-web/site, 8080). Python's server sends .wasm as application/wasm, which the browser's
# streaming compile needs; a service worker and installing need a secure context, which
# 127.0.0.1 is.
set -euo pipefail
dir=${1:-build-web/site}
port=${2:-8080}
if [ ! -f "$dir/index.html" ]; then
  echo "no site in $dir: run make web first" >&2
  exit 1
fi
echo "Ovrelund on http://127.0.0.1:$port/ (serving $dir; Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir"
