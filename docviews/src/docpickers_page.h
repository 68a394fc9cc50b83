#pragma once
// What the pickers' pages share (private to docviews).

#include "dochead.h"
#include "doctypes.h"

// Opens the table "popup" with its centred cell and makes the user and company profile sections
// "<entity letter><program name>".
void BeginPickerPage();
void EndPickerPage();

// The series of the document being made: the request's "_lDocument", else the profile default
// "_lDocument" (kept as the default), else the series of the target document itself (the openers'
// links name only the target). False when none loads; `series` is then left alone.
bool ChoosePickerSeries(CDocumentSeries& table, ser_stru& series, unsigned long target);
