#!/usr/bin/env python3
"""Serves the built page on loopback as a host should: each file's precompressed copy (.br, else .gz)
where the browser accepts that encoding, sent with its Content-Encoding and the original's type.
  serve.py FOLDER PORT"""
import http.server
import sys
from pathlib import Path

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".json": "application/json", ".svg": "image/svg+xml",
         ".png": "image/png", ".webmanifest": "application/manifest+json"}
# Preferred first: brotli is the smaller.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        root = Path(self.directory).resolve()
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        target = (root / http.server.urllib.parse.unquote(path).lstrip("/")).resolve()
        if target.is_dir():
            target = target / "index.html"
        if root not in target.parents or not target.is_file() or target.suffix in (".br", ".gz"):
            self.send_error(404)
            return
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        body, encoding = target, None
        for name, suffix in ENCODINGS:
            copy = target.with_name(target.name + suffix)
            if name in accepted and copy.is_file():
                body, encoding = copy, name
                break
        payload = body.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(target.suffix, "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
