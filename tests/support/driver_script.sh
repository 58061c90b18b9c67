# Sourced by the driver scripts under tests/scripts with their arguments: strict mode, the game
# under test as $game, a scratch folder $work removed at exit, $python, and tests/support on its
# path for the shared pieces (driver_session.py, png_file.py, screen_contrast.py).
set -euo pipefail
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The system's Python where there is one: the Debian packages the tests install (python3-pil)
# are its.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
export PYTHONPATH
PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)${PYTHONPATH:+:$PYTHONPATH}"

# Ends the script as passed where the build has no window; otherwise SDL's dummy drivers stand in
# for the screen from here on.
needs_window() {
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
  local probe
  probe=$("$game" --drive --demo taps </dev/null 2>&1 || true)
  if grep -q "has no window" <<<"$probe"; then
    echo "$1: skipped (this build has no window)"
    exit 0
  fi
}
