/* The criteria of the entity and project reports. CheckSelection(code, flag1, flag2, flag3) shows the
   rows of the criteria that the chosen report uses: flag 1 the period and currency, flag 2 the
   quantities, flag 3 the summary and the series filter; the listing (11) its labels and order, the
   receivable and payable reports (21, 211) the due date. onFilter(letter, link) opens the series
   filter of the sales ('c') or purchases. */

function qvEntShowRow(id, shown) {
  var row = document.getElementById(id);
  if (row) row.style.display = shown ? '' : 'none';
}

function CheckSelection(code, flag1, flag2, flag3) {
  code = String(code);
  qvEntShowRow('crLabels', code == '11');
  qvEntShowRow('crPeriod', flag1 != 0);
  qvEntShowRow('crCurrency', flag1 != 0);
  qvEntShowRow('crDueDate', code == '21' || code == '211');
  qvEntShowRow('crUnits', flag2 != 0);
  qvEntShowRow('crSummary', flag3 != 0);
  return true;
}

function onFilter(letter, link) {
  if (typeof qvWindow == 'function') qvWindow(link);
  return false;
}
