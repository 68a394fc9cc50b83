/* The article picker of the entry row where the quantity follows from width and length: the code
   lands in kit_bc1, and the focus goes to the first auxiliary quantity before the row is posted. */
function on_article(link) { qvWindow(link); return false; }
function sel_article(code) {
  var opener = window.opener || window;
  var page = opener.document;
  var x = page.getElementById('kit_bc1');
  if (x) x.value = String(code);
  var w = page.getElementById('dit_auxq1');
  if (window.opener) window.close();
  if (w) w.focus(); else if (x && x.form) x.form.submit();
  return false;
}
