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
