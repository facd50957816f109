"""Throwaway certificate authority and server certificate for the emulator.

Python's standard library cannot create certificates, so this shells out to
the `openssl` command-line tool.  Every emulator start makes a new authority
in its own folder; nothing is ever reused between test runs.

The client trusts the authority through SSL_CERT_FILE (Go's crypto/x509
reads that variable on Linux and then uses only that file as its root
store), and checks the server certificate against the address it dials,
so the certificate names IP:127.0.0.1 in its subjectAltName.
"""

import os
import shutil
import subprocess
from dataclasses import dataclass


class CertificateError(RuntimeError):
    pass


@dataclass(frozen=True)
class CertificateFiles:
    ca_cert: str      # PEM of the authority: what the client trusts
    server_cert: str  # PEM of the server certificate, signed by the authority
    server_key: str   # its private key


def openssl_available():
    return shutil.which("openssl") is not None


def _openssl(folder, *args):
    result = subprocess.run(
        ["openssl", *args], cwd=folder, stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise CertificateError(
            "openssl %s failed (%d):\n%s" % (
                args[0], result.returncode,
                result.stderr.decode("utf-8", "replace")))


def make_certificates(folder, address="127.0.0.1"):
    """Create a CA and a server certificate for `address` inside `folder`."""
    os.makedirs(folder, exist_ok=True)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
          "-nodes"]
    _openssl(folder, "req", "-x509", *ec,
             "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
             "-subj", "/CN=Emulated GitHub throwaway CA",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    _openssl(folder, "req", *ec,
             "-keyout", "server.key", "-out", "server.csr",
             "-subj", "/CN=%s" % address)
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\n"
                "subjectAltName=IP:%s\n" % address)
    _openssl(folder, "x509", "-req", "-in", "server.csr",
             "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
             "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
    return CertificateFiles(
        ca_cert=os.path.join(folder, "ca.pem"),
        server_cert=os.path.join(folder, "server.pem"),
        server_key=os.path.join(folder, "server.key"))
