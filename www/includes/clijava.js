/* Client functions of every page: messages, the error box, focus, reload and the version check.
   The page head and foot call them by name. */

/* The version of these client files; the page foot compares it with the programs' build text and
   asks for a reload when a browser still holds older files. Stamped with the build. */
var sVersionID = '5.1.01.023';

/* Variables of the form check ChkForm (written into every page by the page scripts). */
var sDataReqMsg = (typeof sDataReqMsg == 'undefined') ? '' : sDataReqMsg;
var sDataReqObj = (typeof sDataReqObj == 'undefined') ? '' : sDataReqObj;
var bCancelPressed = (typeof bCancelPressed == 'undefined') ? false : bCancelPressed;

function qvLabel(name, fallback) {
  return (typeof window[name] == 'string' && window[name] != '') ? window[name] : fallback;
}

/* A box laid over the page with a text and buttons; it closes itself when a button is used. */
function qvBox(id, cls, text) {
  var old = document.getElementById(id);
  if (old && old.parentNode) old.parentNode.removeChild(old);
  var box = document.createElement('div');
  box.id = id;
  box.className = cls;
  var p = document.createElement('div');
  p.className = 'qvBoxText';
  p.appendChild(document.createTextNode(text));
  box.appendChild(p);
  (document.body || document.documentElement).appendChild(box);
  return box;
}

function qvBoxButton(box, label, action) {
  var b = document.createElement('button');
  b.type = 'button';
  b.className = 'qvBoxButton';
  b.appendChild(document.createTextNode(label));
  b.onclick = function () {
    if (box.parentNode) box.parentNode.removeChild(box);
    if (action) action();
    return false;
  };
  box.appendChild(b);
  return b;
}

/* A message for the user. Returns false so that "return qvAlert(...)" cancels the click. */
function qvAlert(text) {
  var box = qvBox('qvAlertBox', 'qvAlert', String(text));
  qvBoxButton(box, qvLabel('sOK', 'OK')).focus();
  return false;
}

/* The error box of the page: the errors the request recorded, a button to go on and, for errors
   of the program or the system, a link that mails a report to the support address. */
function tb(text, continueLabel, mailLink, sendLabel, kind, sendable) {
  var box = qvBox('errbox', 'errbox kind' + kind, String(text));
  qvBoxButton(box, continueLabel || qvLabel('sOK', 'OK'));
  if (sendable && mailLink) {
    var a = document.createElement('a');
    a.className = 'qvBoxLink';
    a.href = mailLink;
    a.appendChild(document.createTextNode(sendLabel || 'Send report'));
    box.appendChild(a);
  }
  return false;
}

/* The browser holds client files of another build: offer to load the page again. */
function CheckReload2(message, build, url) {
  var box = qvBox('reloadbox', 'reloadbox', String(message));
  qvBoxButton(box, qvLabel('sOK', 'OK'), function () { window.location.href = url; });
  return false;
}

function reloadQuorin() {
  window.location.reload();
  return false;
}

/* Focus on a field by id (ignored when it is missing, hidden or disabled). */
function SetFocus(id) {
  var field = document.getElementById(id);
  if (!field || field.disabled || field.type == 'hidden' || !field.focus) return false;
  try { field.focus(); if (field.select && field.type == 'text') field.select(); } catch (e) { return false; }
  return true;
}

/* The default focus of a form: its first visible field that can be edited. */
function chkFocus(form) {
  if (!form || !form.elements) return false;
  for (var i = 0; i < form.elements.length; i++) {
    var f = form.elements[i];
    if (f.disabled || f.readOnly || f.type == 'hidden' || f.type == 'submit' || f.type == 'button' ||
        f.type == 'image') continue;
    if (f.offsetWidth == 0 && f.offsetHeight == 0) continue;
    if (f.id && SetFocus(f.id)) return true;
  }
  return false;
}
