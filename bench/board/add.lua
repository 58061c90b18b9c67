-- wrk script: adds (upserts) over 10000 names with changing scores, as many players would.
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "entry_add.lua")
local code = os.getenv("BOARD_CODE") or ""

request = function()
  return add_request("Bench", code)
end
