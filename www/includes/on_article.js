/* The article picker of the entry row: the chosen code lands in kit_bc1 and the row is posted. */
function on_article(link) { qvWindow(link); return false; }
function sel_article(code) {
  var opener = window.opener || window;
  var x = opener.document.getElementById('kit_bc1');
  if (x) { x.value = String(code); if (x.form) x.form.submit(); }
  if (window.opener) window.close();
  return false;
}
