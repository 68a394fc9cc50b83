#!/usr/bin/env bash
# Serves a throw-away installation tree through the same lighttpd configuration as scripts/run and
# expects a page from each program, kelm-app reporting a working database connection.
set -euo pipefail
SRC=$1 BUILD=$2
. "$SRC/scripts/lib/web.sh"
. "$SRC/scripts/lib/install.sh"

WORK=$(mktemp -d /tmp/kelm-road.XXXXXX)
trap 'web_stop "$WORK/run"; rm -rf "$WORK"' EXIT
install_tree "$SRC" "$BUILD" "$WORK/root"
echo "# settings of this installation" >"$WORK/root/www/cgi-bin/.htquorin"
# the web-service client's key file lies beside the programs
echo "-----BEGIN ENCRYPTED PRIVATE KEY-----" >"$WORK/root/www/cgi-bin/keyfile.pem"
mkdir -p "$WORK/run"
export KELM_PATH="$WORK/root"
# a sanitizer report on a program's stderr must not be lost in the server's log
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
PORT=$(for p in $(seq 18080 18979); do (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null || { echo $p; break; }; done)
web_start "$WORK/root" "$WORK/run" "$PORT"

fail=0
for prog in kelm-app kelm-menu kelm-pos kelm-admin; do
  code=$(curl -s -o "$WORK/$prog.html" -w '%{http_code}' "http://127.0.0.1:$PORT/cgi-bin/$prog.cgi")
  if [ "$code" != 200 ]; then echo "FAIL $prog.cgi answered $code"; fail=1; else echo "ok   $prog.cgi 200"; fi
done
if grep -q 'Database: connected' "$WORK/kelm-app.html"; then echo "ok   kelm-app.cgi reached the database"
else echo "FAIL kelm-app.cgi: $(cat "$WORK/kelm-app.html")"; fail=1; fi
for secret in quorin.cfg cgi-bin/.htquorin cgi-bin/keyfile.pem; do
  code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$PORT/$secret")
  if [ "$code" = 200 ]; then echo "FAIL /$secret is served"; fail=1; else echo "ok   /$secret not served ($code)"; fi
done
if [ -s "$WORK/run/cgi-stderr.log" ]; then echo "program stderr:"; cat "$WORK/run/cgi-stderr.log"; fi
exit $fail
