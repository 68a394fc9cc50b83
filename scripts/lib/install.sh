# Lays out an installation tree and its company: sourced by the project's scripts.
# install_tree SRCDIR BUILDDIR ROOT
#   ROOT/www/{cgi-bin,includes,html,images}, ROOT/{temp,lang,documents,images}, ROOT/quorin.cfg naming ROOT.
# install_settings ROOT STATEDIR BASEURL
#   writes the settings file ROOT/www/cgi-bin/.htquorin from the KELM_DB_* variables of the caller
#   (KELM_DB_NAME too when set) and what STATEDIR keeps between runs: the secret key, a development
#   signing key (1024-bit RSA, mode 0600) and the first user's password; BASEURL becomes KELM_BASE_URL;
#   the audit file's producer settings get development values.
# install_company SRCDIR ROOT STATEDIR BASEURL
#   install_settings, then, when the company database does not exist yet, the whole company made by
#   the administration program's own creation road (scripts/lib/create_company.py): a Portuguese
#   company with its default rows and its first configuration done. Its first user is "User" with
#   the password of STATEDIR/default-password (also exported as KELM_DEFAULT_PW). A database that
#   exists but lacks the business tables (laid out by an older version) is refused, never changed.
install_tree() {
  local src=$1 build=$2 root=$3 prog
  # images: the company's logos, which the administration saves there
  mkdir -p "$root/www/cgi-bin" "$root/temp" "$root/lang" "$root/documents" "$root/images"
  for prog in kelm-app kelm-menu kelm-pos kelm-admin; do
    [ -x "$build/www/cgi-bin/$prog.cgi" ] || { echo "install: $build/www/cgi-bin/$prog.cgi is not built" >&2; return 1; }
    cp -f "$build/www/cgi-bin/$prog.cgi" "$root/www/cgi-bin/$prog.cgi.new"
    mv -f "$root/www/cgi-bin/$prog.cgi.new" "$root/www/cgi-bin/$prog.cgi"
  done
  # The programs look for their shared libraries in ../../lib (outside the web directory).
  mkdir -p "$root/lib"
  cp -f "$build"/lib/*.so "$root/lib/"
  rm -rf "$root/www/includes" "$root/www/html" "$root/www/images"
  cp -r "$src/www/includes" "$src/www/html" "$src/www/images" "$root/www/"
  # The icon browsers ask every site for.
  cp -f "$src/www/favicon.ico" "$root/www/favicon.ico"
  # prototype.js is Debian's libjs-prototype (installed by scripts/bootstrap), not a copy of our own.
  cp -L /usr/share/javascript/prototype/prototype.js "$root/www/includes/prototype.js" || {
    echo "install: /usr/share/javascript/prototype/prototype.js is missing (package libjs-prototype)" >&2; return 1; }
  find "$root/www" -name .gitkeep -delete
  [ -e "$src/lang" ] && cp -r "$src/lang/." "$root/lang/" 2>/dev/null || true
  echo "$root" >"$root/quorin.cfg"
  chmod 700 "$root/temp"
}

# A secret of STATEDIR made once: NAME, BYTES of randomness as hex, readable by its owner only.
install_secret() {
  local file=$1/$2
  if [ ! -s "$file" ]; then
    (umask 077; head -c "$3" /dev/urandom | od -An -tx1 | tr -d ' \n' >"$file")
  fi
  cat "$file"
}

install_settings() {
  local root=$1 state=$2 base=$3 key
  mkdir -p "$state"
  # The tax rules ask for a 1024-bit RSA key: the signature must fit the documents' 200 characters.
  key=$state/sign-key.pem
  if [ ! -s "$key" ]; then
    (umask 077; openssl genrsa -out "$key.new" 1024 2>/dev/null && mv -f "$key.new" "$key") || {
      echo "install: openssl could not make the signing key $key" >&2; return 1; }
  fi
  chmod 600 "$key"
  # The settings file beside the programs; the web server refuses to serve it.
  (umask 077; cat >"$root/www/cgi-bin/.htquorin.new" <<SETTINGS
# Settings of this development installation: a name, blanks, then its value.
KELM_DB_HOST ${KELM_DB_HOST:-127.0.0.1}
KELM_DB_PORT ${KELM_DB_PORT:-3306}
KELM_DB_USER ${KELM_DB_USER:-}
KELM_DB_PW ${KELM_DB_PW:-}
${KELM_DB_NAME:+KELM_DB_NAME $KELM_DB_NAME}
KELM_SECRET_KEY $(install_secret "$state" secret-key 32)
KELM_SIGN_KEY_FILE $key
KELM_BASE_URL $base
KELM_SAFT_PRODUCT Kelm Development
KELM_SAFT_PRODUCER Kelm Developers
KELM_SAFT_PRODUCER_TAXID PT599999993
KELM_SAFT_CERTIFICATE 0
SETTINGS
  ) && mv -f "$root/www/cgi-bin/.htquorin.new" "$root/www/cgi-bin/.htquorin"
}

# One value of a query on the company's server (the password reaches the client in its environment).
install_sql() {
  MYSQL_PWD=${KELM_DB_PW:-} mariadb --no-defaults -N -B -h "${KELM_DB_HOST:-127.0.0.1}" -P "${KELM_DB_PORT:-3306}" \
    -u "${KELM_DB_USER:-}" -e "$1"
}

install_company() {
  local src=$1 root=$2 state=$3 base=$4 db=${KELM_DB_NAME:-rorududaze} tables
  install_settings "$root" "$state" "$base" || return 1
  export KELM_DEFAULT_PW
  KELM_DEFAULT_PW=$(install_secret "$state" default-password 9)
  tables=$(install_sql "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='$db' AND
                        table_name IN ('sys_params', 'doc_series', 'doc_pay_types', 'stk_item')") || {
    echo "install: the database server does not answer" >&2; return 1; }
  if [ "$tables" = 4 ]; then
    return 0
  fi
  if [ "$(install_sql "SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name='$db'")" != 0 ]; then
    echo "install: the company database $db lacks the business tables (an older version laid it out);" >&2
    echo "install: drop it (or set KELM_DB_NAME to another name) to have a whole company made" >&2
    return 1
  fi
  KELM_FIRST_USER=User KELM_FIRST_PASSWORD=$KELM_DEFAULT_PW python3 "$src/scripts/lib/create_company.py" "$root"
}
