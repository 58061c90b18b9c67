-- wrk script: listings with the read code in its header.
local code = os.getenv("BOARD_CODE") or ""
wrk.headers["X-Board-Code"] = code
