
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
