// The entity record page: a block without content is hidden once the page has loaded.
function HideById(id, hide) {
  var el = document.getElementById(id);
  if (el) el.style.display = hide ? 'none' : '';
}
