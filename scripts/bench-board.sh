#!/usr/bin/env bash
# Load figures for the leaderboard service, on loopback only:
#   scripts/bench-board.sh BUILD_DIR
# - listings per second and p99 latency for a 100-entry board at 50 connections, beside nginx
#   serving the same bytes as a static file (target: at least nginx's rate);
# - adds per second on SQLite and on Redis;
# - listings at 10 connections while 1,000 slow connections stay open (target: p99 < 50 ms);
# - the service's peak memory through a 50 MB flood of header lines (target: < 100 MB);
# - a full board (10,000 entries) with one add in ten at 300 connections (target: no failed
#   request, p99 < 50 ms);
# - the attack run with the public site's codes: wipe, hijack and flood from 50 addresses
#   (bench/board/attack.py; targets: nothing of others changed or removed, no flooded entry in
#   the top 100, at most 1 % of the listing);
# - 5,000 slow TLS handshakes (bench/board/tls_handshakes.py; target: under 150 MB, and its own
#   memory back within 10 % 30 s after they close);
# - a new key's registration in a phone's browser, its proof of work included
#   (bench/board/page_proof.py; target: p95 under a second at 4x CPU throttling).
# Adds go through registered install keys (bench/board/register_keys.py), as the game's do.
# Needs wrk and nginx (scripts/packages-bench/), redis-server, chromium and python3. About 5
# minutes. BENCH_SECONDS changes the length of the runs (10), ATTACK_SECONDS the attack's (90).
set -euo pipefail
build=${1:?usage: scripts/bench-board.sh BUILD_DIR}
here=$(cd "$(dirname "$0")/.." && pwd)
bin="$build/bin/ovrelund-board"
secs=${BENCH_SECONDS:-10}
[ -x "$bin" ] || { echo "No $bin: build first" >&2; exit 1; }
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
for tool in wrk redis-server curl openssl; do
  command -v "$tool" >/dev/null || { echo "bench-board: $tool is missing (make deps)" >&2; exit 1; }
done
[ -x "$nginx_bin" ] || { echo "bench-board: nginx is missing (make deps)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ovrelund-bench-board.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() {
  for _ in $(seq 1 500); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.02
  done
  echo "bench-board: nothing listens on $1" >&2
  exit 1
}

export OVRELUND_BOARD_PUBLIC_CODE=$(openssl rand -hex 16)
export OVRELUND_BOARD_PRIVATE_CODE=$(openssl rand -hex 16)

# The load generator and the servers get separate cores, the same ones for nginx and the board,
# so neither side of the comparison steals from the other.
cores=$(nproc)
# nginx needs a strong load generator to show its rate, hence half the cores for the load.
load_cores=$(( cores / 2 > 2 ? cores / 2 : 2 ))
if [ "$cores" -ge 4 ] && command -v taskset >/dev/null; then
  on_load=(taskset -c "0-$((load_cores - 1))")
  on_servers=(taskset -c "$load_cores-$((cores - 1))")
  server_cores=$((cores - load_cores))
else
  on_load=()
  on_servers=()
  server_cores=$cores
  load_cores=4
fi

# All the load comes from one address, so neither the rate limit nor the budget of new keys.
start_board() {  # PORT DB; leaves the board's process id in board_pid
  "${on_servers[@]}" "$bin" --listen "127.0.0.1:$1" --db "$2" --rate 0 --new-keys-per-hour 0 --figures off \
    --threads "$server_cores" >/dev/null 2>"$work/board-$1.log" &
  board_pid=$!
  pids+=($board_pid)
  wait_port "$1"
}
kb_of() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# wrk's summary, reduced to: requests/s, p99 in ms, failed requests.
run_wrk() {  # CONNECTIONS SECONDS SCRIPT URL
  local out
  out=$("${on_load[@]}" wrk -t"$load_cores" -c"$1" -d"$2"s --timeout 2s --latency -s "$3" "$4")
  echo "$out" >> "$work/wrk.log"
  echo "$out" | awk '
    /Requests\/sec:/ { rps = $2 }
    /^ +99%/ { v = $2; if (v ~ /us$/) { sub(/us$/, "", v); p99 = v / 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v); p99 = v } else if (v ~ /s$/) { sub(/s$/, "", v); p99 = v * 1000 } }
    /Non-2xx or 3xx responses:/ { failed += $5 }
    /Socket errors:/ { gsub(",", ""); failed += $4 + $6 + $8 + $10 }
    END { printf "%.0f %.2f %d\n", rps, p99, failed }'
}

sqlite_port=$(free_port)
start_board "$sqlite_port" "sqlite:$work/board.db"
board="http://127.0.0.1:$sqlite_port/v1/entries"
# 100 entries of seven installs, with scores a new install may have.
python3 - "http://127.0.0.1:$sqlite_port" "$OVRELUND_BOARD_PRIVATE_CODE" "$here/bench/board" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[3])
from board_client import BoardClient
client = BoardClient(sys.argv[1], sys.argv[2])
keys = [os.urandom(32).hex() for _ in range(7)]
for key in keys:
    assert client.register(key) == 200
for i in range(1, 101):
    name = "Bench+App+%dQVQV8%012xXXXXBench+Co" % (i % 15, i // 15)
    assert client.request("POST", "/v1/entries", {"name": name, "score": i * 37 % 100}, keys[i // 15])[0] == 200
PY

mkdir -p "$work/www" "$work/tmp"
# nginx started as root serves files as an unprivileged user.
chmod 755 "$work" "$work/www"
curl -sf -H "X-Board-Code: $OVRELUND_BOARD_PUBLIC_CODE" "$board" > "$work/www/entries.json"
entries=$(grep -o '"name"' "$work/www/entries.json" | wc -l)
nginx_port=$(free_port)
sed -e "s|@DIR@|$work|g" -e "s|@PORT@|$nginx_port|g" -e "s|@WORKERS@|$server_cores|g" \
  "$here/bench/board/nginx.conf.in" > "$work/nginx.conf"
"${on_servers[@]}" "$nginx_bin" -c "$work/nginx.conf" -p "$work" &
pids+=($!)
wait_port "$nginx_port"
cmp -s "$work/www/entries.json" <(curl -sf "http://127.0.0.1:$nginx_port/v1/entries") ||
  { echo "bench-board: nginx does not serve the same bytes" >&2; exit 1; }

redis_port=$(free_port)
redis-server --bind 127.0.0.1 --port "$redis_port" --dir "$work" --save '' --appendonly yes --appendfsync everysec \
  --daemonize no --loglevel warning >/dev/null &
pids+=($!)
wait_port "$redis_port"
redis_board_port=$(free_port)
start_board "$redis_board_port" "redis://127.0.0.1:$redis_port"
# Adds go to boards of their own, so the listing runs keep their 100 entries; 667 installs own
# the 10,000 names they write.
add_port=$(free_port)
start_board "$add_port" "sqlite:$work/adds.db"
python3 "$here/bench/board/register_keys.py" "http://127.0.0.1:$add_port" "$OVRELUND_BOARD_PRIVATE_CODE" 667 "$work/keys-sqlite"
python3 "$here/bench/board/register_keys.py" "http://127.0.0.1:$redis_board_port" "$OVRELUND_BOARD_PRIVATE_CODE" 667 "$work/keys-redis"

echo "Listing of $entries entries, $(wc -c < "$work/www/entries.json") bytes; runs of ${secs}s unless noted;" \
  "load on ${load_cores} cores, servers on ${server_cores}." >&2
# Board and nginx take turns, three times; each keeps its best round, which evens out other
# work on the machine.
board_rps=0 nginx_rps=0 board_fail=0 nginx_fail=0
for round in 1 2 3; do
  read -r rps p99 fail < <(BOARD_CODE=$OVRELUND_BOARD_PUBLIC_CODE run_wrk 50 "$secs" "$here/bench/board/read.lua" "$board")
  board_fail=$((board_fail + fail))
  if [ "$rps" -gt "$board_rps" ]; then board_rps=$rps board_p99=$p99; fi
  read -r rps p99 fail < <(BOARD_CODE=$OVRELUND_BOARD_PUBLIC_CODE run_wrk 50 "$secs" "$here/bench/board/read.lua" "http://127.0.0.1:$nginx_port/v1/entries")
  nginx_fail=$((nginx_fail + fail))
  if [ "$rps" -gt "$nginx_rps" ]; then nginx_rps=$rps nginx_p99=$p99; fi
done
read -r sqlite_add_rps sqlite_add_p99 sqlite_add_fail < <(BOARD_KEYS=$work/keys-sqlite BOARD_CODE=$OVRELUND_BOARD_PRIVATE_CODE run_wrk 50 "$secs" "$here/bench/board/add.lua" "http://127.0.0.1:$add_port/v1/entries")
read -r redis_add_rps redis_add_p99 redis_add_fail < <(BOARD_KEYS=$work/keys-redis BOARD_CODE=$OVRELUND_BOARD_PRIVATE_CODE run_wrk 50 "$secs" "$here/bench/board/add.lua" "http://127.0.0.1:$redis_board_port/v1/entries")

# 1,000 slow connections, each a request head that never ends, while a normal client lists.
slow_port=$(free_port)
start_board "$slow_port" "sqlite:$work/board.db"
python3 "$here/bench/board/slow_clients.py" "$slow_port" 1000 $((secs + 6)) > "$work/slow.txt" &
slow_pid=$!
pids+=($slow_pid)
sleep 3
read -r slow_rps slow_p99 slow_fail < <(BOARD_CODE=$OVRELUND_BOARD_PUBLIC_CODE run_wrk 10 "$secs" "$here/bench/board/read.lua" "http://127.0.0.1:$slow_port/v1/entries")
wait "$slow_pid" || true
read -r slow_open slow_cut < <(cat "$work/slow.txt" 2>/dev/null || echo 0 0)

# 50 MB of header lines, 50 connections at a time, at a board of its own.
flood_port=$(free_port)
start_board "$flood_port" "sqlite:$work/flood.db"
flood_pid=$board_pid
flood_before=$(kb_of "$flood_pid" VmRSS)
flood_taken=$(python3 "$here/bench/board/header_flood.py" "$flood_port" 50 50)
flood_peak=$(kb_of "$flood_pid" VmHWM)
flood_alive=$(curl -s -o /dev/null -w '%{http_code}' -H "X-Board-Code: $OVRELUND_BOARD_PUBLIC_CODE" "http://127.0.0.1:$flood_port/v1/entries" || true)

# A full board: 10,000 entries, one add in ten, 300 connections.
full_port=$(free_port)
start_board "$full_port" "sqlite:$work/full.db"
kill "$board_pid"
wait "$board_pid" 2>/dev/null || true
# Entries from before keys: listed at once, whoever wrote them.
python3 - "$work/full.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executemany("INSERT INTO entries(name, score, reached) VALUES(?, ?, ?)",
               ((f"Full{i}QVQV1XXXXLoad", (i * 7919) % 1000000, i) for i in range(1, 10001)))
db.commit()
PY
start_board "$full_port" "sqlite:$work/full.db"
python3 "$here/bench/board/register_keys.py" "http://127.0.0.1:$full_port" "$OVRELUND_BOARD_PRIVATE_CODE" 667 "$work/keys-full"
full_bytes=$(curl -sf -H "X-Board-Code: $OVRELUND_BOARD_PUBLIC_CODE" "http://127.0.0.1:$full_port/v1/entries" | wc -c)
full_gzip=$(curl -sf -H "X-Board-Code: $OVRELUND_BOARD_PUBLIC_CODE" -H 'Accept-Encoding: gzip' "http://127.0.0.1:$full_port/v1/entries" | wc -c)
read -r full_rps full_p99 full_fail < <(BOARD_KEYS=$work/keys-full BOARD_READ_CODE=$OVRELUND_BOARD_PUBLIC_CODE BOARD_WRITE_CODE=$OVRELUND_BOARD_PRIVATE_CODE BOARD_GZIP=1 run_wrk 300 "$secs" "$here/bench/board/mixed.lua" "http://127.0.0.1:$full_port/v1/entries")
read -r plain_rps plain_p99 plain_fail < <(BOARD_KEYS=$work/keys-full BOARD_READ_CODE=$OVRELUND_BOARD_PUBLIC_CODE BOARD_WRITE_CODE=$OVRELUND_BOARD_PRIVATE_CODE BOARD_GZIP=0 run_wrk 300 "$secs" "$here/bench/board/mixed.lua" "http://127.0.0.1:$full_port/v1/entries")

# The attack run, slow TLS handshakes and the page's registration of a key: each prints its own
# figures beside its targets.
attack_ok=1 tls_ok=1 page_ok=1
python3 "$here/bench/board/attack.py" "$bin" "$work/attack" > "$work/attack.txt" || attack_ok=0
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj '/CN=localhost' \
  -addext 'subjectAltName=IP:127.0.0.1,DNS:localhost' -keyout "$work/tls.key" -out "$work/tls.pem" >/dev/null 2>&1
tls_port=$(free_port)
"${on_servers[@]}" "$bin" --listen "127.0.0.1:$tls_port" --db "sqlite:$work/tls.db" --cert "$work/tls.pem" \
  --key "$work/tls.key" --rate 0 --figures off --threads "$server_cores" >/dev/null 2>"$work/board-tls.log" &
tls_pid=$!
pids+=($tls_pid)
wait_port "$tls_port"
python3 "$here/bench/board/tls_handshakes.py" "$tls_pid" "$tls_port" 5000 > "$work/tls.txt" || tls_ok=0
# Debian's own python3 has the DevTools client (python3-websocket), as for the web bench.
/usr/bin/python3 "$here/bench/board/page_proof.py" "$build" > "$work/page.txt" || page_ok=0

ratio=$(awk -v a="$board_rps" -v b="$nginx_rps" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
printf '\n%-44s %12s %10s %8s\n' "run" "requests/s" "p99 ms" "failed"
printf '%-44s %12s %10s %8s\n' "list, board (SQLite), 50 conn" "$board_rps" "$board_p99" "$board_fail"
printf '%-44s %12s %10s %8s\n' "list, nginx static file, 50 conn" "$nginx_rps" "$nginx_p99" "$nginx_fail"
printf '%-44s %12s %10s %8s\n' "add, SQLite, 50 conn" "$sqlite_add_rps" "$sqlite_add_p99" "$sqlite_add_fail"
printf '%-44s %12s %10s %8s\n' "add, Redis, 50 conn" "$redis_add_rps" "$redis_add_p99" "$redis_add_fail"
printf '%-44s %12s %10s %8s\n' "list, 10 conn, beside 1000 slow conn" "$slow_rps" "$slow_p99" "$slow_fail"
printf '%-44s %12s %10s %8s\n' "full board, 10% adds, gzip, 300 conn" "$full_rps" "$full_p99" "$full_fail"
printf '%-44s %12s %10s %8s\n' "full board, 10% adds, plain, 300 conn" "$plain_rps" "$plain_p99" "$plain_fail"
echo
echo "slow connections open at once (fewest): $slow_open of 1000; cut at their deadline and opened again: $slow_cut"
echo "header flood: ${flood_taken} MB sent; board memory ${flood_before} KB before, peak ${flood_peak} KB; listing afterwards: $flood_alive"
echo "full board listing: $full_bytes bytes, $full_gzip bytes gzipped"
cat "$work/attack.txt" "$work/tls.txt" "$work/page.txt"
verdict=0
check() {  # TEXT OK
  if [ "$2" = 1 ]; then echo "$1: met"; else echo "$1: NOT met"; verdict=1; fi
}
check "board/nginx listing rate: $ratio (target >= 1.0)" "$(awk -v r="$ratio" 'BEGIN { print (r >= 1.0) }')"
check "p99 beside 1000 slow connections: $slow_p99 ms (target < 50)" "$(awk -v p="$slow_p99" -v f="$slow_fail" -v o="$slow_open" 'BEGIN { print (p < 50 && f == 0 && o >= 990) }')"
check "peak memory through the header flood: $((flood_peak / 1024)) MB (target < 100)" "$(awk -v k="$flood_peak" -v a="$flood_alive" 'BEGIN { print (k < 100 * 1024 && a == 200) }')"
check "full board at 300 connections: p99 $full_p99 ms, $full_fail failed (target < 50 ms, none)" "$(awk -v p="$full_p99" -v f="$full_fail" 'BEGIN { print (p < 50 && f == 0) }')"
check "attack run: nothing of others changed or removed, no flooded entry in the top 100, at most 1 %" "$attack_ok"
check "5,000 slow TLS handshakes: under 150 MB, own memory back within 10 % after 30 s" "$tls_ok"
check "a new key's registration in a phone's browser: p95 under a second" "$page_ok"
total_fail=$((board_fail + nginx_fail + sqlite_add_fail + redis_add_fail + slow_fail + full_fail + plain_fail))
if [ "$total_fail" -eq 0 ]; then
  echo "failed requests: none"
else
  echo "failed requests: $total_fail"
  verdict=1
fi
exit $verdict
