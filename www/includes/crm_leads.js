/* The lead form's conversion and forwarding controls (crm_leads2.html): each posts the form, checked
   like a save, with its own button set, so that the server converts or forwards the lead. */

/* "New customer": the lead becomes a new customer. */
function on_ExportCust(el, ev) {
  return qvPostWith(qvFormOf(el), 'aNew_Customer');
}

/* "Assign lead": the lead goes to the customer chosen in the list beside the button; without a
   choice nothing is sent and the list gets the focus. */
function on_ForwardToCust(el, ev) {
  var form = qvFormOf(el);
  var list = form ? form.elements['lea_cust_to'] : null;
  if (list && (list.value == '' || list.value == '0')) {
    if (list.focus) list.focus();
    return false;
  }
  return qvPostWith(form, 'aAssign_Lead');
}
