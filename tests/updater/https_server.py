#!/usr/bin/python3
"""A local https server for the updater's tests.

Serves the files of a folder on 127.0.0.1 with a certificate for 127.0.0.1 and localhost, issued
by a certificate authority made for this run (python3-trustme). The authority's certificate is
written to the file given by --ca, for the client to trust. The port (picked by the system) is
printed on the first line of the standard output.

A path beginning with /a-http/ answers with a redirect to the same path, without that prefix, on
plain http (the client must refuse to follow it).

The server ends when its standard input closes (the test that started it ended).
"""
import argparse
import functools
import http.server
import os
import ssl
import sys
import threading

import trustme


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--carpeta", required=True, help="the folder to serve")
    parser.add_argument("--ca", required=True, help="where to write the CA certificate (PEM)")
    args = parser.parse_args()

    ca = trustme.CA()
    certificado = ca.issue_cert("127.0.0.1", "localhost")
    ca.cert_pem.write_to_path(args.ca)

    class Manejador(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            prefijo = "/a-http/"
            if self.path.startswith(prefijo):
                destino = "http://127.0.0.1:%d/%s" % (puerto, self.path[len(prefijo):])
                self.send_response(302)
                self.send_header("Location", destino)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            super().do_GET()

        def log_message(self, formato, *valores):
            pass

    class Servidor(http.server.ThreadingHTTPServer):
        def handle_error(self, request, client_address):
            pass  # a client that hangs up early (a refused or capped download) is expected

    servidor = Servidor(("127.0.0.1", 0), functools.partial(Manejador, directory=args.carpeta))
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.minimum_version = ssl.TLSVersion.TLSv1_2
    certificado.configure_cert(contexto)
    servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    puerto = servidor.server_address[1]

    def vigilar_entrada():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=vigilar_entrada, daemon=True).start()
    print(puerto, flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    main()
