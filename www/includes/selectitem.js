/* sel_itm: the pickers of document lines (services, articles, documents) hand the chosen item back to
   the page that opened them: its line type, record number, code, description, price, unit and tax
   rates go into the opener's line-entry fields of those names (the code into the code box
   "kit_bc1"), and the picker closes. The texts arrive exactly as stored; fields the opener lacks are
   left alone. Answers false so that the link is not followed. */
function sel_itm(type, rfi, code, descr, price, unit, tax, tax2) {
  var opener = window.opener;
  if (!opener || opener.closed) return false;
  var doc = opener.document;
  var put = function (name, value) {
    var field = doc.getElementById(name) || (doc.getElementsByName(name)[0] || null);
    if (field && value != null) field.value = String(value);
  };
  put('dit_type', type);
  put('dit_itm', rfi);
  put('kit_bc1', code);
  put('dit_descr', descr);
  put('dit_up', price);
  put('dit_unit', unit);
  put('dit_tax', tax);
  put('dit_tax2', tax2);
  window.close();
  return false;
}
