/* The lead form's conversion and forwarding controls (crm_leads2.html): each posts the form, checked
   like a save, with its own button set, so that the server converts or forwards the lead. */

/* "New customer": the lead becomes a new customer. */
function on_ExportCust(el, ev) {
  return qvPostWith(qvFormOf(el), 'aNew_Customer');
}

/* "Assign lead": the lead goes to the customer whose code or tax number is typed in the box beside
   the button (the server looks it up); without a text nothing is sent and the box gets the focus. */
function on_ForwardToCust(el, ev) {
  var form = qvFormOf(el);
  var chosen = form ? form.elements['lea_cust_to'] : null;
  var code = form ? form.elements['lea_cust_code'] : null;
  if (chosen && (chosen.value == '' || chosen.value == '0') && code && code.value.replace(/\s+/g, '') == '') {
    if (code.focus) code.focus();
    return false;
  }
  return qvPostWith(form, 'aAssign_Lead');
}
