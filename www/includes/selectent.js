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
/* A picked row hands its record number (minus the document's for one-off data): it goes into the
   record-number field, never into the code box, whose text is looked up as a code. The code box is
   emptied so that no earlier typed text is searched again. */
function sel_ent(id) {
  var opener = window.opener;
  if (!opener || opener.closed) return false;
  var number = opener.document.getElementById('ent_rfi');
  if (number) {
    number.value = String(parseInt(id, 10) || 0);
    var code = opener.document.getElementById('ent_id');
    if (code) code.value = '';
    if (number.form) number.form.submit();
  }
  window.close();
  return false;
}
