#pragma once
// The action number of the page a request answers (session.h describes action numbers). Every
// number drawn is a committed sys_keys row, so a page draws one: the request road draws it at the
// start, its links carry it, and the form of the page foot carries the same one. A number drawn for
// another session (the request signed in, or cloned the session of a pop-up, after drawing it) is
// never handed out: that session could not take it.

// Draws a new number for the current session (CQuorinSession::AllocateActionID) and remembers it
// as the page's; 0 when none could be drawn.
unsigned long DrawPageActionID();
// The page's number while it is still the session's current number and the current session is
// the one it was drawn for; otherwise a new one, as DrawPageActionID.
unsigned long PageActionID();
