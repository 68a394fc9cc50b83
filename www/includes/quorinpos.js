/* The point of sale's client script. */

/* The cash drawer of the begin and end of day forms: each slot's amount cell shows quantity x face
   value while the cashier types; the stored amounts are computed again when the page is saved. */
function posNumber(text) {
  var t = String(text == null ? '' : text).replace(/\s/g, '');
  var thousands = typeof chThousands == 'string' ? chThousands : ',';
  var decimals = typeof chDecimals == 'string' ? chDecimals : '.';
  t = t.split(thousands).join('').replace(decimals, '.');
  var n = parseFloat(t);
  return isNaN(n) ? 0 : n;
}

function posFormatMoney(value) {
  var decimals = typeof chDecimals == 'string' ? chDecimals : '.';
  return value.toFixed(2).replace('.', decimals);
}

function posCountDrawer() {
  for (var slot = 1; slot <= 20; slot++) {
    var qty = document.getElementById('pj_cash_qty' + slot);
    var val = document.getElementById('pj_cash_val' + slot);
    var amt = document.getElementById('pj_cash_amt' + slot);
    if (qty && val && amt) amt.value = posFormatMoney(Math.round(posNumber(qty.value)) * posNumber(val.value));
  }
}

document.addEventListener('input', function (ev) {
  var id = ev.target && ev.target.id ? ev.target.id : '';
  if (/^pj_cash_(qty|val)\d+$/.test(id)) posCountDrawer();
});

/* The customer of a sale (the customer form that replaces the item buttons). Each action is an
   asynchronous request of the sale page ("type" and "arg", with the form's fields): its answer is a
   set of hidden fragments followed by one script, which puts the fragments in place. */
var posCustomerFields = ['ent_name', 'ent_taxid', 'ent_phone', 'ent_fax', 'ent_email',
                         'adr_1', 'adr_2', 'adr_3', 'adr_4'];

function posCustomerRequest(type, arg, withFields) {
  var body = new URLSearchParams();
  body.append('type', type);
  body.append('arg', String(arg));
  if (withFields) {
    posCustomerFields.forEach(function (name) {
      var field = document.getElementById(name);
      if (field) body.append(name, field.value);
    });
  }
  fetch(window.location.pathname, { method: 'POST', body: body, credentials: 'same-origin' })
    .then(function (answer) { return answer.text(); })
    .then(function (text) {
      var holder = document.createElement('div');
      holder.style.display = 'none';
      holder.innerHTML = text;
      document.body.appendChild(holder);
      holder.querySelectorAll('script').forEach(function (code) {
        var run = document.createElement('script');
        run.text = code.text;
        document.body.appendChild(run);
      });
    });
}

/* A listed customer was picked: it becomes the sale's customer. */
function sel_ent(id) {
  posCustomerRequest('customer', parseInt(id, 10) || 0, false);
  return false;
}

/* Searches the customers matching the typed fields; nothing typed is refused with `message`. */
function SubmitSearch(message) {
  var typed = posCustomerFields.some(function (name) {
    var field = document.getElementById(name);
    return field && field.value.trim() !== '';
  });
  if (!typed) {
    alert(message);
    return false;
  }
  posCustomerRequest('ent_search', 'search', true);
  return false;
}

/* Empties the customer form. */
function ClearCustomer() {
  posCustomerFields.forEach(function (name) {
    var field = document.getElementById(name);
    if (field) field.value = '';
  });
  return false;
}

/* Back to the sale without changing its customer. */
function CancelCustomer() {
  posCustomerRequest('ent_search', 'cancel', false);
  return false;
}

/* The sale on the document form: switches between the line form (the table of the code input
   "kit_bc1") and the quick-select panel "quickselitems". */
function switch_pos_view(control) {
  var panel = document.getElementById('quickselitems');
  var code = document.getElementById('kit_bc1');
  var lineForm = code ? code.closest('table') : null;
  if (!panel) return false;
  var showPanel = panel.style.display === 'none';
  panel.style.display = showPanel ? '' : 'none';
  if (lineForm) lineForm.style.display = showPanel ? 'none' : '';
  return false;
}

/* A quick-select button: its code goes into the line form's code input, which is posted. */
function on_quicksel(code) {
  var input = document.getElementById('kit_bc1');
  if (input) {
    input.value = String(code);
    if (input.form) input.form.submit();
  }
  return false;
}

/* The article and service pickers of the quick-select panel. */
function on_article_search(link) { return on_article(link); }
function on_service_search(link) { return on_service(link); }
