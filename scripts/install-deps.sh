#!/usr/bin/env bash
# Installs the Debian packages listed under scripts/packages/ (or, with an argument NAME, under
# scripts/packages-NAME/) that are not yet on this machine. Asks apt only for what is missing,
# as root or through sudo.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists="$here/packages${1:+-$1}"
missing=()
while read -r pkg; do
  [ -n "$pkg" ] || continue
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing+=("$pkg") ;;
  esac
done < <(cat "$lists"/*.txt | sed -e 's/#.*//' -e 's/[[:space:]]//g' | sort -u)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
