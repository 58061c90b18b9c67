"""A small client of the board for the benchmarks: HTTP/1.1 over a socket of its own, from a
chosen source address on loopback (127.0.0.0/8 is all this machine's, so one process can stand
for many clients), with the install-key registration and its proof of work as the game does it."""
import hashlib
import http.client
import json
import socket


class SourcedConnection(http.client.HTTPConnection):
    def __init__(self, host, port, source, timeout=10):
        super().__init__(host, port, timeout=timeout, source_address=(source, 0) if source else None)


class BoardClient:
    def __init__(self, url, code, source=None):
        rest = url.split("://", 1)[1]
        self.host, port = rest.split("/", 1)[0].rsplit(":", 1)
        self.port = int(port)
        self.code = code
        self.source = source

    def request(self, method, path, body=None, key=None):
        """(status, parsed JSON or None); (0, None) when the exchange failed."""
        headers = {"X-Board-Code": self.code}
        if key:
            headers["X-Board-Key"] = key
        data = None
        if body is not None:
            data = json.dumps(body).encode()
            headers["Content-Type"] = "application/json"
        conn = SourcedConnection(self.host, self.port, self.source)
        try:
            conn.request(method, path, body=data, headers=headers)
            res = conn.getresponse()
            text = res.read()
            try:
                return res.status, json.loads(text or b"null")
            except ValueError:
                return res.status, None
        except (OSError, http.client.HTTPException):
            return 0, None
        finally:
            conn.close()

    def register(self, key):
        status, asked = self.request("POST", "/v1/keys", {}, key)
        if status != 403 or not isinstance(asked, dict) or "challenge" not in asked:
            return status
        challenge, bits = asked["challenge"], asked["bits"]
        nonce = 0
        while int.from_bytes(hashlib.sha256(f"{challenge}:{key}:{nonce}".encode()).digest(), "big") >> (256 - bits):
            nonce += 1
        status, _ = self.request("POST", "/v1/keys", {"challenge": challenge, "nonce": str(nonce)}, key)
        return status

    def listing(self):
        status, answer = self.request("GET", "/v1/entries")
        return answer["entries"] if status == 200 and isinstance(answer, dict) else None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]
