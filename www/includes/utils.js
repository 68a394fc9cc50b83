/* Small helpers of the date picker: a namespace, element positions and date texts in the
   strftime-like formats the pages use (%d %m %Y %H %M). */
var QvJS = (typeof QvJS == 'undefined') ? {} : QvJS;

QvJS.Util = {
  byId: function (id) {
    return (typeof id == 'string') ? document.getElementById(id) : id;
  },

  pad2: function (n) {
    return (n < 10 ? '0' : '') + n;
  },

  /* Page position of an element's lower left corner. */
  position: function (el) {
    var r = el.getBoundingClientRect();
    return {
      x: r.left + (window.pageXOffset || document.documentElement.scrollLeft),
      y: r.bottom + (window.pageYOffset || document.documentElement.scrollTop)
    };
  },

  formatDate: function (date, format) {
    var u = QvJS.Util;
    return format.replace(/%([dmYHM%])/g, function (all, code) {
      switch (code) {
        case 'd': return u.pad2(date.getDate());
        case 'm': return u.pad2(date.getMonth() + 1);
        case 'Y': return String(date.getFullYear());
        case 'H': return u.pad2(date.getHours());
        case 'M': return u.pad2(date.getMinutes());
        default: return '%';
      }
    });
  },

  /* The date a text holds in the format; null when it does not match or is no real date. */
  parseDate: function (text, format) {
    var order = [], pattern = '^\\s*';
    var parts = format.split(/(%[dmYHM])/);
    for (var i = 0; i < parts.length; i++) {
      var p = parts[i];
      if (p.length == 2 && p.charAt(0) == '%') {
        order.push(p.charAt(1));
        pattern += (p == '%Y') ? '(\\d{4})' : '(\\d{1,2})';
      } else {
        pattern += p.replace(/[.*+?^${}()|[\]\\\/-]/g, '\\$&').replace(/ /g, '\\s+');
      }
    }
    var m = new RegExp(pattern + '\\s*$').exec(String(text || ''));
    if (!m) return null;
    var v = { d: 1, m: 1, Y: 1900, H: 0, M: 0 };
    for (var k = 0; k < order.length; k++) v[order[k]] = parseInt(m[k + 1], 10);
    var date = new Date(v.Y, v.m - 1, v.d, v.H, v.M, 0);
    if (date.getDate() != v.d || date.getMonth() != v.m - 1) return null;
    return date;
  }
};

/* In-place editing of a column of a record view: the edit image of the column calls dyCmd with the
   column's control URL-encoded. The control takes the value's place; Enter, leaving it or a new
   choice in a list posts the new value to the program as the asynchronous field update ("dy1"), with
   the page's action number, and the program's answer, the value as stored and shown, takes the
   control's place; the answer's hidden "aCx" (the page's next number) replaces the page's own.
   Escape, a refusal (an answer without a value) or a failed request bring the old value back. Outside UTF-8 pages the value
   travels escaped in the page's own character set, as the program reads it there. */
function dyCmd(ev, name, control, letter, table, id, extra) {
  var span = document.getElementById(name + '_' + id + '_data');
  if (ev && ev.stopPropagation) ev.stopPropagation();
  if (!span || span.getAttribute('data-editing')) return false;
  var before = span.innerHTML;
  span.setAttribute('data-editing', '1');
  span.innerHTML = decodeURIComponent(control);
  var input = span.querySelector('input, select, textarea');
  if (extra) (new Function(decodeURIComponent(extra)))();
  var finished = false;
  function restore(html) {
    span.innerHTML = html;
    span.removeAttribute('data-editing');
  }
  function finish(save) {
    if (finished) return;
    finished = true;
    if (!save) { restore(before); return; }
    var value = input.type == 'checkbox' ? (input.checked ? '1' : '0') : input.value;
    var utf8 = String(document.characterSet || document.charset || '').toUpperCase() == 'UTF-8';
    var action = document.querySelector('input[name=aCx]');
    var fields = { ajax: '1', type: 'dy1', sid: (typeof sSID == 'undefined') ? '' : sSID, id: name, tab: table,
                   rfi: id, ety: letter, val: utf8 ? value : escape(value), aCx: action ? action.value : '' };
    qvPostService(fields, function (answer) {
      var holder = document.createElement('div');
      holder.innerHTML = answer;
      var next = holder.querySelector('input[name=aCx]');
      if (next) {
        var page = document.querySelectorAll('input[name=aCx]');
        for (var i = 0; i < page.length; i++) page[i].value = next.value;
        next.parentNode.removeChild(next);
      }
      var shown = holder.innerHTML;
      restore(shown.replace(/^\s+|\s+$/g, '') ? shown : before);
    });
  }
  if (!input) { restore(before); return false; }
  input.addEventListener('keydown', function (e) {
    if (e.key == 'Enter') { e.preventDefault(); finish(true); }
    else if (e.key == 'Escape') { e.preventDefault(); finish(false); }
  });
  input.addEventListener(input.tagName == 'SELECT' ? 'change' : 'blur', function () { finish(true); });
  input.focus();
  return false;
}
