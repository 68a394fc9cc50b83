# Private MariaDB server: sourced by the project's scripts.
# db_start DBDIR [DATADIR]   starts a server (initialising DATADIR when empty), sets DB_PORT and DB_SOCKET
# db_stop DBDIR              stops it by its pid and waits until it has gone
# db_create_user DBDIR USER PASSWORD [grants]   creates a user that may create and drop databases;
#                                     with "grants" it may also give users rights (the tests make a
#                                     read-only user of their own)

db_free_port() {   # first port in [$1, $2] that nothing listens on
  local p
  for p in $(seq "$1" "$2"); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

db_start() {
  local dbdir=$1 datadir=${2:-$1/data} user chosen=${DB_PORT:-} attempt
  user=$(id -un)
  mkdir -p "$dbdir"
  DB_SOCKET=$dbdir/mysqld.sock
  if [ ${#DB_SOCKET} -gt 100 ]; then
    echo "db: socket path too long for MariaDB: $DB_SOCKET" >&2; return 1
  fi
  command -v mariadbd >/dev/null || [ -x /usr/sbin/mariadbd ] || {
    echo "db: mariadbd not found (package mariadb-server; run scripts/bootstrap)" >&2; return 1; }
  if [ ! -d "$datadir/mysql" ]; then
    if ! mariadb-install-db --no-defaults --datadir="$datadir" --user="$user" \
         --auth-root-authentication-method=normal --skip-test-db >"$dbdir/install.log" 2>&1; then
      echo "db: mariadb-install-db failed:" >&2; tail -20 "$dbdir/install.log" >&2; return 1
    fi
  fi
  # A port found free may be taken by another program before the server binds it: a server that
  # could not bind its port is started again on another one (a port the caller chose is kept).
  for attempt in 1 2 3 4 5 6; do
    DB_PORT=${chosen:-$(db_free_port $((33306 + RANDOM % 600)) 33999 || db_free_port 33306 33999)} || {
      echo "db: no free port in 33306-33999" >&2; return 1; }
    db_start_on_port "$dbdir" "$datadir" "$user" && return 0
    [ $? -eq 2 ] && [ -z "$chosen" ] || return 1
  done
  echo "db: no port could be bound after $attempt tries" >&2
  return 1
}

# Starts the server on DB_PORT: 0 when it answers, 2 when it could not bind the port, 1 otherwise.
db_start_on_port() {
  local dbdir=$1 datadir=$2 user=$3 pid i
  : >"$dbdir/error.log"
  # --no-defaults must come first; sql_mode is the permissive one the application was written for.
  /usr/sbin/mariadbd --no-defaults --user="$user" \
    --datadir="$datadir" --socket="$DB_SOCKET" --pid-file="$dbdir/mysqld.pid" \
    --port="$DB_PORT" --bind-address=127.0.0.1 --skip-name-resolve \
    --log-error="$dbdir/error.log" --tmpdir="$dbdir" \
    --innodb-buffer-pool-size=64M --sql-mode=NO_ENGINE_SUBSTITUTION \
    >/dev/null 2>&1 &
  echo $! >"$dbdir/mariadbd.bgpid"
  pid=$(cat "$dbdir/mariadbd.bgpid")
  for i in $(seq 1 600); do
    if mariadb-admin --no-defaults --socket="$DB_SOCKET" -uroot ping >/dev/null 2>&1; then
      echo "$DB_PORT" >"$dbdir/port"; return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      rm -f "$dbdir/mariadbd.bgpid"
      if grep -q -e 'Bind on TCP/IP port' -e 'Address already in use' "$dbdir/error.log"; then
        echo "db: port $DB_PORT was taken before the server bound it; another port" >&2
        return 2
      fi
      echo "db: mariadbd did not start (port $DB_PORT); error log:" >&2
      tail -20 "$dbdir/error.log" >&2; return 1
    fi
    sleep 0.05
  done
  echo "db: mariadbd not ready after 30 s; error log:" >&2
  tail -20 "$dbdir/error.log" >&2
  db_stop "$dbdir"
  return 1
}

db_stop() {
  local dbdir=$1 pid i
  pid=$(cat "$dbdir/mariadbd.bgpid" 2>/dev/null) || return 0
  kill -TERM "$pid" 2>/dev/null || { rm -f "$dbdir/mariadbd.bgpid"; return 0; }
  for i in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || { rm -f "$dbdir/mariadbd.bgpid"; return 0; }
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$dbdir/mariadbd.bgpid"
}

db_create_user() {
  local dbdir=$1 user=$2 password=$3 grants=''
  [ "${4:-}" = grants ] && grants=' WITH GRANT OPTION'
  mariadb --no-defaults --socket="$dbdir/mysqld.sock" -uroot -e \
    "CREATE USER IF NOT EXISTS '$user'@'%' IDENTIFIED BY '$password';
     ALTER USER '$user'@'%' IDENTIFIED BY '$password';
     GRANT ALL PRIVILEGES ON *.* TO '$user'@'%'$grants;"
}
