#!/usr/bin/python3
"""Local SMTP servers for the accounts' tests, all in one process.

Every kind of server listens on its own port of 127.0.0.1 (picked by the system); their
certificates name mail.example.test (one names otro.example.test) and are issued by a certificate
authority made for this run (python3-trustme), written to --ca for the client to trust. The
first line of the standard output is a JSON object: server kind -> port.

Every AUTH, MAIL, RCPT and message is appended to --eventos as one JSON object per line, with the
server kind and whether the connection was encrypted at that moment. A login is accepted only
with --clave as its password; the password itself is never written.

The servers end when the standard input closes (the test that started them ended).
"""
import argparse
import asyncio
import datetime
import json
import os
import ssl
import sys
import threading

import trustme
from aiosmtpd.smtp import SMTP, AuthResult

HOST = "mail.example.test"


def contexto_servidor(certificado, minimo=ssl.TLSVersion.TLSv1_2, maximo=None):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = minimo
    if maximo is not None:
        ctx.maximum_version = maximo
    certificado.configure_cert(ctx)
    return ctx


def contexto_autofirmado(carpeta):
    """A certificate for mail.example.test signed by its own key."""
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    clave = ec.generate_private_key(ec.SECP256R1())
    nombre = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, HOST)])
    ahora = datetime.datetime.utcnow()
    cert = (
        x509.CertificateBuilder()
        .subject_name(nombre)
        .issuer_name(nombre)
        .public_key(clave.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(ahora - datetime.timedelta(days=1))
        .not_valid_after(ahora + datetime.timedelta(days=10))
        .add_extension(x509.SubjectAlternativeName([x509.DNSName(HOST)]), critical=False)
        .sign(clave, hashes.SHA256())
    )
    ruta_cert = os.path.join(carpeta, "autofirmado.pem")
    ruta_clave = os.path.join(carpeta, "autofirmado.key")
    with open(ruta_cert, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(ruta_clave, "wb") as f:
        f.write(
            clave.private_bytes(
                serialization.Encoding.PEM,
                serialization.PrivateFormat.PKCS8,
                serialization.NoEncryption(),
            )
        )
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(ruta_cert, ruta_clave)
    return ctx


class Registro:
    def __init__(self, ruta):
        self.ruta = ruta
        self.lock = threading.Lock()

    def escribir(self, evento):
        with self.lock, open(self.ruta, "a", encoding="utf-8") as f:
            f.write(json.dumps(evento, ensure_ascii=False) + "\n")
            f.flush()


def cifrada(server):
    if server._tls_protocol is not None:
        return True
    transporte = server.transport
    return transporte is not None and transporte.get_extra_info("ssl_object") is not None


class Manejador:
    def __init__(self, tipo, registro, rcpt=None, data=None):
        self.tipo = tipo
        self.registro = registro
        self.rcpt = rcpt
        self.data = data

    def evento(self, server, nombre, **datos):
        datos.update({"servidor": self.tipo, "evento": nombre, "tls": cifrada(server)})
        self.registro.escribir(datos)

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        self.evento(server, "mail", de=address, autenticado=bool(session.authenticated))
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        self.evento(server, "rcpt", para=address)
        if self.rcpt:
            return self.rcpt
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        contenido = envelope.original_content or envelope.content
        if isinstance(contenido, bytes):
            contenido = contenido.decode("utf-8", "replace")
        self.evento(
            server,
            "data",
            de=envelope.mail_from,
            para=envelope.rcpt_tos,
            mensaje=contenido,
            autenticado=bool(session.authenticated),
        )
        if self.data:
            return self.data
        return "250 Message accepted for delivery"


class SinSTARTTLS(SMTP):
    """Offers STARTTLS and then refuses it."""

    async def smtp_STARTTLS(self, arg):
        await self.push("454 4.7.0 TLS not available due to temporary reason")


class Mudo(asyncio.Protocol):
    """Accepts the connection and never says a word."""

    def connection_made(self, transport):
        self.transport = transport


class Guion(asyncio.Protocol):
    """A plain SMTP server that answers every command at once, except the reply of one step
    ("saludo", "ehlo", "mail", "fin": the end of the message), which it

      goteo     trickles, a byte every quarter of a second, for far longer than any wait (each
                byte comes well within the wait, so a clock that every byte restarted would never
                run out);
      cierra    replaces by closing the connection;
      infinita  sends as a line that never ends;
      demora    sends whole, but only after 4 seconds (a busy server that greets late).
    """

    def __init__(self, paso, modo):
        self.paso = paso
        self.modo = modo
        self.transport = None
        self.pendiente = b""
        self.en_mensaje = False
        self.ocupado = False

    def connection_made(self, transport):
        self.transport = transport
        self.responder("saludo", b"220 mail.example.test ESMTP listo\r\n")

    def data_received(self, datos):
        self.pendiente += datos
        self.procesar()

    def procesar(self):
        # Like a real server, a command that comes while a reply trickles waits for it to end.
        while not self.ocupado and b"\n" in self.pendiente:
            linea, self.pendiente = self.pendiente.split(b"\n", 1)
            linea = linea.rstrip(b"\r")
            if self.en_mensaje:
                if linea == b".":
                    self.en_mensaje = False
                    self.responder("fin", b"250 2.0.0 Mensaje aceptado\r\n")
                continue
            verbo = linea[:4].upper()
            if verbo in (b"EHLO", b"HELO"):
                self.responder("ehlo", b"250-mail.example.test\r\n250 8BITMIME\r\n")
            elif verbo == b"MAIL":
                self.responder("mail", b"250 2.1.0 Remitente aceptado\r\n")
            elif verbo == b"RCPT":
                self.responder("rcpt", b"250 2.1.5 Destinatario aceptado\r\n")
            elif verbo == b"DATA":
                self.en_mensaje = True
                self.responder("data", b"354 Adelante\r\n")
            elif verbo == b"QUIT":
                self.transport.write(b"221 2.0.0 Adios\r\n")
                self.transport.close()
            else:
                self.transport.write(b"502 5.5.2 No\r\n")

    def responder(self, paso, texto):
        if paso != self.paso:
            self.transport.write(texto)
        elif self.modo == "cierra":
            self.transport.close()
        elif self.modo == "demora":
            self.ocupado = True
            asyncio.get_event_loop().call_later(4, self.tras_demora, texto)
        elif self.modo == "goteo":
            asyncio.ensure_future(self.gotear(texto.rstrip(b"\r\n") + b" " + b"." * 200 + b"\r\n"))
        else:
            asyncio.ensure_future(self.sin_fin(texto[:4]))

    def tras_demora(self, texto):
        if self.transport.is_closing():
            return
        self.transport.write(texto)
        self.ocupado = False
        self.procesar()

    async def gotear(self, texto):
        self.ocupado = True
        for b in texto:
            if self.transport.is_closing():
                return
            self.transport.write(bytes([b]))
            await asyncio.sleep(0.25)
        self.ocupado = False
        self.procesar()

    async def sin_fin(self, inicio):
        self.transport.write(inicio)
        enviados = 0
        while not self.transport.is_closing() and enviados < 64 * 1024 * 1024:
            self.transport.write(b"x" * 16384)
            enviados += 16384
            await asyncio.sleep(0.005)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ca", required=True)
    parser.add_argument("--eventos", required=True)
    parser.add_argument("--clave", required=True)
    args = parser.parse_args()

    carpeta = os.path.dirname(os.path.abspath(args.ca))
    ca = trustme.CA()
    ca.cert_pem.write_to_path(args.ca)
    bueno = ca.issue_cert(HOST)
    otro = ca.issue_cert("otro.example.test")
    registro = Registro(args.eventos)

    def autenticador(tipo):
        def comprobar(server, session, envelope, mechanism, auth_data):
            login = auth_data.login.decode("utf-8", "replace") if auth_data.login else ""
            clave = auth_data.password.decode("utf-8", "replace") if auth_data.password else ""
            ok = clave == args.clave
            registro.escribir(
                {
                    "servidor": tipo,
                    "evento": "auth",
                    "mecanismo": mechanism,
                    "usuario": login,
                    "clave_ok": ok,
                    "tls": cifrada(server),
                }
            )
            return AuthResult(success=ok, handled=False)

        return comprobar

    tls_starttls = contexto_servidor(bueno)
    servidores = {
        # kind: (protocol factory, ssl context of an implicit-TLS listener)
        "plano": (
            lambda: SMTP(Manejador("plano", registro), hostname=HOST, enable_SMTPUTF8=True),
            None,
        ),
        "auth": (
            lambda: SMTP(
                Manejador("auth", registro),
                hostname=HOST,
                auth_require_tls=False,
                authenticator=autenticador("auth"),
            ),
            None,
        ),
        "starttls": (
            lambda: SMTP(
                Manejador("starttls", registro),
                hostname=HOST,
                tls_context=tls_starttls,
                authenticator=autenticador("starttls"),
            ),
            None,
        ),
        "starttlsauth": (
            lambda: SMTP(
                Manejador("starttlsauth", registro),
                hostname=HOST,
                tls_context=tls_starttls,
                auth_required=True,
                authenticator=autenticador("starttlsauth"),
            ),
            None,
        ),
        "starttls454": (
            lambda: SinSTARTTLS(
                Manejador("starttls454", registro),
                hostname=HOST,
                tls_context=tls_starttls,
                auth_require_tls=False,
                authenticator=autenticador("starttls454"),
            ),
            None,
        ),
        "implicito": (
            lambda: SMTP(
                Manejador("implicito", registro),
                hostname=HOST,
                auth_require_tls=False,
                authenticator=autenticador("implicito"),
            ),
            contexto_servidor(bueno),
        ),
        "tls13": (
            lambda: SMTP(
                Manejador("tls13", registro),
                hostname=HOST,
                auth_require_tls=False,
                authenticator=autenticador("tls13"),
            ),
            contexto_servidor(bueno, minimo=ssl.TLSVersion.TLSv1_3),
        ),
        "otrohost": (
            lambda: SMTP(Manejador("otrohost", registro), hostname=HOST, auth_require_tls=False),
            contexto_servidor(otro),
        ),
        "autofirmado": (
            lambda: SMTP(
                Manejador("autofirmado", registro), hostname=HOST, auth_require_tls=False
            ),
            contexto_autofirmado(carpeta),
        ),
        "rcpt550": (
            lambda: SMTP(
                Manejador("rcpt550", registro, rcpt="550 5.1.1 Mailbox unavailable"),
                hostname=HOST,
            ),
            None,
        ),
        "data554": (
            lambda: SMTP(
                Manejador("data554", registro, data="554 5.7.1 Message refused by policy"),
                hostname=HOST,
            ),
            None,
        ),
        "mudo": (Mudo, None),
        "mudo2": (Mudo, None),
    }
    for paso, modo in (
        ("saludo", "goteo"),
        ("ehlo", "goteo"),
        ("mail", "goteo"),
        ("fin", "goteo"),
        ("ehlo", "cierra"),
        ("ehlo", "infinita"),
        ("mail", "infinita"),
        ("saludo", "demora"),
    ):
        servidores["%s-%s" % (modo, paso)] = ((lambda p=paso, m=modo: Guion(p, m)), None)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    puertos = {}
    for tipo, (fabrica, contexto) in servidores.items():
        servidor = loop.run_until_complete(
            loop.create_server(fabrica, "127.0.0.1", 0, ssl=contexto)
        )
        puertos[tipo] = servidor.sockets[0].getsockname()[1]

    def vigilar_entrada():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=vigilar_entrada, daemon=True).start()
    print(json.dumps(puertos), flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
