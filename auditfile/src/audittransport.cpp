// The transport-documents file: a 1.02_01 audit file of the transport documents registered for it,
// with the parties of the period, the products those documents move and their MovementOfGoods.

#include "auditfile.h"

#include "docstatus.h"
#include "records.h"

#include "errors.h"

#include <cstdio>
#include <string>

using docengine::OneOf;

void CTransportDocsWriter::Generate()
{
    m_writtenProducts.clear();
    m_excluded.clear();
    SectionTotals& totals = m_sections[ttMovementOfGoods];
    totals = SectionTotals();
    m_movementOfGoodsTotals.clear();
    // Counted first: a registered document that moves nothing is then left out of the parties and
    // products as well, and a job with nothing to move writes no file at all. A refused period is
    // reported by the run itself.
    if (!(m_to < m_from)) {
        CountTransportLines('c');
        CountTransportLines('s');
        if (NothingFound(totals.lines, "_sMovement_of_Goods")) {
            TrackError(errInvalidInput, "_sNo_documents_found_in_this_period");
            return;
        }
    }
    CAuditFileWriter2013::Generate();
}

void CTransportDocsWriter::WriteProducts(CXmlStreamWriter* xml)
{
    if (!WithinErrorLimit())
        return;
    WriteTransportProducts(xml, 'c');
    WriteTransportProducts(xml, 's');
}

void CTransportDocsWriter::WriteSourceDocuments(CXmlStreamWriter* xml)
{
    StartElement(xml, "SourceDocuments");
    if (WithinErrorLimit())
        WriteTransportMovements(xml);
    EndElement(xml);
}

bool CTransportDocsWriter::SelectAllCustomerDocs(char letter, const char* extraCondition)
{
    HeadTable(letter);
    return CAuditFileWriter2013::SelectAllCustomerDocs(letter, extraCondition);
}

bool CTransportDocsWriter::AcceptDocument()
{
    CDocHead& head = *m_headTable;
    const char* typeCode = head.GetStr("dhd_typcod");
    const char letter = head.GetLetter() == etSupplier ? 's' : 'c';
    const unsigned long record = head.GetCurrentRFI();
    // A sales invoice that moved goods is not a transport document of this file, whatever the screen
    // registered.
    if (!OneOf(*typeCode, "ABGHNRT") || m_excluded.count({letter, record}) != 0)
        return false;
    char key[64];
    std::snprintf(key, sizeof key, "doc_%c_dhd#SAF_TD#%lu", letter, record);
    LogError("DocRef", __LINE__, (std::string("DocRef:::(") + typeCode + ") " + key).c_str());
    return m_registered.LookupKeyUnsafe(key) != nullptr;
}

int CTransportDocsWriter::CountTransportLines(char letter) { return CountMovementLines(letter, &m_excluded); }

void CTransportDocsWriter::WriteTransportProducts(CXmlStreamWriter* xml, char letter)
{
    CDocHead& head = HeadTable(letter);
    if (SelectAllCustomerDocs(letter, nullptr)) {
        while (head.RSFetch()) {
            if (!AcceptDocument())
                continue;
            // The lines the stock movement writes: those with a quantity, every line of a voided
            // document.
            const bool voided = StatusAt(head.GetStr("dhd_s_stt"), hsState) == 'n';
            for (const dit_stru& line : DocumentLines(letter, head.GetCurrentRFI())) {
                if (line.dit_qty.IsZero() && !voided)
                    continue;
                const char type = line.dit_type[0];
                char key[32];
                std::snprintf(key, sizeof key, "%c%ld", type, line.dit_itm);
                if (m_writtenProducts.LookupKeyUnsafe(key))
                    continue;
                m_writtenProducts.Add(key, key);
                if (type == 'P' && m_articles.RowLoad(line.dit_itm))
                    WriteArticleProduct(xml, m_articles);
                else if (type == 'S' && m_services.RowLoad(line.dit_itm))
                    WriteServiceProduct(xml, m_services);
            }
        }
        head.RSClose();
    }
    if (letter == 'c')
        WriteFixedProducts(xml, true);
}

void CTransportDocsWriter::WriteTransportMovements(CXmlStreamWriter* xml)
{
    SectionTotals& totals = m_sections[ttMovementOfGoods];
    totals.creditAmount = totals.debitAmount = totals.currencyCredit = totals.currencyDebit = CDecimal();
    totals.controlDebit = totals.controlCredit = CDecimal();
    WriteCountedMovements(xml);
}
