#!/usr/bin/python3
"""Loopback SMTP server for the mailer's tests; every port requires AUTH (LOGIN or PLAIN).

Ports: "starttls" (STARTTLS offered, required before AUTH), "smtps" (TLS from the first byte),
"plain" (no STARTTLS offered at all), and one more implicit-TLS port for each --other NAME:CERT:KEY,
which presents that certificate instead. Each port is bound to a free number first and the line
"ready starttls=N smtps=N plain=N NAME=N ..." printed once all listen, so a client may connect at
once.

Every accepted message is kept under OUTDIR as NNN.eml (as received) beside what a mail reader
makes of it, decoded by Python's own e-mail package:
  NNN.env       from=, to= (envelope, comma-separated), auth= (login or None), tls=, charset=
                (of the text part)
  NNN.headers   "Name: value" per header line, encoded words decoded; for the address headers
                also "Name-name:" and "Name-address:" per address
  NNN.body      the text part decoded (UTF-8, line ends as LF)
  NNN.att.NAME  each attachment decoded, under its file name
The server ends on SIGTERM or when its standard input closes (the test that started it ended)."""
import argparse, asyncio, email, email.policy, itertools, pathlib, signal, socket, ssl, sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

p = argparse.ArgumentParser()
p.add_argument('--cert', required=True)
p.add_argument('--key', required=True)
p.add_argument('--user', required=True)
p.add_argument('--password', required=True)
p.add_argument('--outdir', required=True)
p.add_argument('--other', action='append', default=[])
a = p.parse_args()
out = pathlib.Path(a.outdir)
out.mkdir(parents=True, exist_ok=True)
counter = itertools.count(1)


def decoded(n, raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    heads = []
    for name, value in msg.items():
        heads.append(f'{name}: {value}')
        if name.lower() in ('from', 'to', 'cc', 'bcc', 'reply-to'):
            for address in value.addresses:
                heads.append(f'{name}-name: {address.display_name}')
                heads.append(f'{name}-address: {address.addr_spec}')
    (out / f'{n:03d}.headers').write_text('\n'.join(heads) + '\n', encoding='utf-8')
    charset = ''
    for part in msg.walk():
        if part.is_multipart():
            continue
        name = part.get_filename()
        if name:
            (out / f'{n:03d}.att.{name}').write_bytes(part.get_payload(decode=True))
        elif part.get_content_type() == 'text/plain' and not charset:
            charset = part.get_content_charset() or ''
            text = part.get_payload(decode=True).decode(charset or 'ascii')
            (out / f'{n:03d}.body').write_text(text.replace('\r\n', '\n'), encoding='utf-8', newline='')
    return charset


class Handler:
    async def handle_DATA(self, server, session, envelope):
        n = next(counter)
        raw = envelope.original_content or envelope.content
        charset = decoded(n, raw)
        login = session.auth_data.login.decode() if getattr(session, 'auth_data', None) else None
        # after STARTTLS session.ssl is set; on the implicit-TLS port only the transport knows
        tls = session.ssl is not None or server.transport.get_extra_info('ssl_object') is not None
        (out / f'{n:03d}.env').write_text(f'from={envelope.mail_from}\nto={",".join(envelope.rcpt_tos)}\n'
                                          f'auth={login}\ntls={tls}\ncharset={charset}\n')
        (out / f'{n:03d}.eml').write_bytes(raw)   # last: its presence means the message is complete
        return '250 Message accepted'


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user
          and auth_data.password.decode() == a.password)
    # handled=False: aiosmtpd answers 535 itself on failure (handled=True would answer nothing)
    return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)


def listening():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(('127.0.0.1', 0))
    s.listen(16)
    return s


def context(cert, key):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    return ctx


async def main():
    ctx = context(a.cert, a.key)
    loop = asyncio.get_running_loop()
    common = dict(authenticator=authenticator, auth_required=True)   # no mail without AUTH: "530"
    kinds = {
        'starttls': (dict(tls_context=ctx, require_starttls=True, auth_require_tls=True), None),
        # aiosmtpd does not count implicit TLS as TLS: requiring it would hide AUTH
        'smtps': (dict(auth_require_tls=False), ctx),
        'plain': (dict(auth_require_tls=False), None),
    }
    for other in a.other:
        name, cert, key = other.split(':')
        kinds[name] = (dict(auth_require_tls=False), context(cert, key))
    servers, ports = [], []
    for kind, (options, implicit) in kinds.items():
        sock = listening()
        ports.append(f'{kind}={sock.getsockname()[1]}')
        servers.append(await loop.create_server(
            lambda options=options: SMTP(Handler(), hostname='localhost', **common, **options),
            sock=sock, ssl=implicit))
    done = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, done.set)
    loop.add_reader(sys.stdin.fileno(), lambda: sys.stdin.buffer.read1(4096) or done.set())
    print('ready ' + ' '.join(ports), flush=True)
    await done.wait()
    for server in servers:
        server.close()


asyncio.run(main())
