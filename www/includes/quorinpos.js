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
  body.append('ajax', '1');
  body.append('type', type);
  body.append('arg', String(arg));
  if (withFields) {
    posCustomerFields.forEach(function (name) {
      var field = document.getElementById(name);
      if (field) body.append(name, field.value);
    });
  }
  return posSend(body);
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

/* ---- The touch-screen sale ---------------------------------------------------------------------
   Every touch, scan or key is an asynchronous request ("ajax", "type", "arg" and, for items, the
   entry fields) to the program with the page's session. The answer is a set of hidden fragments and
   one script that moves them into the page's frames; an answer that begins with "#" is a message,
   shown as text. */
function posAddress() {
  var sid = new URLSearchParams(window.location.search).get('sid');
  return window.location.pathname + (sid ? '?sid=' + encodeURIComponent(sid) : '');
}

var posBusy = null;

/* The program speaks the installation's character set, ISO-8859-1 unless it works in UTF-8: its
   answers name it in their header, and its pages are in it. A fetch answer read as text would be
   read as UTF-8 whatever it is, and a URLSearchParams body is always sent in UTF-8; so an answer is
   read in the character set it names, and a post is sent in the page's own, as a form of the page
   sends it (a character the page's set lacks as the form's "&#n;"). */
function posDecode(answer) {
  var named = /charset="?([^";\s]+)/i.exec(answer.headers.get('Content-Type') || '');
  return answer.arrayBuffer().then(function (bytes) {
    var decoder;
    try {
      decoder = new TextDecoder(named ? named[1] : document.characterSet);
    } catch (e) {
      decoder = new TextDecoder(document.characterSet);
    }
    return decoder.decode(bytes);
  });
}

/* Bytes 0x80-0x9F of a page in ISO-8859-1: browsers show them as windows-1252's characters, and a
   form of the page sends those characters back as these bytes. */
var posWindows1252 = {
  0x20AC: 0x80, 0x201A: 0x82, 0x0192: 0x83, 0x201E: 0x84, 0x2026: 0x85, 0x2020: 0x86, 0x2021: 0x87,
  0x02C6: 0x88, 0x2030: 0x89, 0x0160: 0x8A, 0x2039: 0x8B, 0x0152: 0x8C, 0x017D: 0x8E, 0x2018: 0x91,
  0x2019: 0x92, 0x201C: 0x93, 0x201D: 0x94, 0x2022: 0x95, 0x2013: 0x96, 0x2014: 0x97, 0x02DC: 0x98,
  0x2122: 0x99, 0x0161: 0x9A, 0x203A: 0x9B, 0x0153: 0x9C, 0x017E: 0x9E, 0x0178: 0x9F
};

function posEncodeSingleByte(text) {
  var out = '';
  Array.from(String(text)).forEach(function (ch) {
    var code = ch.codePointAt(0);
    var byte = code < 0x80 || (code >= 0xA0 && code <= 0xFF) ? code : posWindows1252[code];
    if (byte === undefined) out += encodeURIComponent('&#' + code + ';');
    else if (/[A-Za-z0-9*._-]/.test(ch)) out += ch;
    else if (ch === ' ') out += '+';
    else out += '%' + (byte < 16 ? '0' : '') + byte.toString(16).toUpperCase();
  });
  return out;
}

function posEncodedBody(body) {
  if (/^utf-?8$/i.test(document.characterSet)) return body;
  var pairs = [];
  body.forEach(function (value, name) { pairs.push(posEncodeSingleByte(name) + '=' + posEncodeSingleByte(value)); });
  return pairs.join('&');
}

function posSend(body) {
  // The request belongs to the page's session: its number and action field go with it, as a form
  // of the page would send them.
  ['sid', 'aCx'].forEach(function (name) {
    var field = document.querySelector('input[name=' + name + ']');
    if (field && !body.has(name)) body.append(name, field.value);
  });
  var sent = fetch(posAddress(), {
    method: 'POST',
    body: posEncodedBody(body),
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    credentials: 'same-origin'
  })
    .then(posDecode)
    .then(function (text) {
      if (text.charAt(0) === '#') {
        dspMsg(text.substring(1));
        return text;
      }
      var holder = document.createElement('div');
      holder.style.display = 'none';
      holder.innerHTML = text;
      document.body.appendChild(holder);
      holder.querySelectorAll('script').forEach(function (code) {
        var run = document.createElement('script');
        run.text = code.text;
        document.body.appendChild(run);
      });
      holder.parentNode.removeChild(holder);
      return text;
    });
  posBusy = sent;
  return sent;
}

function posRequest(type, arg, fields) {
  var body = new URLSearchParams();
  body.append('ajax', '1');
  body.append('type', type);
  body.append('arg', arg == null ? '' : String(arg));
  Object.keys(fields || {}).forEach(function (name) { body.append(name, fields[name]); });
  return posSend(body);
}

/* Puts the content of the answer's fragment `source` into the page's frame `target`. */
function UpdateFrame(target, source) {
  var to = document.getElementById(target);
  var from = document.getElementById(source);
  if (!to || !from) return;
  to.innerHTML = from.innerHTML;
}

/* Asks the state of the sale (its controls, total and customer) again. */
function UpdatePOSStatus(type, arg) {
  posRequest(type, arg);
  return false;
}

/* A message of the server, always as text. Without one the message area is emptied. */
function dspMsg(text) {
  var box = document.getElementById('pos_msg');
  if (!box) return;
  box.textContent = text ? String(text) : '';
  box.style.display = text ? 'block' : 'none';
}

function CheckFocus(id) {
  var field = document.getElementById(id || 'kit_bc1');
  if (field && field.focus) field.focus();
}

function normalScreen() { document.body.classList.remove('pos_wide'); }

function ShowItems() {
  var items = document.getElementById('items_view');
  if (items) items.style.display = '';
  var pay = document.getElementById('paymt_ctrls');
  if (pay) pay.innerHTML = '';
}

function HideItems() {
  var items = document.getElementById('items_view');
  if (items) items.style.display = 'none';
}

/* The list of the sale's lines scrolls to its last line. */
var items_view_scrollbar = {
  recalculateLayout: function () {},
  scrollTo: function (where) {
    var items = document.getElementById('items_view');
    if (items && where === 'bottom') items.scrollTop = items.scrollHeight;
  }
};

function posMark(el, cls) {
  if (!el) return;
  Array.prototype.forEach.call(document.querySelectorAll('a.' + cls + '.selected'), function (other) {
    other.classList.remove('selected');
  });
  el.classList.add('selected');
}

/* A family button: its articles (0: the services) replace the products. */
function select_family(el, family, description) {
  posMark(el, 'product');
  var title = document.getElementById('family_title');
  if (title) title.textContent = description == null ? '' : String(description);
  posRequest('family', family);
  return false;
}

function posEntry(code, quantity, unit, price) {
  return {
    kit_bc1: String(code),
    dit_qty: quantity == null ? '' : String(quantity),
    dit_unit: unit == null ? '' : String(unit),
    dit_up: price == null ? '0' : String(price)
  };
}

/* An article button: the article (by record number) is added with its minimum quantity; the price
   stays the one the sale builds. */
function select_article(el, article, price, unit, quantity) {
  posRequest('P', '', posEntry(article, quantity, unit, '0'));
  return false;
}

function select_service(service, description) {
  posRequest('S', '', posEntry(service, '', '', '0'));
  return false;
}

/* Enter in the code field: the typed or scanned code is looked up. */
function okp_pos(field, ev) {
  ev = ev || window.event;
  var key = ev.key || ev.keyCode;
  if (key !== 'Enter' && key !== 13) return true;
  var qty = document.getElementById('dit_qty');
  var code = field.value;
  field.value = '';
  posRequest('#', '', posEntry(code, qty ? qty.value : '', '', '0'));
  return false;
}

function onPOSRow(row, index) {
  Array.prototype.forEach.call(document.querySelectorAll('#irows tr.selected'), function (other) {
    other.classList.remove('selected');
  });
  row.classList.add('selected');
  return false;
}

/* Payment: without a type the payment types, with one its form. */
function PaymentForm(type) {
  posRequest('payment', type);
  return false;
}

function CancelPayment() {
  posRequest('payment', 'cancel');
  return false;
}

/* The amount tendered goes to the server as it is typed, which answers the payment controls. */
function paymentDefaults() {
  var tendered = document.getElementById('dhd_tendered');
  if (!tendered) return;
  tendered.addEventListener('change', function () { posRequest('payment_cfm', tendered.value); });
  tendered.addEventListener('keypress', function (ev) {
    if (ev.key === 'Enter') {
      ev.preventDefault();
      posRequest('payment_cfm', tendered.value);
    }
  });
}

/* Finish: the sale is saved; its ticket opens and the next sale starts on a fresh page. */
function CommitTransaction() {
  posRequest('docPrint1', '').then(function (text) {
    if (text.indexOf('DocPrint(') >= 0) window.setTimeout(function () { posNewSale(); }, 400);
  });
  return false;
}

function posReload(extra) {
  var sid = new URLSearchParams(window.location.search).get('sid');
  window.location.href = window.location.pathname + '?' + (sid ? 'sid=' + encodeURIComponent(sid) + '&' : '') +
    (extra || 'chstage=300');
}

function posNewSale() { posReload('reld=1'); }

function CustomerSearch() {
  posRequest('customer', 0);
  return false;
}

/* Cancel of a sale without lines; with lines the cashier confirms first. */
function OnPOSCancel(ev) {
  return MySubmit('aCancel');
}

function OnPOSCancel2(ev, title, question, back) {
  if (!window.confirm(question)) return false;
  return MySubmit('aCancel');
}

/* Resumes a sale in progress from the dashboard. */
function posRecover(row) {
  posRequest('recover', row);
  return false;
}

/* ---- The home page ---------------------------------------------------------------------------- */
function Invoke(el, link) {
  window.location.href = link;
  return false;
}

function ToogleKeyboard(el) {
  document.body.classList.toggle('pos_keyboard');
  var board = document.getElementById('poskeyboard');
  if (board) board.style.display = document.body.classList.contains('pos_keyboard') ? 'block' : 'none';
  return false;
}

/* Cancel of the settings form. */
function onQuit() {
  return MySubmit('aCancel');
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

/* The sale page asks for its family buttons once it is drawn. */
document.addEventListener('DOMContentLoaded', function () {
  if (document.getElementById('pontovenda') && document.getElementById('families_view')) posRequest('init', '');
});
