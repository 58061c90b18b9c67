-- Loaded by the wrk scripts that add entries: each thread's own random numbers, and one add
-- (upsert) of one of 10000 names with a random score (0 to BOARD_TOP_SCORE, 100 unless set: what a
-- new install may have at once), by the install that owns it. The installs'
-- keys come from the file BOARD_KEYS (one a line, registered by bench/board/register_keys.py);
-- install i owns the 15 names of player id i, as a phone with fifteen apps would.
local keys = {}
local keyFile = os.getenv("BOARD_KEYS")
if keyFile then
  for line in io.lines(keyFile) do keys[#keys + 1] = line end
end

function init(args)
  math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16) % 1000)
end

function add_request(prefix, code)
  local player = math.random(1, #keys)
  local body = string.format('{"name":"%s%dQVQV8%012xXXXXLoad","score":%d}', prefix, math.random(1, 15), player,
    math.random(0, tonumber(os.getenv("BOARD_TOP_SCORE") or "100")))
  return wrk.format("POST", "/v1/entries",
    {["X-Board-Code"] = code, ["X-Board-Key"] = keys[player], ["Content-Type"] = "application/json"}, body)
end
