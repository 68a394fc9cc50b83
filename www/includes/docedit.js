/* The edit page of a document: the serial-number inputs of the traced lines and the line links.
   A line command changes the working copy, so its link is posted with the page's form (the form
   carries the action number that keeps a repeated request from changing anything twice). */

/* Enter in a serial-number input moves to the next one instead of posting the page. */
function okp_sn(field, event) {
  var key = event.keyCode || event.which;
  if (key != 13) return true;
  var inputs = field.form.querySelectorAll('table.DSN input[type=text]');
  for (var i = 0; i < inputs.length; i++) {
    if (inputs[i] == field) {
      if (i + 1 < inputs.length) inputs[i + 1].focus();
      return false;
    }
  }
  return false;
}

/* A number typed where numbers must be unique is checked by the page at once. */
function on_sn_change(field) {
  if (!field.value || !field.form) return true;
  var button = document.getElementById('_aValidate_S/N');
  if (button) button.click();
  return true;
}

/* Clears the numbers of every line of that article: their inputs are neither read nor prefilled. */
function on_SNclear(item, button) {
  var form = button && button.form ? button.form : document.forms[0];
  if (!form) return false;
  var field = form.elements['sn_clear'];
  if (field) field.value = item;
  form.submit();
  return false;
}

/* The insert, edit and delete links of the lines post their command with the form. */
function doc_line_command(link) {
  var form = link.closest('form') || document.forms[0];
  if (!form) return true;
  var query = link.getAttribute('href').split('?')[1] || '';
  var pairs = query.split(/&amp;|&/), i;
  for (i = 0; i < pairs.length; i++) {
    var pair = pairs[i].split('=');
    if (pair[0] != 'itmstt' && pair[0] != 'ditrfi') continue;
    var input = form.elements[pair[0]];
    if (!input || input.type != 'hidden' || input.name != pair[0]) {
      input = document.createElement('input');
      input.type = 'hidden';
      input.name = pair[0];
      form.appendChild(input);
    }
    input.value = decodeURIComponent(pair[1] || '');
  }
  form.submit();
  return false;
}

document.addEventListener('DOMContentLoaded', function () {
  var links = document.querySelectorAll('#docdetails-edit a.row-edit, #docdetails-edit a.row-del, #docdetails-edit a.row-ins');
  for (var i = 0; i < links.length; i++)
    links[i].addEventListener('click', function (event) {
      event.preventDefault();
      doc_line_command(this);
    });
});
