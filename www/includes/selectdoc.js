/* The document pickers of the record screen: a related document, the open orders of the customer
   or supplier, and the replenishment of a purchase order. The picker writes the chosen documents
   into the hidden inputs sel_docs_list / sel_orders_list and posts the opener. */
function on_document(link) { qvWindow(link); return false; }
function on_orders(link) { qvWindow(link); return false; }
function on_replenishment(link) { qvWindow(link); return false; }
function sel_docs(list, amounts, field) {
  var opener = window.opener;
  if (!opener || opener.closed) return false;
  var page = opener.document;
  var l = page.getElementById(field || 'sel_docs_list');
  var a = page.getElementById((field || 'sel_docs_list').replace('_list', '_amounts'));
  if (l) l.value = list;
  if (a) a.value = amounts;
  var form = l ? l.form : null;
  window.close();
  if (form) form.submit();
  return false;
}
