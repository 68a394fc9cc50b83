/* effects.js: named by every page head. The pages of the framework need nothing from it yet; screens that
   do add their functions here. */
