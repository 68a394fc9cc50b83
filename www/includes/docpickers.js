/* The page scripts of the document pickers (related documents, pending order lines, the line text)
   and of the lists with check boxes. A picker hands the chosen rows to the page that opened it
   (window.opener) and posts that page:
     sel_docs_list / sel_orders_list      record numbers separated by blanks; a complete new line is
                                          "# <type> <item> <qty> <up> <dsc1> <dsc2> <dsc3> <tax> <tax2>"
     sel_docs_amounts / sel_orders_amounts  the amounts of the chosen documents, in the same order
   with the opener's dit_type set to 'D' (documents) or '*' (lines of other documents). */

function qvById(id) { return document.getElementById(id); }

/* Fills the opener's fields, posts its form and closes the picker. */
function qvPostOpener(fields) {
  var opener = window.opener;
  if (!opener || opener.closed) return false;
  var page = opener.document, form = null;
  for (var name in fields) {
    var field = page.getElementById(name) || page.getElementsByName(name)[0];
    if (!field) continue;
    field.value = fields[name];
    form = form || field.form;
  }
  window.close();
  if (form) form.submit();
  return false;
}

/* Ticks every check box whose attribute `attr` is `value` (the recommended report series). */
function clrchks(attr, value) {
  var inputs = document.getElementsByTagName('input');
  for (var i = 0; i < inputs.length; i++)
    if (inputs[i].type == 'checkbox' && inputs[i].getAttribute(attr) == value) inputs[i].checked = true;
  return false;
}

/* A click on a row's cell turns its check box over; a click on the box itself is the box's own. */
function qvTurnBox(id, fromCell) {
  var box = qvById(id);
  if (box && fromCell) box.checked = !box.checked;
  return false;
}
function oc_selorders(id, fromCell) { return qvTurnBox(id, fromCell); }
function oc_selmult(id, fromCell) { return qvTurnBox(id, fromCell); }

/* The pending order lines: the ticked rows (every row with '1') into the opener's sel_orders_list. */
function sel_orders(all) {
  var max = parseInt((qvById('item_rowmax') || {}).value, 10), tokens = [];
  for (var i = 0; i <= max; i++) {
    var row = 'item_' + i, box = qvById(row + '_sel'), line = document.getElementsByName(row)[0];
    if (!box || !line || (all != '1' && !box.checked)) continue;
    if (line.value != '#') { tokens.push(line.value); continue; }
    tokens.push('#');
    var parts = ['_type', '_itm', '_qty', '_up', '_dsc1', '_dsc2', '_dsc3', '_tax', '_tax2'];
    for (var p = 0; p < parts.length; p++) {
      var field = document.getElementsByName(row + parts[p])[0];
      tokens.push(field && field.value !== '' ? field.value : '0');
    }
  }
  if (!tokens.length) return false;
  return qvPostOpener({'dit_type': '*', 'sel_orders_list': tokens.join(' '), 'sel_orders_amounts': ''});
}

/* The related documents: the ticked rows (every row with '1') with their amounts. */
function sel_docs(all) {
  var max = parseInt((qvById('dhd_rowmax') || {}).value, 10), list = [], amounts = [];
  for (var i = 0; i < max; i++) {
    var box = qvById('docsrch_' + i), doc = document.getElementsByName('doc_' + i)[0];
    if (!box || !doc || (all != '1' && !box.checked)) continue;
    var balance = document.getElementsByName('doc_' + i + '_bal')[0];
    list.push(doc.value);
    amounts.push(balance ? balance.value.replace(/\s/g, '') : '0');
  }
  if (!list.length) return false;
  var fields = {'dit_type': 'D', 'sel_docs_list': list.join(' '), 'sel_docs_amounts': amounts.join(' ')};
  var vat = qvById('ckdvat1');
  if (vat) fields['ckdvat1'] = vat.checked ? '1' : '0';
  return qvPostOpener(fields);
}

/* Ticks every row of the related documents. */
function sel_selall() {
  var max = parseInt((qvById('dhd_rowmax') || {}).value, 10);
  for (var i = 0; i < max; i++) {
    var box = qvById('docsrch_' + i);
    if (box) box.checked = true;
  }
  return false;
}

/* One document picked (or copied): it goes to the opener as the whole document. */
function sel_doc(rfi) { return qvPostOpener({'dit_type': 'D', 'sel_docs_list': String(rfi)}); }
function copy_doc(rfi) { return sel_doc(rfi); }

/* The line text: into the opener's dit_text, which its post turns into a text line. */
function sel_text() {
  var text = qvById('dit_text');
  if (!text || text.value === '') return false;
  return qvPostOpener({'dit_text': text.value});
}
