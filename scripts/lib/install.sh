# Lays out an installation tree: sourced by the project's scripts.
# install_tree SRCDIR BUILDDIR ROOT
#   ROOT/www/{cgi-bin,includes,html,images}, ROOT/{temp,lang,documents}, ROOT/quorin.cfg naming ROOT.
install_tree() {
  local src=$1 build=$2 root=$3 prog
  mkdir -p "$root/www/cgi-bin" "$root/temp" "$root/lang" "$root/documents"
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
  # prototype.js is Debian's libjs-prototype (installed by scripts/bootstrap), not a copy of our own.
  cp -L /usr/share/javascript/prototype/prototype.js "$root/www/includes/prototype.js" || {
    echo "install: /usr/share/javascript/prototype/prototype.js is missing (package libjs-prototype)" >&2; return 1; }
  find "$root/www" -name .gitkeep -delete
  [ -e "$src/lang" ] && cp -r "$src/lang/." "$root/lang/" 2>/dev/null || true
  echo "$root" >"$root/quorin.cfg"
  chmod 700 "$root/temp"
}
