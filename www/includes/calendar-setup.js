/* QvJS.Cal.setup: ties a date picker to an input field and its button. Parameters: ifFormat (the
   format written into the field), daFormat (the format shown; the same here), showsTime, firstDay
   (0 Sunday), inputField and button (element ids), align (kept for the callers; the picker opens
   under the button). */
var QvJS = (typeof QvJS == 'undefined') ? {} : QvJS;
QvJS.Cal = QvJS.Cal || function () {};

QvJS.Cal.setup = function (params) {
  var p = {
    ifFormat: params.ifFormat || '%Y-%m-%d',
    daFormat: params.daFormat || params.ifFormat || '%Y-%m-%d',
    showsTime: !!params.showsTime,
    firstDay: params.firstDay || 0,
    inputField: params.inputField,
    button: params.button || params.inputField,
    align: params.align || 'CC'
  };
  var trigger = QvJS.Util.byId(p.button);
  if (!trigger) return false;
  trigger.style.cursor = 'pointer';
  trigger.onclick = function (ev) {
    var input = QvJS.Util.byId(p.inputField);
    if (!input || input.readOnly || input.disabled) return false;
    new QvJS.Cal(p).show(trigger);
    if (ev && ev.stopPropagation) ev.stopPropagation();
    return false;
  };
  return true;
};

/* A click elsewhere closes the open picker. */
if (!QvJS.Cal.closerAdded) {
  QvJS.Cal.closerAdded = true;
  document.addEventListener('click', function (ev) {
    var open = QvJS.Cal.active;
    if (!open || !open.element) return;
    for (var n = ev.target; n; n = n.parentNode) if (n == open.element) return;
    open.hide();
  });
}
