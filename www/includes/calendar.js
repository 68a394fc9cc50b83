/* The date picker: a month table shown under its button; a click on a day writes the date into the
   input field in the page's format (and the time, for date-time fields). One picker at a time. */
var QvJS = (typeof QvJS == 'undefined') ? {} : QvJS;

QvJS.Cal = function (params) {
  this.params = params;
  this.input = QvJS.Util.byId(params.inputField);
  this.element = null;
  var current = this.input ? QvJS.Util.parseDate(this.input.value, params.ifFormat) : null;
  this.date = current || new Date();
  if (!current && !params.showsTime) { this.date.setHours(0); this.date.setMinutes(0); }
  this.shown = new Date(this.date.getFullYear(), this.date.getMonth(), 1);
};

QvJS.Cal.active = null;

QvJS.Cal.texts = function () {
  return QvJS.Cal.lang || {
    days: ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'],
    shortDays: ['Su', 'Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa'],
    months: ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
             'October', 'November', 'December'],
    today: 'Today', close: 'Close', time: 'Time'
  };
};

QvJS.Cal.prototype.show = function (anchor) {
  if (QvJS.Cal.active) QvJS.Cal.active.hide();
  QvJS.Cal.active = this;
  this.element = document.createElement('div');
  this.element.className = 'qvcal';
  this.element.id = 'qvcal_' + this.params.inputField;
  document.body.appendChild(this.element);
  this.render();
  var at = QvJS.Util.position(anchor || this.input);
  this.element.style.position = 'absolute';
  this.element.style.left = at.x + 'px';
  this.element.style.top = at.y + 'px';
};

QvJS.Cal.prototype.hide = function () {
  if (this.element && this.element.parentNode) this.element.parentNode.removeChild(this.element);
  this.element = null;
  if (QvJS.Cal.active == this) QvJS.Cal.active = null;
};

QvJS.Cal.prototype.button = function (cls, text, action) {
  var self = this, b = document.createElement('span');
  b.className = cls;
  b.appendChild(document.createTextNode(text));
  b.onclick = function (ev) { action.call(self); if (ev && ev.stopPropagation) ev.stopPropagation(); return false; };
  return b;
};

QvJS.Cal.prototype.render = function () {
  var t = QvJS.Cal.texts(), self = this, el = this.element;
  while (el.firstChild) el.removeChild(el.firstChild);

  var head = document.createElement('div');
  head.className = 'qvcal-head';
  head.appendChild(this.button('qvcal-nav qvcal-prev', '\u00ab', function () { this.moveMonth(-1); }));
  var title = document.createElement('span');
  title.className = 'qvcal-title';
  title.appendChild(document.createTextNode(t.months[this.shown.getMonth()] + ' ' + this.shown.getFullYear()));
  head.appendChild(title);
  head.appendChild(this.button('qvcal-nav qvcal-next', '\u00bb', function () { this.moveMonth(1); }));
  el.appendChild(head);

  var table = document.createElement('table'), row = table.insertRow(-1), first = this.params.firstDay || 0;
  table.className = 'qvcal-days';
  for (var i = 0; i < 7; i++) {
    var th = document.createElement('th');
    th.appendChild(document.createTextNode(t.shortDays[(i + first) % 7]));
    row.appendChild(th);
  }
  var day = new Date(this.shown.getFullYear(), this.shown.getMonth(), 1);
  day.setDate(1 - ((day.getDay() - first + 7) % 7));
  for (var w = 0; w < 6; w++) {
    row = table.insertRow(-1);
    for (var d = 0; d < 7; d++) {
      var cell = row.insertCell(-1), value = new Date(day.getFullYear(), day.getMonth(), day.getDate());
      cell.appendChild(document.createTextNode(String(day.getDate())));
      cell.className = 'qvcal-day' + (day.getMonth() != this.shown.getMonth() ? ' qvcal-other' : '') +
        (this.sameDay(day, this.date) ? ' qvcal-selected' : '');
      cell.setAttribute('data-date', QvJS.Util.formatDate(value, '%Y-%m-%d'));
      cell.onclick = (function (picked) { return function () { self.pick(picked); return false; }; })(value);
      day.setDate(day.getDate() + 1);
    }
  }
  el.appendChild(table);

  if (this.params.showsTime) {
    var time = document.createElement('div');
    time.className = 'qvcal-time';
    time.appendChild(document.createTextNode(t.time + ' '));
    this.hour = this.timeInput(this.date.getHours(), 23, 'qvcal-hour');
    this.minute = this.timeInput(this.date.getMinutes(), 59, 'qvcal-minute');
    time.appendChild(this.hour);
    time.appendChild(document.createTextNode(':'));
    time.appendChild(this.minute);
    el.appendChild(time);
  }
  var foot = document.createElement('div');
  foot.className = 'qvcal-foot';
  foot.appendChild(this.button('qvcal-today', t.today, function () { this.pick(new Date()); }));
  foot.appendChild(this.button('qvcal-close', t.close, function () { this.hide(); }));
  el.appendChild(foot);
};

QvJS.Cal.prototype.timeInput = function (value, max, cls) {
  var input = document.createElement('input');
  input.type = 'text';
  input.size = 2;
  input.maxLength = 2;
  input.className = cls;
  input.value = QvJS.Util.pad2(value);
  input.setAttribute('data-max', String(max));
  return input;
};

QvJS.Cal.prototype.sameDay = function (a, b) {
  return a.getFullYear() == b.getFullYear() && a.getMonth() == b.getMonth() && a.getDate() == b.getDate();
};

QvJS.Cal.prototype.moveMonth = function (n) {
  this.shown = new Date(this.shown.getFullYear(), this.shown.getMonth() + n, 1);
  this.render();
};

QvJS.Cal.prototype.timePart = function (input, max) {
  var n = parseInt(input ? input.value : '0', 10);
  return (isNaN(n) || n < 0) ? 0 : Math.min(n, max);
};

QvJS.Cal.prototype.pick = function (date) {
  var picked = new Date(date.getFullYear(), date.getMonth(), date.getDate());
  if (this.params.showsTime) {
    picked.setHours(this.timePart(this.hour, 23));
    picked.setMinutes(this.timePart(this.minute, 59));
  }
  if (this.input) {
    this.input.value = QvJS.Util.formatDate(picked, this.params.ifFormat);
    if (typeof this.input.onchange == 'function') this.input.onchange();
  }
  this.hide();
};
