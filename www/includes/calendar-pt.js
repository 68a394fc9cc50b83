/* Portuguese texts of the date picker. */
var QvJS = (typeof QvJS == 'undefined') ? {} : QvJS;
QvJS.Cal = QvJS.Cal || function () {};
QvJS.Cal.lang = {
  days: ['Domingo', 'Segunda', 'Ter\u00e7a', 'Quarta', 'Quinta', 'Sexta', 'S\u00e1bado'],
  shortDays: ['Do', 'Se', 'Te', 'Qu', 'Qu', 'Se', 'S\u00e1'],
  months: ['Janeiro', 'Fevereiro', 'Mar\u00e7o', 'Abril', 'Maio', 'Junho', 'Julho', 'Agosto', 'Setembro',
           'Outubro', 'Novembro', 'Dezembro'],
  today: 'Hoje', close: 'Fechar', time: 'Hora'
};
