#!/usr/bin/env bash
# Runs one browser test: lays out a throw-away installation tree, adds the given test programs to
# its cgi-bin, gives it a throw-away company database (optionally prepared by an SQL file), serves
# it with the same lighttpd configuration as scripts/run and runs the node script against it with
# Debian's chromium.
#
# usage: run.sh SRCDIR BUILDDIR SCRIPT.mjs [--program PATH]... [--sql FILE] [--seed PATH] [--no-database]
#                [--installed]
#   SCRIPT.mjs is a file of www/tests/e2e; it gets the base URL as its first argument.
#   Each --program is copied into cgi-bin as <its name>.cgi.
#   --seed runs that program (kelm-seed) on the database and gives the installation a first user's
#   password, KELM_DEFAULT_PW, which the script finds in its environment, and a signing key.
#   --no-database names a company database (of at most 15 characters) that is not created, for the
#   programs to create; an --sql file then runs without a default database.
#   --installed lays the installation and its company out exactly as scripts/run does
#   (install_company of scripts/lib/install.sh: settings, signing key, the company made by the
#   administration program's creation road); the first user "User"'s password reaches the script as
#   KELM_DEFAULT_PW; an --sql file then runs on that company. With --no-database: the installation's
#   settings and signing key as scripts/run writes them, but no company, for the script to create.
set -euo pipefail
SRC=$1 BUILD=$2 SCRIPT=$3
shift 3
PROGRAMS=() SQL='' SEED='' NODB='' INSTALLED=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) PROGRAMS+=("$2"); shift 2 ;;
    --sql) SQL=$2; shift 2 ;;
    --seed) SEED=$2; shift 2 ;;
    --no-database) NODB=1; shift ;;
    --installed) INSTALLED=1; shift ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
E2E=$SRC/www/tests/e2e
. "$SRC/scripts/lib/web.sh"
. "$SRC/scripts/lib/install.sh"

[ -f "$E2E/node_modules/playwright-core/package.json" ] || {
  echo "run.sh: playwright-core is not installed in $E2E (scripts/test runs npm ci there)" >&2; exit 1; }
[ -x /usr/bin/chromium ] || { echo "run.sh: /usr/bin/chromium is missing (scripts/bootstrap)" >&2; exit 1; }

WORK=$(mktemp -d /tmp/kelm-e2e.XXXXXX)
DBNAME=''
sql() { mariadb --no-defaults -h "${KELM_DB_HOST:-127.0.0.1}" -P "${KELM_DB_PORT:-3306}" -u "${KELM_DB_USER:-kelm}" \
          ${KELM_DB_PW:+-p"$KELM_DB_PW"} "$@"; }
cleanup() {
  web_stop "$WORK/run"
  [ -n "$DBNAME" ] && sql -e "DROP DATABASE IF EXISTS $DBNAME" || true
  rm -rf "$WORK"
}
trap cleanup EXIT

install_tree "$SRC" "$BUILD" "$WORK/root"
for program in "${PROGRAMS[@]}"; do
  cp -f "$program" "$WORK/root/www/cgi-bin/$(basename "$program").cgi"
done

# A port for the server, chosen before the installation names its address.
PORT=$((18000 + RANDOM % 1900))
if [ -n "$INSTALLED" ] && [ -n "$NODB" ]; then
  DBNAME=e2n$RANDOM$RANDOM
  KELM_DB_NAME=$DBNAME install_settings "$WORK/root" "$WORK/var" "http://127.0.0.1:$PORT"
  [ -z "$SQL" ] || sql <"$SQL"
elif [ -n "$INSTALLED" ]; then
  DBNAME=e2i$RANDOM$RANDOM
  KELM_DB_NAME=$DBNAME install_company "$SRC" "$WORK/root" "$WORK/var" "http://127.0.0.1:$PORT" || {
    echo "run.sh: the installation's company could not be made" >&2; exit 1; }
  [ -z "$SQL" ] || sql "$DBNAME" <"$SQL"
elif [ -n "$NODB" ]; then
  DBNAME=e2n$RANDOM$RANDOM
  [ -z "$SQL" ] || sql <"$SQL"
else
  DBNAME=e2e_$$_$RANDOM
  sql -e "CREATE DATABASE $DBNAME"
  [ -z "$SQL" ] || sql "$DBNAME" <"$SQL"
fi
# The programs read the company database's name from the settings file beside them.
[ -n "$INSTALLED" ] ||
  printf '# settings of this test installation\nKELM_DB_NAME %s\n' "$DBNAME" >"$WORK/root/www/cgi-bin/.htquorin"
if [ -n "$SEED" ]; then
  KELM_DB_NAME=$DBNAME "$SEED" >/dev/null 2>"$WORK/seed.log" || { echo "run.sh: $SEED failed:" >&2; cat "$WORK/seed.log" >&2; exit 1; }
  export KELM_DEFAULT_PW=e2e-$RANDOM-$RANDOM
  echo "KELM_DEFAULT_PW $KELM_DEFAULT_PW" >>"$WORK/root/www/cgi-bin/.htquorin"
  # Customer invoices are signed when saved final: the installation gets a throw-away signing key.
  openssl genrsa -out "$WORK/sign.pem" 1024 2>/dev/null
  echo "KELM_SIGN_KEY_FILE $WORK/sign.pem" >>"$WORK/root/www/cgi-bin/.htquorin"
fi

mkdir -p "$WORK/run"
export KELM_PATH="$WORK/root"
started=''
for attempt in 1 2 3 4 5; do
  if web_start "$WORK/root" "$WORK/run" "$PORT" 2>/dev/null; then started=1; break; fi
  PORT=$((18000 + RANDOM % 1900))
  # The installation's own address follows the port.
  [ -z "$INSTALLED" ] || KELM_DB_NAME=$DBNAME install_settings "$WORK/root" "$WORK/var" "http://127.0.0.1:$PORT"
done
[ -n "$started" ] || { echo "run.sh: lighttpd did not start" >&2; exit 1; }

status=0
(cd "$E2E" && node "$E2E/$SCRIPT" "http://127.0.0.1:$PORT") || status=$?
if [ -s "$WORK/run/cgi-stderr.log" ]; then
  echo "program stderr:"; cat "$WORK/run/cgi-stderr.log"
  if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$WORK/run/cgi-stderr.log"; then status=1; fi
fi
exit $status
