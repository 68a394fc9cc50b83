/* Client functions of the main program's side menu and home page: folding the side menu, opening
   another program of the installation in a window of its own, and the prompt of due task alerts.
   The programs add this file to the pages that draw these items. */

/* Folds or unfolds the side menu around the link that was clicked (the handle "tg0" stays). */
function ToggleMenu(link) {
  var menu = link;
  while (menu && !(menu.className && (' ' + menu.className + ' ').indexOf(' mainmenu ') >= 0))
    menu = menu.parentNode;
  if (!menu) return false;
  var folded = (' ' + menu.className + ' ').indexOf(' folded ') < 0;
  menu.className = folded ? menu.className + ' folded'
                          : (' ' + menu.className + ' ').replace(' folded ', ' ').replace(/^\s+|\s+$/g, '');
  var groups = menu.childNodes;
  for (var i = 0; i < groups.length; i++) {
    var group = groups[i];
    if (group.nodeType == 1 && (' ' + group.className + ' ').indexOf(' menugroup ') >= 0)
      group.style.display = folded ? 'none' : '';
  }
  return false;
}

/* Opens a program of the installation (point of sale, ledger, direct debits) in a window of its own. */
function open_app(address) {
  window.open(String(address).replace(/&amp;/g, '&'), '_blank',
              'titlebar=no,toolbar=no,location=no,status=0,menubar=no,scrollbars=1,resizable=yes,width=1024,height=700');
  return false;
}

/* The prompt of due task alerts: the message with two choices; the first follows the link. */
function ta(message, accept, link, ignore) {
  var box = qvBox('taskAlertBox', 'qvAlert', String(message));
  qvBoxButton(box, accept, function () { window.location.href = link; }).focus();
  qvBoxButton(box, ignore, null);
  return false;
}
