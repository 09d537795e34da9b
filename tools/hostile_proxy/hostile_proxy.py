#!/usr/bin/env python3
"""A TLS proxy in front of the sample back end that answers the way a broken or hostile back end
would, for trying the running client against it by hand.

Every request goes on to the upstream back end; its answer comes back changed by the first rule of
the rules file (JSON, read again for every request, so rules can be edited while the client runs)
whose "path" the request's path starts with. A rule may also require "token": true or false (the
request carries "Authorization" or not) and "once": true (it is used up by its first match).

    {"rules": [
        {"path": "/tarvo/api/v1/settings/", "set": {"data.now": 9223372036854775807}},
        {"path": "/tarvo/aggr/channel/v1/discovery", "token": false, "once": true,
         "delay": 15, "body": {"status": 403}},
        {"path": "/tarvo/aggr/v1/today", "cut": "short_length"},
        {"path": "/tarvo/topic/incident/v1/big", "gzip_bomb": 1073741824}
    ]}

What a rule does, in this order:
    "delay": seconds to hold the answer;
    "body": an answer of its own (a JSON value) in place of the upstream's;
    "set": {"dotted.path": value}: values set inside the upstream's JSON answer;
    "raw_set": {"dotted.path": "text"}: the same with the value's JSON text as given ("1.5e300");
    "cut": "short_length" (Content-Length larger than the body), "big_chunk" (a chunk announcing
        more than follows), "no_last_chunk" (chunked, closed before the last chunk);
    "gzip_bomb": a gzip body that inflates to that many zero bytes;
    "picture": [width, height]: a picture answer (an image/* content type) becomes a valid PNG of
        one colour at that size (a 7000 x 7000 one is about 200 KB), made once per size.

The upstream's own origin in a text answer is turned into the proxy's, so the pictures and pages
its answers name are fetched through the proxy too.

Usage: hostile_proxy.py LISTEN_PORT UPSTREAM_URL CERT_PEM KEY_PEM RULES_JSON
The certificate must be one the client trusts (network/extra_ca_file); the upstream's is not
checked (a loopback back end of the developer's own).
"""

import http.client
import json
import os
import ssl
import struct
import sys
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOCK = threading.Lock()
USED = set()


def load_rules(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f).get("rules", [])
    except (OSError, ValueError) as e:
        print("rules unreadable:", e, flush=True)
        return []


def pick_rule(rules, path, has_token):
    for index, rule in enumerate(rules):
        if not path.startswith(rule.get("path", "\0")):
            continue
        if "token" in rule and bool(rule["token"]) != has_token:
            continue
        key = json.dumps(rule, sort_keys=True)
        with LOCK:
            if rule.get("once") and key in USED:
                continue
            USED.add(key)
        return rule
    return None


def set_path(doc, dotted, value):
    parts = dotted.split(".")
    node = doc
    for part in parts[:-1]:
        node = node[int(part)] if isinstance(node, list) else node.setdefault(part, {})
    last = parts[-1]
    if isinstance(node, list):
        node[int(last)] = value
    else:
        node[last] = value


PICTURES = {}


def big_png(width, height):
    """A valid 8-bit RGB PNG of one grey, deflated row by row (never whole in memory)."""
    with LOCK:
        if (width, height) in PICTURES:
            return PICTURES[(width, height)]

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))

    c = zlib.compressobj(9)
    row = b"\0" + b"\x80\x90\xa0" * width
    body = bytearray()
    for _ in range(height):
        body += c.compress(row)
    body += c.flush()
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", bytes(body)) + chunk(b"IEND", b""))
    with LOCK:
        PICTURES[(width, height)] = png
    return png


def bomb(size):
    c = zlib.compressobj(9, zlib.DEFLATED, 31)
    out = bytearray()
    chunk = b"\0" * (1 << 20)
    left = size
    while left > 0:
        n = min(left, len(chunk))
        out += c.compress(chunk[:n])
        left -= n
    out += c.flush()
    return bytes(out)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    upstream = None
    rules_file = None
    own_origin = None

    def log_message(self, fmt, *args):
        pass

    def forward(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        up = urllib.parse.urlsplit(self.upstream)
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        conn = http.client.HTTPSConnection(up.hostname, up.port, context=context, timeout=60)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "accept-encoding", "connection")}
        conn.request(self.command, self.path, body=body, headers=headers)
        answer = conn.getresponse()
        data = answer.read()
        kept = [(k, v) for k, v in answer.getheaders()
                if k.lower() not in ("content-length", "transfer-encoding", "connection", "content-encoding")]
        conn.close()
        kind = answer.getheader("Content-Type", "")
        if kind.startswith(("application/json", "text/", "application/javascript")):
            data = data.replace(self.upstream.rstrip("/").encode(), self.own_origin.encode())
        return answer.status, kept, data

    def handle_any(self):
        path = urllib.parse.urlsplit(self.path).path
        has_token = "Authorization" in self.headers
        rule = pick_rule(load_rules(self.rules_file), path, has_token)
        status, headers, data = self.forward()
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        print(time.strftime("%H:%M:%S"), self.command, path, "token" if has_token else "no token",
              "flyer=" + query.get("flyer", ["-"])[0], flush=True)
        if not rule:
            self.send(status, headers, data)
            return
        print("    rule:", {k: v for k, v in rule.items() if k != "path"}, flush=True)
        if rule.get("delay"):
            time.sleep(float(rule["delay"]))
        if "body" in rule:
            data = json.dumps(rule["body"], ensure_ascii=False).encode()
            status = 200
        if rule.get("set") or rule.get("raw_set"):
            doc = json.loads(data)
            for dotted, value in (rule.get("set") or {}).items():
                set_path(doc, dotted, value)
            raw = list((rule.get("raw_set") or {}).items())
            for index, (dotted, _) in enumerate(raw):
                set_path(doc, dotted, "@@raw%d@@" % index)
            text = json.dumps(doc, ensure_ascii=False)
            for index, (_, value) in enumerate(raw):
                text = text.replace('"@@raw%d@@"' % index, value)
            data = text.encode()
        if rule.get("picture"):
            kind = dict((k.lower(), v) for k, v in headers).get("content-type", "")
            if kind.startswith("image/"):
                width, height = rule["picture"]
                headers = [(k, v) for k, v in headers if k.lower() != "content-type"]
                self.send(status, headers + [("Content-Type", "image/png")], big_png(int(width), int(height)))
                return
        if rule.get("gzip_bomb"):
            self.send(status, headers + [("Content-Encoding", "gzip")], bomb(int(rule["gzip_bomb"])))
            return
        cut = rule.get("cut")
        if cut:
            self.send_cut(status, headers, data, cut)
            return
        self.send(status, headers, data)

    def send(self, status, headers, data):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def send_cut(self, status, headers, data, how):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        if how == "short_length":
            self.send_header("Content-Length", str(len(data) + 100))
            self.end_headers()
            self.wfile.write(data)
        else:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            if how == "big_chunk":
                self.wfile.write(b"%x\r\n" % (len(data) + 4096) + data + b"\r\n0\r\n\r\n")
            else:
                self.wfile.write(b"%x\r\n" % len(data) + data + b"\r\n")
        self.wfile.flush()
        self.close_connection = True

    do_GET = handle_any
    do_POST = handle_any


def main():
    if len(sys.argv) != 6:
        print(__doc__)
        sys.exit(2)
    port, upstream, cert, key, rules = sys.argv[1:]
    Handler.upstream = upstream
    Handler.rules_file = os.path.abspath(rules)
    Handler.own_origin = "https://127.0.0.1:%d" % int(port)
    server = ThreadingHTTPServer(("127.0.0.1", int(port)), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("hostile proxy on", port, "->", upstream, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
