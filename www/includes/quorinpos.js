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
