# Private lighttpd serving an installation tree: sourced by the project's scripts.
# web_start ROOT RUNDIR PORT   serves ROOT/www with CGI programs in ROOT/www/cgi-bin; sets WEB_PORT
#   The programs get their settings from KELM_* variables of the caller's environment (lighttpd
#   passes a CGI none of its own environment, so each one is written into the configuration).
# web_stop RUNDIR

web_write_config() {
  local root=$1 rundir=$2 port=$3 env_lines="" name
  for name in KELM_DB_HOST KELM_DB_PORT KELM_DB_USER KELM_DB_PW KELM_PATH KELM_WWW_DIR KELM_TEMP_DIR \
              KELM_MYSQLDIR KELM_UTF8 KELM_LANG KELM_CREATEOK KELM_PASSWORD_ITERATIONS; do
    [ -n "${!name+x}" ] && env_lines+="\"$name\" => \"${!name}\", "
  done
  cat >"$rundir/lighttpd.conf" <<CONF
server.modules        = ( "mod_access", "mod_setenv", "mod_cgi" )
server.bind           = "127.0.0.1"
server.port           = $port
server.document-root  = "$root/www"
server.errorlog       = "$rundir/error.log"
server.breakagelog    = "$rundir/cgi-stderr.log"
server.upload-dirs    = ( "$rundir/upload" )
server.max-request-size = 65536
server.tag            = "kelm"
server.follow-symlink = "disable"
index-file.names      = ( "index.html" )
mimetype.assign       = ( ".html" => "text/html", ".htm" => "text/html", ".css" => "text/css",
                          ".js" => "text/javascript", ".png" => "image/png", ".gif" => "image/gif",
                          ".jpg" => "image/jpeg", ".ico" => "image/x-icon", ".pdf" => "application/pdf",
                          ".txt" => "text/plain", ".xml" => "text/xml", ".json" => "application/json",
                          "" => "application/octet-stream" )
static-file.exclude-extensions = ( ".cgi" )
# settings files, hidden files and key files (the web-service client's *.pem beside the programs)
# are never served
url.access-deny       = ( "~", ".cfg", ".htquorin", ".pem" )
\$HTTP["url"] =~ "/\." { url.access-deny = ( "" ) }
setenv.add-environment = ( $env_lines "PATH" => "/usr/local/bin:/usr/bin:/bin", "LANG" => "C.UTF-8",
                           "HTMLDOC_NOCGI" => "1" )
\$HTTP["url"] =~ "^/cgi-bin/" {
    cgi.assign = ( ".cgi" => "" )
}
CONF
}

web_start() {
  local root=$1 rundir=$2 port=$3 pid i
  command -v lighttpd >/dev/null || { echo "web: lighttpd not found (run scripts/bootstrap)" >&2; return 1; }
  mkdir -p "$rundir/upload"
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "web: port $port is busy" >&2; return 1
  fi
  web_write_config "$root" "$rundir" "$port"
  if ! lighttpd -tt -f "$rundir/lighttpd.conf" >"$rundir/check.log" 2>&1; then
    echo "web: lighttpd rejected its configuration:" >&2; cat "$rundir/check.log" >&2; return 1
  fi
  lighttpd -D -f "$rundir/lighttpd.conf" >>"$rundir/stdout.log" 2>&1 &
  echo $! >"$rundir/lighttpd.bgpid"
  pid=$(cat "$rundir/lighttpd.bgpid")
  for i in $(seq 1 400); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then WEB_PORT=$port; return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "web: lighttpd did not start:" >&2; cat "$rundir/error.log" "$rundir/stdout.log" >&2 2>/dev/null; return 1
    fi
    sleep 0.05
  done
  echo "web: lighttpd not listening on $port after 20 s" >&2
  web_stop "$rundir"
  return 1
}

web_stop() {
  local rundir=$1 pid i
  pid=$(cat "$rundir/lighttpd.bgpid" 2>/dev/null) || return 0
  kill -TERM "$pid" 2>/dev/null || { rm -f "$rundir/lighttpd.bgpid"; return 0; }
  for i in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || { rm -f "$rundir/lighttpd.bgpid"; return 0; }
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$rundir/lighttpd.bgpid"
}
