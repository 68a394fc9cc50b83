#pragma once
// The payment-type choice of documents (dhd_pay_type) read once and offered to any number of lists:
// a listing draws that column on every row, and a row reads nothing of its own.

#include "options.h"

#include <string>
#include <utility>
#include <vector>

class CPaymentTypeChoices {
public:
    // Adds to `options` what CPaymentTypeHelper adds (paytypes.h), in its order and with its choice
    // of the selected key. The types are read at the first call that reads them and kept for the
    // object's life; a read that fails (in the error list) adds none, and the next call reads again.
    void Fill(COptions& options);

private:
    bool m_bRead = false;
    bool m_bHasDefault = false;                                // a type is marked default
    std::vector<std::pair<std::string, std::string>> m_types;  // key and label, as stored, in offer order
};
