// The totals of the document being edited.
#include "doc_lib.h"

#include "doctaxvalues.h"

namespace {

// A cash advance or a payment return counts only by its amount: its document's taxes were
// charged elsewhere.
bool CarriesTaxLines(const dit_stru& line)
{
    const char label = line.dit_s_lbl[0];
    return IsLineKind(line.dit_s_stt, lkDocument) && label != 'V' && label != 'U';
}

}  // namespace

bool CKelmDoc::Totalize()
{
    // The tax lines of every referenced document first, in a few statements for the whole document.
    std::vector<unsigned long> referenced;
    for (const dit_stru& line : m_Rows) {
        if (CarriesTaxLines(line) && line.dit_itm > 0)
            referenced.push_back(static_cast<unsigned long>(line.dit_itm));
    }
    docengine::TaxLinesByDocument taxLines;
    if (!docengine::ReadDocTaxValues(m_cEntType, referenced, taxLines))
        return false;

    m_bHasText = m_bHasArticle = m_bHasDoc = m_bHasService = m_bHasOther = m_bHasQuantities = false;
    m_Head.GetData(m_Header);
    CDocCalculator calculator(m_Header);
    for (dit_stru& line : m_Rows) {
        const char kind = LineKind(line.dit_s_stt);
        const std::vector<dvl_stru>* lineTaxes = nullptr;
        if (CarriesTaxLines(line)) {
            auto found = taxLines.find(static_cast<unsigned long>(line.dit_itm));
            lineTaxes = found != taxLines.end() ? &found->second : nullptr;
        }
        calculator.AddRow(line, lineTaxes);

        switch (kind) {
        case lkDocument: m_bHasDoc = true; break;
        case lkArticle: m_bHasArticle = true; break;
        case lkService: m_bHasService = true; break;
        case lkText: m_bHasText = true; break;
        default: m_bHasOther = true; break;
        }
        // Quantities of articles, services and free lines count down to the sixth decimal, as the
        // calculator counts them.
        const bool counted = kind == lkArticle || kind == lkService || kind == lkText;
        if (counted && !line.dit_qty.IsEqual(CDecimal(), 6))
            m_bHasQuantities = true;
    }
    calculator.Finish();
    m_Taxes = calculator.GetTaxes();
    return m_Head.SetData(m_Header);
}
