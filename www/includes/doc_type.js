/* The series chooser of the documents home page. Each series is a radio input named "lDocument"
   (attributes ser_rfi: the series' record number; ser_imp: 1 when documents may be imported into
   it, else 0) beside a label named "DocTitle" carrying the same ser_rfi. Choosing a series marks its
   label ("DocSel") and enables the data import entry of the top menu only for a series that may
   import. */

function oc_doctype(el, ev, imp) {
  if (!el) return true;
  var labels = document.getElementsByName('DocTitle');
  for (var i = 0; i < labels.length; i++) {
    var chosen = labels[i].getAttribute('ser_rfi') == el.value;
    labels[i].className = chosen ? 'docMenu51 DocSel' : 'docMenu51';
  }
  var imports = document.getElementsByName('aData_Import');
  for (var j = 0; j < imports.length; j++)
    if (imports[j].type != 'hidden') imports[j].disabled = !imp;
  return true;
}
