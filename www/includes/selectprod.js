/* The product of a production document: the search pop-up and its answer. */
function on_product(link) { qvWindow(link); return false; }
function sel_prod(code) {
  var opener = window.opener;
  if (!opener || opener.closed) return false;
  var x = opener.document.getElementById('kit_id');
  if (x) { x.value = String(code); if (x.form) x.form.submit(); }
  window.close();
  return false;
}
