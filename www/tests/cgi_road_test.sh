#!/usr/bin/env bash
# Serves a throw-away installation tree through the same lighttpd configuration as scripts/run, with
# a company laid out as scripts/run lays it out (kelm-seed), and expects a page from each program,
# kelm-app's being its login form.
set -euo pipefail
SRC=$1 BUILD=$2
. "$SRC/scripts/lib/web.sh"
. "$SRC/scripts/lib/install.sh"

WORK=$(mktemp -d /tmp/kelm-road.XXXXXX)
DBNAME=road_$$_$RANDOM
sql() { mariadb --no-defaults -h "${KELM_DB_HOST:-127.0.0.1}" -P "${KELM_DB_PORT:-3306}" -u "${KELM_DB_USER:-kelm}" \
          ${KELM_DB_PW:+-p"$KELM_DB_PW"} "$@"; }
trap 'web_stop "$WORK/run"; sql -e "DROP DATABASE IF EXISTS $DBNAME" || true; rm -rf "$WORK"' EXIT
install_tree "$SRC" "$BUILD" "$WORK/root"
printf '# settings of this installation\nKELM_DB_NAME %s\n' "$DBNAME" >"$WORK/root/www/cgi-bin/.htquorin"
sql -e "CREATE DATABASE $DBNAME"
KELM_DB_NAME=$DBNAME "$BUILD/bin/kelm-seed" >/dev/null 2>"$WORK/seed.log" || { echo "FAIL kelm-seed:"; cat "$WORK/seed.log"; exit 1; }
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
if grep -q 'class="LoginForm"' "$WORK/kelm-app.html"; then echo "ok   kelm-app.cgi answers its login form"
else echo "FAIL kelm-app.cgi: $(cat "$WORK/kelm-app.html")"; fail=1; fi
for secret in quorin.cfg cgi-bin/.htquorin cgi-bin/keyfile.pem; do
  code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$PORT/$secret")
  if [ "$code" = 200 ]; then echo "FAIL /$secret is served"; fail=1; else echo "ok   /$secret not served ($code)"; fi
done
if [ -s "$WORK/run/cgi-stderr.log" ]; then echo "program stderr:"; cat "$WORK/run/cgi-stderr.log"; fi
exit $fail
