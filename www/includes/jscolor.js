/* The colour inputs of the point of sale's settings: each input of class "jscolor" holds six
   hexadecimal digits; a swatch beside it shows the colour while the user types, and a text that is
   no colour is marked (the server refuses it on save). */
(function () {
  function valid(text) { return /^[0-9A-Fa-f]{6}$/.test(text); }

  function attach(input) {
    var swatch = document.createElement('span');
    swatch.className = 'jscolor_swatch';
    swatch.style.display = 'inline-block';
    swatch.style.width = '1.5em';
    swatch.style.height = '1em';
    swatch.style.marginLeft = '0.4em';
    swatch.style.border = '1px solid #888';
    input.parentNode.insertBefore(swatch, input.nextSibling);
    function show() {
      var text = input.value.trim();
      if (valid(text)) {
        swatch.style.backgroundColor = '#' + text;
        input.classList.remove('jscolor_bad');
      } else {
        swatch.style.backgroundColor = 'transparent';
        input.classList.add('jscolor_bad');
      }
    }
    input.addEventListener('input', show);
    show();
  }

  function start() {
    Array.prototype.forEach.call(document.querySelectorAll('input.jscolor'), attach);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
