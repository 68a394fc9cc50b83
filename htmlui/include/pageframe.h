#pragma once
// The canvas around a page body. The rest of the page frame (head, banner, error box, alerts,
// new-window link, style sheets and foot) are the hooks and members of CBasicApp (basicapp.h).

// "<table ATTRIBUTES ...><tr><td ... class="canvas" id="frame<title>"><!--CANVAS_BEGIN-->"
void CanvasBegin(const char* attributes);
void CanvasEnd();

// The touch-screen flag: the point-of-sale program sets it for its touch-screen pages, which then
// get their touch scripts and no message place.
void SetTouchScreen(bool on);
bool IsTouchScreen();
