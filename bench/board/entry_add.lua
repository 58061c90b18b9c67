-- Loaded by the wrk scripts that add entries: each thread's own random numbers, and one add
-- (upsert) of one of 10000 names with a random score.
function init(args)
  math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16) % 1000)
end

function add_request(prefix, code)
  local body = string.format('{"name":"%s%dQVQV1XXXXLoad","score":%d}', prefix, math.random(1, 10000), math.random(0, 1000000))
  return wrk.format("POST", "/v1/entries",
    {["X-Board-Code"] = code, ["Content-Type"] = "application/json"}, body)
end
