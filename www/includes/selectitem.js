/* The callbacks of the pop-up pickers: a picker page calls them, and they hand what was chosen back
   to the page that opened the picker (window.opener). */

/* The serial-number picker (wSN). Its rows hold the check boxes sn_0 .. sn_<sn_rowmax>, each with a
   serial number as its value.
   sel_sn(all, first, last, extra): the numbers of the ticked boxes (of every box when all is '1') go,
   in order, into the opener's empty inputs dsn_<first> .. dsn_<last>; then the picker closes.
   sel_sn(article, code): the article link of the picker's heading; the opener's inputs ksn_kit and
   kit_id take the article's record number and its code. */
function sel_sn(all, first, last) {
  var opener = window.opener;
  if (!opener || opener.closed) return false;
  var page = opener.document, x;
  if (arguments.length < 3) {
    if ((x = page.getElementById('ksn_kit'))) x.value = String(all);
    if ((x = page.getElementById('kit_id'))) x.value = String(first);
    window.close();
    return false;
  }
  var chosen = [];
  var rows = document.getElementById('sn_rowmax');
  var max = rows ? parseInt(rows.value, 10) : -1;
  for (var i = 0; i <= max; i++) {
    var box = document.getElementById('sn_' + i);
    if (box && (all == '1' || box.checked)) chosen.push(box.value);
  }
  for (var n = parseInt(first, 10); n <= parseInt(last, 10) && chosen.length; n++) {
    x = page.getElementById('dsn_' + n);
    if (x && x.value === '') x.value = chosen.shift();
  }
  window.close();
  return false;
}

/* Ticks or clears the picker's check box of that id. */
function oc_selsn(sID) {
  var x;
  if ((x = document.getElementById(sID))) x.checked = !x.checked;
}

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
