/* English texts of the date picker. */
var QvJS = (typeof QvJS == 'undefined') ? {} : QvJS;
QvJS.Cal = QvJS.Cal || function () {};
QvJS.Cal.lang = {
  days: ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'],
  shortDays: ['Su', 'Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa'],
  months: ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
           'October', 'November', 'December'],
  today: 'Today', close: 'Close', time: 'Time'
};
