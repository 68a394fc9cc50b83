// Construction, copy and emptying of the document object.
#include "doc_lib.h"

#include "records.h"

#include "company.h"

using docengine::ZeroRecord;

// The letter is handed to the member tables so that they all work on the same side. The plain
// records are zeroed before ClearObject fills them from the freshly reset forms.
CKelmDoc::CKelmDoc(EntTypeEnum letter)
    : m_Head(letter),
      m_Items(nullptr, letter),
      m_Values(nullptr, letter),
      m_Entity(nullptr, letter),
      m_EntityClass(nullptr, letter),
      m_BillAddr(letter),
      m_ShipAddr(letter),
      m_Contact(nullptr, letter),
      m_SNBuffer(nullptr, letter),
      m_LineReason(nullptr, letter),
      m_Signature(nullptr, letter),
      m_Comment(nullptr, letter),
      m_cEntType(letter)
{
    m_Head.SetDoc(this);
    ZeroRecord(m_Header);
    ZeroRecord(m_Origin);
    ZeroRecord(m_Row);
    ZeroRecord(m_EntRecord);
    ZeroRecord(m_ProdRecord);
    ClearObject();
    // ClearObject does not touch this flag or the options below, so they survive when the object
    // is emptied for another document.
    m_bManufacture = letter == etArticle;
    // Without a company the two options keep their initial values.
    if (CSysCompany* company = GetCompany()) {
        m_bOpt1 = company->HasOption1();
        m_bOpt2 = company->HasOption2();
    }
}

// The tables are made for the letter and the header form pointed at this object first; the
// assignment then copies every member but the form's document.
CKelmDoc::CKelmDoc(const CKelmDoc& other) : CKelmDoc(other.m_cEntType) { *this = other; }

bool CKelmDoc::OnSaveObject() { return true; }

// Replaces all nine switches at once, including the two options that the constructor took from the
// company.
void CKelmDoc::SetDiscountsAndFiscalities(bool discount1, bool discount2, bool discount3, bool tax1, bool tax2,
                                          bool tax3, bool option1, bool option2, bool option3)
{
    m_bDisct1 = discount1;
    m_bDisct2 = discount2;
    m_bDisct3 = discount3;
    m_bTax1 = tax1;
    m_bTax2 = tax2;
    m_bTax3 = tax3;
    m_bOpt1 = option1;
    m_bOpt2 = option2;
    m_bOpt3 = option3;
}

// Each form is reset before its GetData, so that the plain record beside it receives the emptied
// values and not those of the last document.
void CKelmDoc::ClearObject()
{
    m_nRFI = 0;
    m_Head.RowReset();
    m_Head.GetData(m_Header);
    // The origin starts equal to the header, so an emptied document shows no difference between
    // the two.
    m_Origin = m_Header;
    m_Items.RowReset();
    m_Items.GetData(m_Row);
    m_Entity.RowReset();
    m_Entity.GetData(m_EntRecord);
    m_EntityClass.RowReset();
    m_Contact.RowReset();
    m_BillAddr.RowReset();
    m_ShipAddr.RowReset();
    m_SNBuffer.RowReset();
    m_Warehouse.RowReset();
    m_Signature.RowReset();
    m_Article.RowReset();
    m_Article.GetData(m_ProdRecord);
    m_cTaxClass = '1';
    m_nPartyHeld = m_nBillAddrHeld = m_nBusinessAddrAbsent = 0;
    m_Taxes.clear();
    m_bHasText = m_bHasArticle = m_bHasDoc = m_bHasService = m_bHasOther = m_bHasQuantities = false;
    m_bImportVoided = m_bImportClosed = m_bImportPend = m_bImportNullItems = m_bImportCreditItem = false;
    m_nImportItemType = 0;
    m_Rows.clear();
    m_RowsSN.clear();
    m_dReferredTaxes = CDecimal(0);
    m_RowReasons.clear();
    m_HeadReasons.clear();
    m_bLoaded = false;
}

const char* CKelmDoc::GetStt() { return m_Head.GetStr("dhd_s_stt"); }

// Reads the status from the plain header record, not from the form, so m_Header must be up to
// date. Both the switch and the billed-documents mode are needed.
bool CKelmDoc::ExpandedDocItems() const
{
    return m_bExpandSerialNumbers && StatusAt(m_Header.dhd_s_stt, hsDocMode) == dmcBilledDocuments;
}

// Searches by row number and answers a zero-based position in m_Rows, or -1 when the line is not
// there. The position holds only until rows are added or removed.
int CKelmDoc::FindRowIndex(unsigned long line) const
{
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        if (m_Rows[i].rfi == line)
            return static_cast<int>(i);
    }
    return -1;
}
