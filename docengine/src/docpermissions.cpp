// What the signed-in user may do with the loaded document: modify it, cancel it, print it.
#include "doc_lib.h"

#include "docwork.h"
#include "records.h"

#include "dockinds.h"
#include "mydb.h"
#include "paytypes.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>

using docengine::CompanyNumber;
using docengine::OneOf;

namespace {

// Documents dated before the stock start date lie in a closed period, which only administrators reach.
bool InClosedPeriod(const dhd_stru& header)
{
    const CMyDateTime& start = DateZero();
    return !CQuorinUser::IsAdmin() && !start.IsEmpty() &&
           static_cast<uint32_t>(header.dhd_dt) < static_cast<uint32_t>(start);
}

// A printed customer document stays as printed when the company says so, except for administrators.
bool PrintedAndLocked(const dhd_stru& header, EntTypeEnum side)
{
    return side == etCustomer && header.dhd_n_print != 0 && CompanyNumber("cmp_s_doc_no_edit") != 0 &&
           !CQuorinUser::IsAdmin();
}

// A shipping date later than 1900-01-01 (day 1) is one that was set.
bool Shipped(const dhd_stru& header) { return static_cast<uint32_t>(header.dhd_shp_dt) > 1; }

bool SignedOrCashAccounted(const dhd_stru& header)
{
    return IsDocSigned(header.dhd_typcod) || StatusAt(header.dhd_s_stt, hsAccount) == '2';
}

// A closed or partly fulfilled document that may still change: its kind closes its sources when
// saved, it returns a consignment (origin letter 'N'), or it was left open on purpose (bit 1 of the
// 5th status digit). Any other state is open to change.
bool OpenToChange(const dhd_stru& header, char originLetter)
{
    const char state = StatusAt(header.dhd_s_stt, hsState);
    if (state != '1' && state != '2')
        return true;
    return DocClosing(header.dhd_typcod) || (OneOf(header.dhd_typcod[0], "RW") && originLetter == 'N') ||
           ((StatusAt(header.dhd_s_stt, hsFlags) - '0') & 1) != 0;
}

}  // namespace

bool CKelmDoc::CanEdit()
{
    if (!m_bLoaded)
        return false;
    m_Head.GetData(m_Header);
    if (m_Head.IsDraft())
        return true;
    if (m_Head.IsTemporary() || InClosedPeriod(m_Header) || StatusAt(m_Header.dhd_s_stt, hsState) == 'n')
        return false;
    const bool delivered = IsShippingPostponed(m_Header.dhd_typcod, m_Header.dhd_f_2) && Shipped(m_Header);
    if (OpenToChange(m_Header, ClassifiedOrgType()) && !delivered) {
        if (PrintedAndLocked(m_Header, m_cEntType))
            return false;
        if (OneOf(m_Header.dhd_typcod[0], "IMNST") &&
            docengine::ReturnRefersTo(*::GetDatabase(), m_Head.TableName(), m_nRFI, false))
            return false;
        return !SignedOrCashAccounted(m_Header);
    }
    // Of the rest only an order still open may change.
    return m_Header.dhd_typcod[0] == 'O' && StatusAt(m_Header.dhd_s_stt, hsState) != '1';
}

bool CKelmDoc::CanDelete()
{
    if (!m_bLoaded)
        return false;
    m_Head.GetData(m_Header);
    if (m_Head.IsDraft())
        return true;
    if (m_Head.IsTemporary() || InClosedPeriod(m_Header) || !OpenToChange(m_Header, ClassifiedOrgType()))
        return false;
    if ((std::atol(m_Header.dhd_f_2) != 0 && Shipped(m_Header)) || PrintedAndLocked(m_Header, m_cEntType))
        return false;
    // A signed document is voided, never deleted: once voided there is nothing left to cancel.
    return !SignedOrCashAccounted(m_Header) || StatusAt(m_Header.dhd_s_stt, hsState) != 'n';
}

bool CKelmDoc::CanPrint()
{
    if (!m_bLoaded)
        return false;
    m_Head.GetData(m_Header);
    if (m_Head.IsTemporary() || m_Head.IsDraft())
        return false;
    if (!IsShippingDocControlled(m_Header.dhd_typcod) || CompanyNumber("cmp_ta_autprint") != 0)
        return true;
    // A controlled transport document travels only once the tax authority gave it its code.
    return ::GetDatabase()->ExistAny("doc_%c_dsg WHERE dsg_dhd=%lu AND dsg_idcode<>''",
                                     static_cast<char>(m_cEntType), m_nRFI);
}
