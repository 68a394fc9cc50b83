#pragma once
// Small texts shared by the document lists and listing reports.
//
// The number shorthands (fmtnum_Money, fmtnum_Fixed, fmtnum_Decimals, fmtnum_Quantity) live beside
// fmtnum in numfmt.h, the shipping-pending test is the document engine's (IsShippingPending,
// transportdocs.h) and the series totals clear themselves (AccumArrayStruct::Clear, listingtotals.h).

#include "entities.h"

// The short status of a document row: empty for a closed document (first status letter '1'), else
// the translated short status name ("_sPend", "_sPart", "_sVoided", or the letter itself) cut to
// the first part that fits in 5 characters. Cached per process by type code and first status letter;
// the text lives as long as the process.
const char* ShortStatusLabel(const char* typcod, const char* status);

// "<ent_id> - <ent_name> <ent_name2> (<ent_taxid>)": the id without leading blanks, the " - " only
// when there is an id, the tax id part only when there is one.
std::string EntityCaption(const ent_stru& entity);
