#pragma once
// What the contracts sources share: the document an invoicing run builds its invoices in, and the
// small record and text helpers of the runs.

#include "contracts.h"

#include "doc_lib.h"

#include "resources.h"

#include <cstdio>
#include <string>

namespace contracts {

// The engine's document as a program that builds one needs it: its header table, party and line
// table, and the final store of the built invoice.
class CContractDoc : public CKelmDoc {
public:
    CContractDoc() : CKelmDoc(etCustomer) {}

    CDocHeadForm& Head() { return m_Head; }
    CEntityFile& Entity() { return m_Entity; }
    CDocItems& Items() { return m_Items; }
    dhd_stru& GetHeader() { return m_Header; }
    unsigned long SeriesRFI() const { return m_nSeriesRFI; }

    // Stores the built document as final by the engine's final save (SaveFinal) in a transaction of
    // its own: the series row locked first, the number taken from it, the document stored, the series
    // advanced, a signed kind signed, the document processed, committed. A failing step rolls
    // everything back; the texts collected go to `message` and are listed (errInvalidInput); a BEGIN
    // that fails answers false at once.
    bool StoreFinal(std::string& message);
};

// At most N - 1 bytes of the text (null gives "") into a text member.
template <size_t N>
void CopyText(char (&member)[N], const char* text)
{
    std::snprintf(member, N, "%s", text ? text : "");
}

// A date kept as "yyyy-mm-dd" (the empty date for "" or a text that is no date).
CMyDateTime StoredDate(const char* text);
// The number of days from `from` to `to`, both included.
long DaysBetween(const CMyDateTime& from, const CMyDateTime& to);

}  // namespace contracts
