-- wrk script: adds (upserts) over 10000 names with changing scores, as many players would.
local code = os.getenv("BOARD_CODE") or ""
local counter = 0

function init(args)
  math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16) % 1000)
end

request = function()
  counter = counter + 1
  local body = string.format('{"name":"Bench%dQVQV1XXXXLoad","score":%d}', math.random(1, 10000), math.random(0, 1000000))
  return wrk.format("POST", "/v1/entries",
    {["X-Board-Code"] = code, ["Content-Type"] = "application/json"}, body)
end
