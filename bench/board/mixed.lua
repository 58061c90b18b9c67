-- wrk script: a busy full board. Nine listings in ten, one add in ten over 10000 names, as a
-- popular game's players would load it. Listings ask for gzip, as clients on the open internet do.
local read = os.getenv("BOARD_READ_CODE") or ""
local write = os.getenv("BOARD_WRITE_CODE") or ""
local gzip = os.getenv("BOARD_GZIP") == "1"
local counter = 0

function init(args)
  math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16) % 1000)
end

request = function()
  counter = counter + 1
  if counter % 10 == 0 then
    local body = string.format('{"name":"Full%dQVQV1XXXXLoad","score":%d}', math.random(1, 10000), math.random(0, 1000000))
    return wrk.format("POST", "/v1/entries",
      {["X-Board-Code"] = write, ["Content-Type"] = "application/json"}, body)
  end
  local headers = {["X-Board-Code"] = read}
  if gzip then headers["Accept-Encoding"] = "gzip" end
  return wrk.format("GET", "/v1/entries", headers)
end
