/* Printing: a page written for printing calls DoPrint once it has loaded. The page head copies this
   file into the page; its presence is also the check that the installation's includes are in place. */
function DoPrint() {
  if (window.print) window.print();
  return false;
}
