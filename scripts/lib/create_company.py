#!/usr/bin/env python3
"""Creates an installation's company through the administration program's own creation road.

The installed programs are run as a web server runs them (one process per request, the request in
the environment, the body on standard input), and their pages are answered as a browser answers them:
the first-time wizard (company, first user), the creation's steps, the first sign-in in the main
program and the configuration wizard. So the company holds exactly what an administrator's creation
leaves, default rows included, and nothing is made here beside the programs.

usage: create_company.py ROOT
  ROOT is the installation (its programs in ROOT/www/cgi-bin). The database settings come from the
  KELM_* variables of the environment; the first user's code and password from KELM_FIRST_USER and
  KELM_FIRST_PASSWORD (never from the command line). Exits 1, saying where, when a step fails.
"""
import html
import os
import re
import subprocess
import sys
import urllib.parse
from html.parser import HTMLParser

# The development company: a Portuguese company, as the tax rules the programs implement ask.
COMPANY = [("F3", "Kelm Desenvolvimento, Lda"), ("cmp_country", "PT"), ("cmp_lang", "PT"),
           ("cmp_taxid", "599999993"), ("cmp_adr_1", "Rua Direita 1"), ("cmp_adr_2", "Lisboa"),
           ("cmp_adr_3", "1000-001"), ("cmp_phone", "210000000"),
           ("cmp_email", "geral@example.pt"), ("Xcmp_email", "geral@example.pt")]
DEFAULT_TAX = "23"


class FormReader(HTMLParser):
    """The fields the first form of a page submits before anything is clicked."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.fields, self.depth, self.done = [], 0, False
        self.select, self.select_first, self.select_chosen = None, None, None
        self.option, self.textarea = None, None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if self.done:
            return
        if tag == "form":
            self.depth += 1
            return
        if not self.depth or "disabled" in a:
            return
        name = a.get("name") or ""
        if tag == "input" and name:
            kind = (a.get("type") or "text").lower()
            if kind in ("submit", "button", "image", "reset", "file"):
                return
            if kind in ("checkbox", "radio") and "checked" not in a:
                return
            self.fields.append((name, a.get("value") if a.get("value") is not None else
                                ("on" if kind in ("checkbox", "radio") else "")))
        elif tag == "select" and name:
            self.select, self.select_first, self.select_chosen = name, None, None
        elif tag == "option" and self.select:
            self.option = [a.get("value"), "", "selected" in a]
        elif tag == "textarea" and name:
            self.textarea = [name, ""]

    def handle_data(self, data):
        if self.option is not None:
            self.option[1] += data
        if self.textarea is not None:
            self.textarea[1] += data

    def handle_endtag(self, tag):
        if tag == "option" and self.option is not None:
            self._close_option()
        elif tag == "select" and self.select:
            if self.option is not None:
                self._close_option()
            value = self.select_chosen if self.select_chosen is not None else self.select_first
            if value is not None:
                self.fields.append((self.select, value))
            self.select = None
        elif tag == "textarea" and self.textarea is not None:
            self.fields.append((self.textarea[0], self.textarea[1].lstrip("\n")))
            self.textarea = None
        elif tag == "form" and self.depth:
            self.depth -= 1
            self.done = self.depth == 0

    def _close_option(self):
        value = self.option[0] if self.option[0] is not None else self.option[1].strip()
        if self.select_first is None:
            self.select_first = value
        if self.option[2] and self.select_chosen is None:
            self.select_chosen = value
        self.option = None


class Browser:
    """One browser's session with one program: its session number, key cookie and action number."""

    def __init__(self, root, program, extra_env):
        self.root, self.program, self.extra_env = root, program, extra_env
        self.sid, self.action, self.cookie = "", "", ""

    def get(self, query):
        parts = [query] if query else []
        parts += ["sid=" + self.sid] if self.sid else []
        parts += ["aCx=" + self.action] if self.action else []
        return self._run("GET", "&".join(parts), "")

    def post(self, fields):
        base = [("bFmDat", "1618")] + ([("sid", self.sid)] if self.sid else []) + \
               ([("aCx", self.action)] if self.action else [])
        return self._run("POST", "", urllib.parse.urlencode(base + fields))

    def submit(self, page, changed):
        """The page's first form as a browser submits it, with `changed` typed in or clicked."""
        reader = FormReader()
        reader.feed(page)
        fields = list(reader.fields)
        for name, value in changed:
            for i, (field, _) in enumerate(fields):
                if field == name:
                    fields[i] = (name, value)
                    break
            else:
                fields.append((name, value))
        return self._run("POST", "", urllib.parse.urlencode(fields))

    def _run(self, method, query, body):
        cgi_bin = os.path.join(self.root, "www", "cgi-bin")
        env = {k: v for k, v in os.environ.items() if k.startswith(("KELM_", "ASAN_", "UBSAN_", "LSAN_"))}
        env.update({"PATH": "/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8", "HTMLDOC_NOCGI": "1",
                    "GATEWAY_INTERFACE": "CGI/1.1", "SERVER_PROTOCOL": "HTTP/1.1", "SERVER_NAME": "127.0.0.1",
                    "SERVER_PORT": "80", "REMOTE_ADDR": "127.0.0.1", "HTTP_USER_AGENT": "kelm-install",
                    "HTTP_ACCEPT_LANGUAGE": "pt-PT", "REQUEST_METHOD": method, "QUERY_STRING": query,
                    "SCRIPT_NAME": "/cgi-bin/" + self.program, "KELM_PATH": self.root})
        env.update(self.extra_env)
        if self.cookie:
            env["HTTP_COOKIE"] = self.cookie
        if method == "POST":
            env["CONTENT_TYPE"] = "application/x-www-form-urlencoded"
            env["CONTENT_LENGTH"] = str(len(body.encode()))
        run = subprocess.run([os.path.join(cgi_bin, self.program)], input=body.encode(), cwd=cgi_bin, env=env,
                             capture_output=True)
        out = run.stdout.decode("latin-1")
        head, _, page = out.partition("\r\n\r\n")
        if run.returncode != 0:
            fail(f"{self.program} ended with status {run.returncode}", page, run.stderr.decode("latin-1"))
        for line in head.split("\r\n"):
            found = re.match(r"(?i)set-cookie:\s*(QuorinSKey=[^;]*)", line)
            if found:
                self.cookie = found.group(1)
        for name in ("sid", "aCx"):
            found = re.search(r'<input type="hidden" id="%s" name="%s" value="([^"]*)"' % (name, name), page)
            if found and found.group(1) not in ("", "0"):
                if name == "sid":
                    self.sid = found.group(1)
                else:
                    self.action = found.group(1)
        return page


def redirect(page):
    """(program, query) of the page's redirect without the session fields; (None, None) when none."""
    found = re.search(r'window\.location\.href=\\?"([^"\\]*)', page)
    if not found:
        return None, None
    target = html.unescape(found.group(1))
    path, _, query = target.partition("?")
    kept = [f for f in query.split("&") if f and not f.startswith(("sid=", "aCx=", "xs0=", "user_lang="))]
    return path.rsplit("/", 1)[-1], "&".join(kept)


def messages(page):
    """The page's reported errors and messages, as text."""
    parts = re.findall(r"tb\('([^']*)", page) + re.findall(r'class="errbox"[^>]*>(.*?)</', page, re.S)
    text = " | ".join(re.sub(r"<[^>]+>", " ", p).strip() for p in parts if p.strip())
    return text or re.sub(r"\s+", " ", re.sub(r"<[^>]+>", " ", page))[:600]


def fail(step, page, err=""):
    sys.stderr.write(f"create_company: {step}: {messages(page)}\n")
    if err.strip():
        sys.stderr.write(err[-2000:] + "\n")
    sys.exit(1)


def expect(page, marker, step):
    if f'id="{marker}"' not in page:
        fail(step, page)
    return page


def follow(browser, page, wanted, step):
    program, query = redirect(page)
    if program != wanted:
        fail(f"{step} (no way on to {wanted})", page)
    return browser.get(query)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    root = sys.argv[1]
    user, password = os.environ.get("KELM_FIRST_USER", ""), os.environ.get("KELM_FIRST_PASSWORD", "")
    if not user or not password:
        sys.stderr.write("create_company: KELM_FIRST_USER and KELM_FIRST_PASSWORD must be set\n")
        return 2
    # Creation is allowed to these requests only, never by the installation's settings.
    admin = Browser(root, "kelm-admin.cgi", {"KELM_CREATEOK": "1"})
    page = admin.get("dbinit=1")
    program, query = redirect(page)
    if query and "initres=1" in query:   # the language file is loaded first
        page = admin.get(query)
    expect(page, "setup-company", "first-time wizard")
    page = expect(admin.submit(page, COMPANY + [("aNext", "Next")]), "setup-user", "company page")
    page = admin.submit(page, [("usr_code", user), ("usr_name", user), ("usr_email", "geral@example.pt"),
                               ("usr_pw", password), ("Xusr_pw", password), ("aFinish", "Continue")])
    for step in ("dbstep=1", "dbstep=4"):
        program, query = redirect(page)
        if program != "kelm-admin.cgi" or not query.startswith(step):
            fail(f"creation before {step}", page)
        page = admin.get(query)
    program, query = redirect(page)
    if program != "kelm-app.cgi":
        fail("creation's last step", page)

    app = Browser(root, "kelm-app.cgi", {})
    app.get("")
    page = app.post([("lUser", user), ("lPassword", password), ("aLogin", "Login")])
    program, query = redirect(page)
    if program != "kelm-admin.cgi":
        fail("first sign-in (no configuration wizard)", page)
    config = Browser(root, "kelm-admin.cgi", {})
    config.sid, config.cookie = app.sid, app.cookie
    page = expect(config.get(query), "setup-config", "configuration wizard")
    page = expect(config.submit(page, [("default_tax", DEFAULT_TAX), ("aNext", "Next")]), "setup-print",
                  "configuration wizard, company page")
    page = config.submit(page, [("aFinish", "Finish")])
    program, query = redirect(page)
    if program != "kelm-app.cgi":
        fail("configuration wizard's end", page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
