-- wrk script: a busy full board. Nine listings in ten, one add in ten over 10000 names, as a
-- popular game's players would load it. Listings ask for gzip, as clients on the open internet do.
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "entry_add.lua")
local read = os.getenv("BOARD_READ_CODE") or ""
local write = os.getenv("BOARD_WRITE_CODE") or ""
local gzip = os.getenv("BOARD_GZIP") == "1"
local counter = 0

request = function()
  counter = counter + 1
  if counter % 10 == 0 then
    return add_request("Full", write)
  end
  local headers = {["X-Board-Code"] = read}
  if gzip then headers["Accept-Encoding"] = "gzip" end
  return wrk.format("GET", "/v1/entries", headers)
end
