/* Client functions of the document toolbar: the check of the Save control and the password box that
   confirms a final save. The toolbar's controls call them by name. */

/* The Save control. A document that carries a payment type (anyType 0) is not saved without one;
   a signed type asks once more, since its final save cannot be undone. Returns whether the form
   may be sent. */
function ChkPayType(missingText, confirmText, anyType) {
  if (anyType == 0) {
    var form = document.forms.length ? document.forms[0] : null;
    var pay = form ? form.elements['dhd_pay_type'] : null;
    if (pay && !pay.disabled && String(pay.value) == '') {
      qvAlert(missingText);
      if (pay.focus) pay.focus();
      return false;
    }
  }
  if (confirmText && !window.confirm(confirmText)) return false;
  return true;
}

/* Key handler of the password box: Enter saves through the Save control (and its checks) instead
   of sending the form under whichever button comes first. */
function oc_doc_pw(el, ev) {
  ev = ev || window.event;
  var key = ev ? (ev.keyCode || ev.which) : 0;
  if (key != 13) return true;
  var save = document.getElementById('aSave');
  if (save && save.click) save.click();
  return false;
}
