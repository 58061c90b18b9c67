#!/usr/bin/env bash
# Starts a local leaderboard service on loopback for playing and testing against it:
#   scripts/board.sh BUILD_DIR        (make board)
# Its data lives in BUILD_DIR/board/. The access codes come from OVRELUND_BOARD_PUBLIC_CODE and
# OVRELUND_BOARD_PRIVATE_CODE; when unset, a pair is made once for this folder and kept in
# BUILD_DIR/board/codes.env (readable by you only). BOARD_PORT picks the port (default 8765; its
# health and figures are on the next one); BOARD_CERT and BOARD_KEY serve HTTPS instead of plain
# HTTP; BOARD_ALLOW_ORIGIN (origins separated by spaces, e.g. "http://127.0.0.1:8080") lets those
# web pages call it from a browser; BOARD_DB=redis keeps the board in a Redis of its own (on
# BOARD_PORT + 2, its append-only file synced every second, in BUILD_DIR/board/redis/) instead
# of SQLite.
set -euo pipefail
build=${1:?usage: scripts/board.sh BUILD_DIR}
bin="$build/bin/ovrelund-board"
[ -x "$bin" ] || { echo "No $bin: build first (make build)" >&2; exit 1; }
data="$build/board"
mkdir -p "$data"
port=${BOARD_PORT:-8765}

codes="$data/codes.env"
if [ -z "${OVRELUND_BOARD_PUBLIC_CODE:-}" ] || [ -z "${OVRELUND_BOARD_PRIVATE_CODE:-}" ]; then
  if [ ! -f "$codes" ]; then
    (
      umask 077
      printf 'OVRELUND_BOARD_PUBLIC_CODE=%s\nOVRELUND_BOARD_PRIVATE_CODE=%s\n' \
        "$(openssl rand -hex 16)" "$(openssl rand -hex 16)" > "$codes"
    )
  fi
  set -a
  # shellcheck source=/dev/null
  . "$codes"
  set +a
  echo "Access codes: $codes"
fi

args=(--listen "127.0.0.1:$port" --db "sqlite:$data/board.db")
if [ "${BOARD_DB:-sqlite}" = redis ]; then
  command -v redis-server >/dev/null || { echo "No redis-server: make deps installs it" >&2; exit 1; }
  mkdir -p "$data/redis"
  redis_port=$((port + 2))
  # What the board asks of a Redis: acknowledged writes on disk within a second.
  redis-server --bind 127.0.0.1 --port "$redis_port" --dir "$data/redis" --appendonly yes --appendfsync everysec \
    --daemonize no --loglevel warning &
  redis_pid=$!
  trap 'kill "$redis_pid" 2>/dev/null' EXIT
  for _ in $(seq 1 250); do
    (exec 3<>"/dev/tcp/127.0.0.1/$redis_port") 2>/dev/null && break
    sleep 0.02
  done
  args=(--listen "127.0.0.1:$port" --db "redis://127.0.0.1:$redis_port")
  echo "Board data: Redis on 127.0.0.1:$redis_port, files in $data/redis"
fi
scheme=http
if [ -n "${BOARD_CERT:-}" ] || [ -n "${BOARD_KEY:-}" ]; then
  args+=(--cert "${BOARD_CERT:?BOARD_CERT too}" --key "${BOARD_KEY:?BOARD_KEY too}")
  scheme=https
fi
for origin in ${BOARD_ALLOW_ORIGIN:-}; do
  args+=(--allow-origin "$origin")
done
[ "${BOARD_DB:-sqlite}" = redis ] || echo "Board data: $data/board.db"
echo "Point the game at it: $build/bin/ovrelund --board $scheme://127.0.0.1:$port (with the codes above in its environment)"
echo "The operator's tools: $bin admin --db ${args[3]} list (and $bin admin for the rest)"
echo "Stop it with Ctrl-C."
if [ "${BOARD_DB:-sqlite}" = redis ]; then
  "$bin" "${args[@]}"
else
  exec "$bin" "${args[@]}"
fi
