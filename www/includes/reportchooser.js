/* The report chooser of report pages. Each report is a radio input named "lReport" (attribute
   rep_rfi: its code) beside a label carrying the same rep_rfi; the chosen report's label has the class
   "DocSel", the others "DocType". Choosing a report hands its code and three criteria flags to the
   page's CheckSelection(code, flag1, flag2, flag3) when the page defines one: it shows or enables the
   criteria that the report uses. */

function qvReportLabels() {
  var labels = document.getElementsByTagName('label'), found = [];
  for (var i = 0; i < labels.length; i++)
    if (labels[i].getAttribute('rep_rfi') != null) found.push(labels[i]);
  return found;
}

/* Click handler of a report's radio input. */
function oc_report(el, ev, flag1, flag2, flag3) {
  if (!el) return true;
  var code = el.getAttribute('rep_rfi') || el.value;
  var labels = qvReportLabels();
  for (var i = 0; i < labels.length; i++)
    labels[i].className = labels[i].getAttribute('rep_rfi') == code ? 'DocSel' : 'DocType';
  if (typeof CheckSelection == 'function') CheckSelection(code, flag1, flag2, flag3);
  return true;
}

/* A report's label chooses its report as the radio input does. */
function qvReportLabelClick(ev) {
  var label = this, radio = document.getElementById('lReport' + label.getAttribute('rep_rfi'));
  if (radio && !radio.disabled) radio.click();
  return false;
}

(function () {
  function wire() {
    var labels = qvReportLabels();
    for (var i = 0; i < labels.length; i++) labels[i].onclick = qvReportLabelClick;
  }
  if (document.readyState == 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();
})();
