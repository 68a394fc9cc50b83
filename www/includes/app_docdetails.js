/* The document record screen: the key handlers of the entry row (okp_row_<mode>), the description
   handler, the notes' predefined comments (AddCmt, omo, omout) and the pop-up buttons of the entry
   row. */

/* Enter in the code box posts the page, which looks the typed code up and puts the focus where the
   line goes on; in another field of the entry row it moves to the row's next field, and on its last
   one it saves the row. The row's fields are those carrying one of these handlers. */
function okp_row_(field, event) {
  var key = event.keyCode || event.which;
  if (key != 13) return true;
  var form = field.form;
  if (field.name == 'kit_bc1') {
    if (field.value) form.submit();
    return false;
  }
  var row = [], i;
  for (i = 0; i < form.elements.length; i++) {
    var e = form.elements[i];
    if (/okp_row_/.test(e.getAttribute('onkeypress') || '') && e.type != 'hidden' && !e.disabled && !e.readOnly)
      row.push(e);
  }
  var at = row.indexOf(field);
  if (at >= 0 && at + 1 < row.length) { row[at + 1].focus(); return false; }
  var cr = document.getElementById('CR');
  if (cr) cr.value = '1';
  /* The line is saved as its button saves it, without the checks of the document's own forms. */
  qvAddHidden(form, 'aSave_Row', '1');
  form.submit();
  return false;
}
function okp_row_1(f, e) { return okp_row_(f, e); }
function okp_row_2(f, e) { return okp_row_(f, e); }
function okp_row_4(f, e) { return okp_row_(f, e); }
function okp_row_6(f, e) { return okp_row_(f, e); }
function okp_row_7(f, e) { return okp_row_(f, e); }
function okp_row_8(f, e) { return okp_row_(f, e); }

/* The description of the entry row grows with its text. */
function SetDescrHandler() {
  var d = document.getElementById('dit_descr');
  if (!d) return;
  d.onfocus = function () { d.select(); };
}

/* A predefined comment clicked is appended to the notes. */
function AddCmt(p) {
  var notes = document.getElementById('dhd_obs');
  if (!notes) return;
  var text = p.textContent || p.innerText || '';
  notes.value = notes.value ? notes.value + '\n' + text : text;
}
function omo(p) { p.style.textDecoration = 'underline'; }
function omout(p) { p.style.textDecoration = 'none'; }

/* The pop-ups of the entry row's buttons: each opens a picker page with the link it was given. */
function doc_popup(link) { qvWindow(link); return false; }
function on_text(link) { return doc_popup(link); }
function on_service(link) { return doc_popup(link); }
function on_finishing(link) { return doc_popup(link); }
function onNoOrders(text) { qvAlert(text); return false; }

/* A date of the header changed: the page is posted again so that the document follows it. */
function submit_form(field, event) { if (field.form) field.form.submit(); return true; }
