// The classification of a document's kind and what may be done with the document.
#include "doc_lib.h"

#include "records.h"

#include "dockinds.h"

using docengine::OneOf;

// Builds the whole classification in a local and stores it in m_Class at the end, so nothing reads
// a half-filled one. `origin` may be null, and the fields that depend on it are then not set here.
// CanEditRows, and the move type CopyLines puts on lines, rely on this having run for the current
// header.
void CKelmDoc::ClassifyDocument(const dhd_stru& header, const dhd_stru* origin)
{
    Classification c;
    c.docType = header.dhd_typcod[0];
    char mode = StatusAt(header.dhd_s_stt, hsDocMode);
    // The digit becomes a number: '3' gives 3, while '0' and anything that sorts below it, a NUL
    // included, give 0.
    c.docMode = mode > '0' ? static_cast<unsigned>(mode - '0') : 0;
    c.subStatus = header.dhd_f_go[0];
    // Three things must hold: the header names an origin, a record was passed, and that record was
    // really loaded (its rfi is not 0).
    c.originDoc = header.dhd_org != 0 && origin && origin->rfi != 0;
    c.delayedShippingInvoice = header.dhd_f_2[0] == '1';
    if (c.originDoc) {
        c.orgType = origin->dhd_typcod[0];
        c.invoiceFromDelivery = IsInvoiceFromDelivery(header.dhd_typcod, origin->dhd_typcod);
        c.overOrderOrConsignation = OneOf(c.orgType, "ON");
        c.deliveryForDelayedShippingInvoice = OneOf(c.docType, "TB") && OneOf(c.orgType, "ISM");
    }
    c.moveType = DocMovesStock(header.dhd_typcod, header.dhd_f_2, header.dhd_f_go[0]);
    // An 'X' is a transfer whatever it moves; a '4' is one only when its move type is 'O'.
    c.warehouseTransfer = c.docType == 'X' || (c.docType == '4' && c.moveType == 'O');
    c.payment = DocPayment(header.dhd_typcod);
    c.financial = DocFinancial(header.dhd_typcod);
    c.accountsRP = DocAccountable(header.dhd_typcod);
    // An invoice whose shipping is delayed counts here even when its move type is 0.
    c.affectsOrder = c.delayedShippingInvoice || c.moveType != 0;
    // The two ranges do not touch: 'B' is a move in, 'O' a move out, and 0 or a letter such as 'H'
    // is neither.
    c.moveIn = c.moveType >= 'A' && c.moveType <= 'G';
    c.moveOut = c.moveType >= 'M' && c.moveType <= 'S';
    c.articlesAndInventory = true;
    m_Class = c;
}

// With an origin, only an I, M or S without delayed shipping may change its entity. Without one,
// the change is allowed until m_bHasDoc is set, and refused for a '5'.
bool CKelmDoc::CanChangeEntity() const
{
    char letter = m_Header.dhd_typcod[0];
    if (m_Header.dhd_org != 0)
        return OneOf(letter, "IMS") && m_Header.dhd_f_2[0] != '1';
    return !m_bHasDoc && letter != '5';
}

bool CKelmDoc::CanEditRows() const
{
    if (m_Class.originDoc && (m_Class.invoiceFromDelivery || m_Class.payment || m_Class.financial ||
                              m_Origin.dhd_f_2[0] == '1'))
        return false;
    if (StatusAt(m_Header.dhd_s_stt, hsDocMode) == dmcBilledDocuments)
        return true;
    return m_Header.dhd_typcod[0] != '5';
}

// Wider than CanEditRows: a payment made from an origin has its rows locked, yet in the
// dmcBilledDocuments mode it can still gain new ones.
bool CKelmDoc::CanAddRows() const
{
    return CanEditRows() || StatusAt(m_Header.dhd_s_stt, hsDocMode) == dmcBilledDocuments;
}

// The second character of the type code gives the side, and a code with neither side needs no
// authorisation. The letter lists then narrow it: an 'I' needs one on the customer side only, a
// 'P' on the supplier side only. A letter in none of the lists needs one on both sides.
bool CKelmDoc::RequiresAuthorization() const
{
    char letter = m_Header.dhd_typcod[0];
    char side = letter ? m_Header.dhd_typcod[1] : '\0';
    if (side != etCustomer && side != etSupplier)
        return false;
    if (OneOf(letter, "12FG"))
        return false;
    if (OneOf(letter, "ABDEIJKMNOQRSTW"))
        return side == etCustomer;
    if (OneOf(letter, "CLPY"))
        return side == etSupplier;
    return true;
}
