/* Printing: a page written for printing calls DoPrint once it has loaded. The page head copies this
   file into the page; its presence is also the check that the installation's includes are in place. */
function DoPrint() {
  if (window.print) window.print();
  return false;
}

/* Opens the PDF of a document in a window of its own: the link is the screen's address with print
   and pdf=1 (its "&amp;" as written into a page become "&"). */
function DocPDF(url, el) {
  window.open(String(url).replace(/&amp;/g, '&'), '_blank');
  return false;
}
