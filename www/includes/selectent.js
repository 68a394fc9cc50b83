/* The customer or supplier of the document being edited: the search pop-up and the "new" box,
   which turns the search button into a save button (sSearchString, sSearchTemporaryString and
   sSaveString are set by the page in the user's language). */
function on_entity(link) { qvWindow(link); return false; }
function oc_newent(box) {
  var b = document.getElementById('aSearch');
  if (b) b.value = box.checked ? (document.getElementById('ent_tmp') ? sSearchTemporaryString : sSaveString) : sSearchString;
  var name = document.getElementById('ent_name');
  if (box.checked && name) name.focus();
  return true;
}
function sel_ent(id) {
  var opener = window.opener;
  if (!opener || opener.closed) return false;
  var x = opener.document.getElementById('ent_id');
  if (x) { x.value = String(id); if (x.form) x.form.submit(); }
  window.close();
  return false;
}
