/* The criteria of the article reports. CheckSelection(code, flag1, flag2, flag3) shows the rows of
   the criteria that the chosen report uses: flag 1 the period, currency and warehouse, flag 2 the
   quantities, flag 3 the summary and the series filter; the price-list reports their price list,
   the labels their price list and sheet. ResetLabelCount sets every label count of the label list
   to 0; onFilter opens the series filter. */

function qvShowRow(id, shown) {
  var row = document.getElementById(id);
  if (row) row.style.display = shown ? '' : 'none';
}

function CheckSelection(code, flag1, flag2, flag3) {
  code = String(code);
  var prices = code == '11' || code == '113' || code == '232' || code == '235';
  var stock = code == '23' || code == '231' || code == '238' || code == '3221';
  qvShowRow('crPrices', prices);
  qvShowRow('crLabels', code == '111');
  qvShowRow('crPeriod', flag1 != 0 || code == '23' || code == '3221');
  qvShowRow('crCurrency', flag1 != 0 || stock);
  qvShowRow('crWarehouse', stock);
  qvShowRow('crUnits', flag2 != 0);
  qvShowRow('crSummary', flag3 != 0);
  return true;
}

function ResetLabelCount() {
  var inputs = document.getElementsByTagName('input');
  for (var i = 0; i < inputs.length; i++)
    if (inputs[i].name && inputs[i].name.indexOf('bc_num') == 0) inputs[i].value = '0';
  return false;
}

function onFilter(el, link) {
  if (typeof qvWindow == 'function') qvWindow(link);
  return false;
}
