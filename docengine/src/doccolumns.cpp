// What print templates read of a document: its columns, its name and its amount in the base currency.
#include "doc_lib.h"

#include "company.h"
#include "currencies.h"
#include "dockinds.h"

#include <cstring>

namespace {

constexpr const char kShippingPrefix[] = "ship.";
// sizeof counts the closing NUL, so the array of 6 gives a prefix length of 5.
constexpr size_t kShippingPrefixLength = sizeof kShippingPrefix - 1;

bool StartsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

}  // namespace

// The first table that knows the name wins, so a column found in both the items and the head is
// read from the items. The addresses, contact and company are asked only after the five main
// tables. The result is null for a null or unknown name.
CCol* CKelmDoc::GetCol(const char* name)
{
    if (!name)
        return nullptr;
    m_sColName = name;
    CCol* column = nullptr;
    for (CKelmTable* table : {static_cast<CKelmTable*>(&m_Items), static_cast<CKelmTable*>(&m_Head),
                              static_cast<CKelmTable*>(&m_Entity), static_cast<CKelmTable*>(&m_Series),
                              static_cast<CKelmTable*>(&m_Article)}) {
        if ((column = table->GetCol(name)))
            break;
    }
    if (!column) {
        if (StartsWith(name, kShippingPrefix)) {
            // The address table knows its columns without the prefix, so "ship.x" is looked up as
            // "x". Without the prefix, the name goes to the billing address.
            m_sColName = name + kShippingPrefixLength;
            column = m_ShipAddr.GetCol(m_sColName.c_str());
        } else {
            column = m_BillAddr.GetCol(name);
        }
    }
    if (!column && StartsWith(name, "cnt_"))
        column = m_Contact.GetCol(name);
    if (!column && StartsWith(name, "cmp_")) {
        if (CSysCompany* company = GetCompany())
            column = company->GetCol(name);
    }
    // Templates are written by users: a stored secret must never reach a printed page.
    if (column && column->GetInputType() == ftPassword)
        return nullptr;
    return column;
}

// The returned pointer belongs to m_sDocName and holds until that string is next changed; a caller
// that needs the name longer must copy it.
const char* CKelmDoc::GetDocName()
{
    if (m_bSeriesLoaded)
        m_sDocName = m_Series.GetStr("ser_title");
    else if (m_Header.dhd_ser[0] != '\0')
        m_sDocName = GetDocumentName(m_Header.dhd_ser);
    else
        m_sDocName.clear();
    return m_sDocName.c_str();
}

CDecimal CKelmDoc::GetCounterAmount()
{
    CDecimal amount(0);
    // The document's own date is passed for the conversion, not today's.
    MoneyConvert(&amount, m_Header.dhd_cur, m_Header.dhd_tot, GetDefaultCurrency(), m_Header.dhd_dt, nullptr);
    return amount;
}
