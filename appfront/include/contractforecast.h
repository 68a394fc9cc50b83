#pragma once
// The contract billing forecast: the recurring contract periods of the next 120 days that have no
// invoice yet, and the block of the search board that sums them into four buckets by days from
// today (below 30, 60, 90, and 90 or more).
//
// Contracts are rows of contract_file: billed when the status "ctf_s_stt" is NULL or '0', from the
// begin date "ctf_fm" in periods of the code "ctf_freq" (NextPeriod) up to "ctf_to" when set, each
// period worth "ctf_up" less "ctf_dsc" percent. A period counts as billed when a final, not voided
// customer document (doc_c_dhd: "dhd_f_1" '0', "dhd_s_tmp" '0', status not 'n' first) of the
// contract's customer carries the contract's row in "dhd_freq" and the start in "dhd_shp_dt".
//
// Company-profile values: "ctfTotals" the day ("yyyy-mm-dd") the four totals were last computed,
// "ctfTotals0" .. "ctfTotals3" the totals as decimal texts. Computed at most once a day unless the
// button "_aRecalculate" is posted; a failed computation stores zeros and keeps the old day.

#include "kstring.h"

// Appends to `periods` pairs of texts, contract by contract in begin-date order: the start of an
// unbilled period ("yyyy-mm-dd") from today to today + 120, then its amount (all decimals).
// Contracts without begin date or customer are reported as information; a walk whose next start is
// no later date ("_sInvalid_date") is reported as a program error and that contract adds nothing.
// False ("Syntax error", program error) when the contracts cannot be read. The billed periods are
// read for a block of contracts at a time, not period by period.
bool ListContractsAwaitingBilling(StringArray& periods);

// The forecast block of the search board (its variable "contract").
void RenderContractForecast();
