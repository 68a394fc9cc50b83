/* Printing: a page written for printing calls DoPrint once it has loaded. The page head copies this
   file into the page; its presence is also the check that the installation's includes are in place. */
function DoPrint() {
  if (window.print) window.print();
  return false;
}

/* Opens the print of a stored document (the point of sale after a sale, the print control of the
   document screen) in a window of its own. The link may come with its "&" written as "&amp;"; the
   second argument is kept for the callers. */
function DocPrint(url, options) {
  window.open(String(url).replace(/&amp;/g, '&'), '_blank');
  return false;
}

/* Opens the PDF of a document in a window of its own: the link is the screen's address with print
   and pdf=1. */
function DocPDF(url, el) {
  return DocPrint(url, el);
}
