#!/usr/bin/python3
"""A local http server for the picture tests.

Serves the files of a folder on 127.0.0.1; the port (picked by the system) is printed on the first
line of the standard output. Besides the files:

  /estado/<n>       answers with status n and a short page
  /pagina           a page (text/html) with status 200
  /a-archivo        redirects to file:///etc/passwd (the client must refuse to follow)
  /a/<name>         redirects to /<name>
  /grande           30 MiB without a Content-Length (the client must stop at its cap)
  /grande-anunciada 30 MiB with its Content-Length
  /eco              the request's Accept and User-Agent headers, one a line
  /lenta/<name>     the file in small pieces over about a second
  /goteo/<name>     the file a byte every fifth of a second (its length announced)
  /tarde/<path>     waits a second, then redirects to /<path>
  /goteo-cabeceras  the status line and headers a byte every fifth of a second
  /cabecera-infinita  a header line that never ends
  /cabeceras-sin-fin  header lines without end
  /cerrar           closes the connection without answering

The server ends when its standard input closes (the test that started it ended).
"""
import argparse
import http.server
import os
import sys
import threading
import time

MIB = 1024 * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--carpeta", required=True, help="the folder to serve")
    args = parser.parse_args()

    class Manejador(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def responder(self, estado, cuerpo, tipo="text/plain", largo=True):
            self.send_response(estado)
            self.send_header("Content-Type", tipo)
            if largo:
                self.send_header("Content-Length", str(len(cuerpo)))
            self.end_headers()
            self.wfile.write(cuerpo)

        def redirigir(self, destino):
            self.send_response(302)
            self.send_header("Location", destino)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def grande(self, anunciada):
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            if anunciada:
                self.send_header("Content-Length", str(30 * MIB))
            self.end_headers()
            bloque = b"\0" * MIB
            for _ in range(30):
                self.wfile.write(bloque)

        def archivo(self, nombre):
            ruta = os.path.join(args.carpeta, os.path.basename(nombre))
            if not os.path.isfile(ruta):
                return None
            with open(ruta, "rb") as f:
                return f.read()

        def do_GET(self):
            p = self.path
            if p.startswith("/estado/"):
                self.responder(int(p[len("/estado/"):]), b"<html>no</html>", "text/html")
            elif p == "/pagina":
                self.responder(200, b"<html><body>Una pagina</body></html>", "text/html")
            elif p == "/a-archivo":
                self.redirigir("file:///etc/passwd")
            elif p.startswith("/a/"):
                self.redirigir("/" + p[len("/a/"):])
            elif p == "/grande":
                self.grande(False)
            elif p == "/grande-anunciada":
                self.grande(True)
            elif p == "/eco":
                texto = "%s\n%s\n" % (self.headers.get("Accept", ""),
                                      self.headers.get("User-Agent", ""))
                self.responder(200, texto.encode("utf-8"))
            elif p.startswith("/goteo/"):
                datos = self.archivo(p[len("/goteo/"):])
                if datos is None:
                    self.responder(404, b"")
                    return
                self.send_response(200)
                self.send_header("Content-Length", str(len(datos)))
                self.end_headers()
                self.wfile.flush()
                for b in datos:
                    self.wfile.write(bytes([b]))
                    self.wfile.flush()
                    time.sleep(0.2)
            elif p.startswith("/tarde/"):
                time.sleep(1.0)
                self.redirigir("/" + p[len("/tarde/"):])
            elif p == "/goteo-cabeceras":
                cabeza = (b"HTTP/1.0 200 OK\r\nContent-Type: image/png\r\nX-Relleno: " +
                          b"." * 200 + b"\r\nContent-Length: 0\r\n\r\n")
                for b in cabeza:
                    self.wfile.write(bytes([b]))
                    self.wfile.flush()
                    time.sleep(0.2)
            elif p == "/cabecera-infinita":
                self.wfile.write(b"HTTP/1.0 200 OK\r\nX-Sin-Fin: ")
                for _ in range(1024):
                    self.wfile.write(b"x" * 65536)
            elif p == "/cabeceras-sin-fin":
                self.wfile.write(b"HTTP/1.0 200 OK\r\n")
                linea = b"X-Otra: " + b"y" * 90 + b"\r\n"
                for _ in range(1024 * 1024):
                    self.wfile.write(linea)
            elif p == "/cerrar":
                self.close_connection = True
            elif p.startswith("/lenta/"):
                datos = self.archivo(p[len("/lenta/"):])
                if datos is None:
                    self.responder(404, b"")
                    return
                self.send_response(200)
                self.send_header("Content-Length", str(len(datos)))
                self.end_headers()
                trozos = 20
                paso = max(1, len(datos) // trozos + 1)
                for i in range(0, len(datos), paso):
                    self.wfile.write(datos[i:i + paso])
                    self.wfile.flush()
                    time.sleep(1.0 / trozos)
            else:
                datos = self.archivo(p.split("?")[0].lstrip("/"))
                if datos is None:
                    self.responder(404, b"no existe")
                else:
                    self.responder(200, datos, "application/octet-stream")

        def log_message(self, formato, *valores):
            pass

    class Servidor(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            pass  # a client that hangs up early (a refused or capped download) is expected

    servidor = Servidor(("127.0.0.1", 0), Manejador)

    def vigilar_entrada():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=vigilar_entrada, daemon=True).start()
    print(servidor.server_address[1], flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    main()
