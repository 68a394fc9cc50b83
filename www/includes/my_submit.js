/* Form controls of the pages: key handling, submitting, input checks, number fields, the print,
   PDF and cancel buttons, and the record links. The controls written by the framework call these
   functions by name. */

/* The form check (ChkForm) collects the missing fields here; the page scripts may define them first. */
var sDataReqMsg = (typeof sDataReqMsg == 'undefined') ? '' : sDataReqMsg;
var sDataReqObj = (typeof sDataReqObj == 'undefined') ? '' : sDataReqObj;
var bCancelPressed = (typeof bCancelPressed == 'undefined') ? false : bCancelPressed;

function qvFormOf(el) {
  if (el && el.form) return el.form;
  return document.forms.length ? document.forms[0] : null;
}

function qvSetSrcElement(form, name) {
  if (!form) return;
  var src = form.elements['srcElementName'];
  if (src) src.value = name || '';
}

/* Adds (or reuses) a hidden field so that the server sees which button asked for the submit. */
function qvAddHidden(form, name, value) {
  var field = form.elements[name];
  if (!field || field.type != 'hidden') {
    field = document.createElement('input');
    field.type = 'hidden';
    field.name = name;
    form.appendChild(field);
  }
  field.value = value;
}

/* Key handler of every input: Enter moves to the next field instead of sending a half-filled form. */
function okp(el, ev) {
  ev = ev || window.event;
  var key = ev ? (ev.keyCode || ev.which) : 0;
  if (key != 13 || !el || el.tagName == 'TEXTAREA') return true;
  var form = qvFormOf(el);
  if (!form) return true;
  var fields = form.elements, seen = false;
  for (var i = 0; i < fields.length; i++) {
    var f = fields[i];
    if (f == el) { seen = true; continue; }
    if (!seen || f.disabled || f.readOnly || f.type == 'hidden') continue;
    if (f.offsetWidth == 0 && f.offsetHeight == 0) continue;
    if (f.focus) { f.focus(); if (f.select && f.type == 'text') f.select(); }
    return false;
  }
  return false;
}

/* Posts the form of a control whose value changed. Works as an attribute handler
   (submit_form(this,event)) and as a property handler (el.onchange= submit_form). */
function submit_form(el, ev) {
  if (!el || !el.tagName) {
    ev = el;
    el = (this && this.tagName) ? this : (ev ? (ev.target || ev.srcElement) : null);
  }
  var form = qvFormOf(el);
  if (!form) return false;
  qvSetSrcElement(form, el ? (el.name || el.id) : '');
  form.submit();
  return false;
}

/* Posts the form with the field `name` set to 1; the form check runs first unless the name asks for
   a refresh, a cancel or the way back. */
function qvPostWith(form, name) {
  if (!form) return false;
  var checked = (name != 'aRefresh' && name != 'aCancel' && name != 'aBack');
  if (checked && typeof ChkForm == 'function' && !ChkForm()) return false;
  qvAddHidden(form, name, '1');
  qvSetSrcElement(form, name);
  form.submit();
  return false;
}

/* Posts the form as if the button `name` had been pressed (ButtonClicked sees it). */
function SubmitForm(ev, name) {
  ev = ev || window.event;
  var el = ev ? (ev.target || ev.srcElement) : null;
  return qvPostWith(qvFormOf(el), name);
}

/* A handled item of the top menu: posts the page's form with the item's hidden field set to 1. */
function MySubmit(name) {
  return qvPostWith(qvFormOf(null), name);
}

/* A link that changes something (BuildPostLink): the parameters of its address are posted to the
   address's program as a form of their own, with the page's action number, so that the number is
   taken by a post; the page's form and its fields are left as they are. */
function qvPostLink(url) {
  var address = qvPlainUrl(url), at = address.indexOf('?');
  var form = document.createElement('form');
  form.method = 'POST';
  form.action = at < 0 ? address : address.substring(0, at);
  var decode = function (text) { return decodeURIComponent(text.replace(/\+/g, ' ')); };
  (at < 0 ? '' : address.substring(at + 1)).split('&').forEach(function (pair) {
    if (!pair) return;
    var equal = pair.indexOf('=');
    qvAddHidden(form, decode(equal < 0 ? pair : pair.substring(0, equal)),
                equal < 0 ? '' : decode(pair.substring(equal + 1)));
  });
  // The page's form holds the page's latest number (an in-place edit may have taken the first).
  var action = document.querySelector('input[name=aCx]');
  if (action && form.elements['aCx']) form.elements['aCx'].value = action.value;
  document.body.appendChild(form);
  form.submit();
  return false;
}

/* A record link: opens the record in a pop-up; the record number is the value of the hidden field
   `field`, appended to the address after the parameter text. */
function gotoEnt(field, url, params) {
  var input = document.getElementById(field);
  if (!input) return false;
  window.open(qvPlainUrl(url) + params + encodeURIComponent(input.value), '_blank',
              'width=900,height=650,resizable=yes,scrollbars=yes');
  return false;
}

function qvTrim(text) {
  return String(text == null ? '' : text).replace(/^\s+|\s+$/g, '');
}

/* An empty address passes: whether it is required is checked separately (misseD). */
function CheckEmail2(value) {
  var text = qvTrim(value);
  if (text == '') return true;
  return /^[^\s@,;]+@[^\s@,;]+\.[^\s@,;.]+$/.test(text);
}

/* Notes a field that stops the submit; ChkForm shows the list and focuses the first one. */
function reqD(label, id) {
  if (sDataReqMsg != '') sDataReqMsg += ', ';
  sDataReqMsg += label;
  if (sDataReqObj == '') sDataReqObj = id;
  var field = document.getElementById(id);
  if (field && (' ' + field.className + ' ').indexOf(' reqMiss ') < 0) field.className += ' reqMiss';
}

/* True when a required field is empty; numbers also when they are zero, lists when "0" is chosen. */
function misseD(id, numeric) {
  var field = document.getElementById(id);
  if (!field || field.disabled) return false;   // a disabled field is not sent, so nothing is missing
  var text = qvTrim(field.value);
  if (text == '') return true;
  if (field.tagName == 'SELECT' && text == '0') return true;
  if (numeric) {
    var number = qvParseNumber(text);
    return isNaN(number) || number == 0;
  }
  return false;
}

function qvThousandsChar() { return (typeof chThousands == 'undefined') ? ',' : chThousands; }
function qvDecimalsChar() { return (typeof chDecimals == 'undefined') ? '.' : chDecimals; }

/* A number typed in the user's format (thousands separators allowed); NaN when it is none. */
function qvParseNumber(text) {
  var t = qvTrim(text).split(qvThousandsChar()).join('');
  if (qvDecimalsChar() != '.') t = t.split('.').join('').split(qvDecimalsChar()).join('.');
  if (!/^[-+]?(\d+\.?\d*|\.\d+)$/.test(t)) return NaN;
  return parseFloat(t);
}

function on_num_focus(el, ev) {
  if (!el || el.readOnly) return true;
  el.value = qvTrim(el.value).split(qvThousandsChar()).join('');
  if (el.select) el.select();
  return true;
}

/* Marks a number field that does not hold a number; the server reads what it can of it. */
function on_num_change(el, ev) {
  if (!el) return true;
  var text = qvTrim(el.value);
  var bad = text != '' && isNaN(qvParseNumber(text));
  var cls = (' ' + el.className + ' ').replace(' numErr ', ' ');
  el.className = qvTrim(bad ? cls + ' numErr' : cls);
  if (bad && typeof sInvalidData != 'undefined') el.title = sInvalidData;
  return true;
}

function qvPlainUrl(url) {
  return String(url).replace(/&amp;/g, '&');
}

function qvPrint(url, el) {
  window.open(qvPlainUrl(url), '_blank');
  return false;
}

function qvPDF(url, el) {
  window.open(qvPlainUrl(url), '_blank');
  return false;
}

/* The cancel button: after the confirmation the form is sent without its checks. */
function OnCancel(message, el) {
  if (message && !window.confirm(message)) return false;
  bCancelPressed = true;
  return true;
}

/* Opens an address in a pop-up window. */
function qvWindow(url) {
  window.open(qvPlainUrl(url), '_blank', 'width=900,height=650,resizable=yes,scrollbars=yes');
  return false;
}

/* The task block of a form with the "add_action" check box (crm_taskenter2.html): its fields are
   shown and sent only while the box is ticked, so an unwanted task's required fields never hold up
   the host form's own submit. Called by the box and once when the page has loaded. */
function oc_AddAction(el, ev) {
  if (!el) return true;
  var block = document.getElementById('act_fields');
  if (!block) return true;
  block.style.display = el.checked ? '' : 'none';
  var fields = block.querySelectorAll('input, select, textarea');
  for (var i = 0; i < fields.length; i++) fields[i].disabled = !el.checked;
  return true;
}

/* Refuses to send a form whose text field `id` is empty, naming the field by `label`. */
function checkContent(id, label) {
  if (!misseD(id, false)) return true;
  qvAlert(label);
  var field = document.getElementById(id);
  if (field && field.focus) field.focus();
  return false;
}

/* The cancel control of template pages (the reason page of a void, say): the form is sent without
   its checks, so a required field left empty does not hold the user there. */
function onQuit() {
  bCancelPressed = true;
  return true;
}

/* Ticks the check boxes a list offers: with an empty argument every box of class "multisel", else
   every box whose name holds the argument. A trailing blank ends the name: the privilege grid passes
   "_v ", "_a " ... so that "_a " takes the add boxes "p_c_a" but not the administrator box "p_admin".
   When all of them are ticked already, clears them instead. */
function select_all(which) {
  var key = which || '', boxes = [], all = true;
  if (!/\S/.test(key)) key = '';
  var inputs = document.getElementsByTagName('input');
  for (var i = 0; i < inputs.length; i++) {
    var box = inputs[i];
    if (box.type != 'checkbox') continue;
    if (key ? (box.name + ' ').indexOf(key) < 0 : (' ' + box.className + ' ').indexOf(' multisel ') < 0) continue;
    boxes.push(box);
    all = all && box.checked;
  }
  for (var n = 0; n < boxes.length; n++) boxes[n].checked = !all;
  return false;
}

/* Posts `fields` to one of the page's services (the program the page came from) in the background;
   `done` (optional) gets the answer's text, empty when the request failed. */
function qvPostService(fields, done) {
  var body = [];
  for (var field in fields) body.push(field + '=' + encodeURIComponent(fields[field]));
  var address = String((typeof url == 'undefined') ? location.href : url).replace(/&amp;/g, '&').split('?')[0];
  var request = new XMLHttpRequest();
  request.open('POST', address);
  request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  if (done) {
    request.onload = function () { done(request.status == 200 ? request.responseText : ''); };
    request.onerror = function () { done(''); };
  }
  request.send(body.join('&'));
}

/* Calls the "set" service: stores the value under the name in the user's profile; the answer is
   not waited for. */
function UpdateServer(type, name, value) {
  qvPostService({ ajax: '1', type: type, sid: (typeof sSID == 'undefined') ? '' : sSID, arg: name, val: value });
  return true;
}

/* A control that asks before it acts (a delete, say): the form is sent, without its checks, only
   when the user confirms `message`. */
function cfmAction(el, ev, message) {
  if (message && !window.confirm(message)) return false;
  bCancelPressed = true;
  return true;
}
