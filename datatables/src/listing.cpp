// CQuorinListing: the frame of a listing that ends with its row count.
#include "listing.h"

#include "htmltable.h"
#include "resources.h"

#include <string>

namespace {

// The count of a listing that is not known.
constexpr unsigned kCountNotKnown = 0x7FFFFFFF;

}  // namespace

CQuorinListing::CQuorinListing(const char* titleKey) : m_sTitle(qvString2(nullptr, titleKey ? titleKey : "")) {}

void CQuorinListing::ListingBegin()
{
    m_nRows = 0;
    m_bTruncated = false;
}

void CQuorinListing::ListingEnd(unsigned count, bool truncated)
{
    if (!m_bFooter || count == kCountNotKnown)
        return;
    if (truncated)
        m_bTruncated = true;
    if (count != 0)
        m_nRows = static_cast<int>(count);
    std::string text = "(";
    if (m_bTruncated) {
        text += qvString2(nullptr, "_sFirst");
        text += " ";
    }
    text += std::to_string(m_nRows) + " " + qvString2(nullptr, "_sRecords") + ")";
    par(m_bTruncated ? "lfooW" : "lfoo", "%s", text.c_str());
}
