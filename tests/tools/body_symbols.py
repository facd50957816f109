#!/usr/bin/env python3
"""Lists the functions clangd sees in one source file, through the build's
compile_commands.json: every body must appear by its own name.

Usage: body_symbols.py BUILD_DIR FILE NAME...   (exit 1 when a NAME is missing)
"""
import json
import os
import subprocess
import sys


def message(proc, payload):
    body = json.dumps(payload).encode("utf-8")
    proc.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
    proc.stdin.flush()


def reply(proc, wanted_id):
    while True:
        length = 0
        while True:
            line = proc.stdout.readline()
            if not line:
                raise SystemExit("clangd ended before answering")
            if line in (b"\r\n", b"\n"):
                break
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        answer = json.loads(proc.stdout.read(length))
        if answer.get("id") == wanted_id:
            return answer


def names(symbols):
    for s in symbols:
        yield s["name"]
        yield from names(s.get("children", []))


def main():
    build, path, *wanted = sys.argv[1:]
    path = os.path.abspath(path)
    proc = subprocess.Popen(["clangd", "--compile-commands-dir=" + build, "--background-index=false"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        uri = "file://" + path
        message(proc, {"jsonrpc": "2.0", "id": 1, "method": "initialize",
                       "params": {"processId": None, "rootUri": None, "capabilities": {
                           "textDocument": {"documentSymbol": {"hierarchicalDocumentSymbolSupport": True}}}}})
        reply(proc, 1)
        message(proc, {"jsonrpc": "2.0", "method": "initialized", "params": {}})
        with open(path, encoding="utf-8") as f:
            text = f.read()
        message(proc, {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
            "textDocument": {"uri": uri, "languageId": "cpp", "version": 1, "text": text}}})
        message(proc, {"jsonrpc": "2.0", "id": 2, "method": "textDocument/documentSymbol",
                       "params": {"textDocument": {"uri": uri}}})
        found = set(names(reply(proc, 2).get("result") or []))
    finally:
        proc.kill()
        proc.wait()
    missing = [n for n in wanted if n not in found]
    for n in missing:
        print("not among the file's symbols:", n)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
