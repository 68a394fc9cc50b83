// CTempQuorinDoc: the point of sale's sale, a temporary document between requests, its lines built
// from articles, services and texts, and its final save.
#include "quorindoc.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "discounts.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "querylink.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

template <size_t N>
void CopyText(char (&member)[N], const char* text)
{
    // Cuts to the field's size and writes null as an empty string, so the row fields filled below
    // are always terminated.
    std::snprintf(member, N, "%s", text ? text : "");
}

}  // namespace

CTempQuorinDoc::CTempQuorinDoc(DocMenuEnum menu, EntTypeEnum entity) : CQuorinDocument(menu, entity) {}

// Resumes the temporary document of that number or starts a new one, and returns the id of the
// document now loaded, or 0 when no series can be set or the store fails.
unsigned long CTempQuorinDoc::CreateDocument(unsigned long number, unsigned long series, int taxIncluded)
{
    if (number != 0 && LoadTemporary(number)) {
        // Empty means no lines, no entity and no one-off party data; such a document is dropped
        // and a new one started.
        const bool empty = m_Rows.empty() && m_Head.GetInt("dhd_ent") == 0 && !*m_Head.GetStr("dhd_ent_data");
        if (empty) {
            DiscardDocument(number);
        } else {
            const std::string seriesId = m_Head.GetStr("dhd_ser");
            // If the stored series cannot be set up again, the code goes on to a new document and
            // the old one stays stored.
            if (InitSeries(0, 0, seriesId.c_str()))
                return m_nRFI;
        }
    }
    // Clears whatever LoadTemporary left in the object before the new document is set up.
    ClearObject();
    NewDoc();
    // Both series and number must be there already; otherwise the series is set from the caller's
    // arguments.
    const bool numbered = *m_Head.GetStr("dhd_ser") && *m_Head.GetStr("dhd_sqno");
    if (!numbered && !SetDocStatusAndSeries(0, series, taxIncluded, nullptr)) {
        TrackError(errProgram, "_sNo_Series");
        return 0;
    }
    return SaveTemporary() ? m_nRFI : 0;
}

void CTempQuorinDoc::DiscardDocument(unsigned long number)
{
    if (number != 0) {
        // Only a document still temporary goes: the loaded header when it is that document, else the
        // stored row tells.
        bool temporary = false;
        // The loaded header answers without a query, but only when it belongs to the number asked
        // for.
        if (m_nRFI == number && m_Head.IsTemporary()) {
            temporary = true;
        } else {
            CMyDB& db = *GetDatabase();
            if (db.Open("SELECT dhd_s_tmp FROM %s WHERE rfi=%lu", m_Head.TableName(), number)) {
                // A number without a row counts as not temporary, so nothing is deleted.
                temporary = db.Fetch() && std::strcmp(db.GetColValue(1), "1") == 0;
                db.Close();
            }
        }
        if (temporary)
            (void)DeleteDoc(number, false);
    }
    // The object is cleared even when the stored document was kept or the number was 0.
    ClearObject();
}

bool CTempQuorinDoc::SaveDocument()
{
    // A sale with neither an entity nor one-off data gets a blank party before it is totalled and
    // checked.
    if (m_Head.GetInt("dhd_ent") == 0 && !*m_Head.GetStr("dhd_ent_data"))
        SetBlankEntity(m_Head, m_Entity);
    (void)Totalize();   // the final save totals again
    // The two results are kept in members so that they can tell which check stopped the save. When
    // this one fails, m_bSNValid keeps its earlier value.
    m_bDocValid = IsValidDoc(true, nullptr);
    if (!m_bDocValid)
        return false;
    m_bSNValid = IsValidDocSN(false);
    if (!m_bSNValid) {
        TrackError(errInvalidInput, "_sEnter_Serial_Number");
        return false;
    }
    // The first character is tested so that an empty status is not read past its end.
    if (GetStt()[0] && GetStt()[1] == '1')
        m_Head.Set("dhd_ok", m_Head.GetMoney("dhd_tendered"));
    return SaveDocumentFinal();
}

void CTempQuorinDoc::PrintDocumentRender(unsigned long number)
{
    CAppStatus::AddClientScript("print.js");   // DocPrint
    JavaBegin();
    std::string link = BuildQueryLine("print=%d&doc_prt=%ld", static_cast<int>(Session.GetSID()),
                                      static_cast<long>(number));
    // The link goes into a script string, not into HTML, so an entity such as &amp; would stay in
    // the address as text.
    RemoveHTMLEntities(link);
    cgiout("DocPrint('%s','');\n", link.c_str());
    JavaEnd();
}

void CTempQuorinDoc::SetBlankEntity(CDocHead& head, CEntityFile& entity)
{
    head.Set("dhd_ent_data", std::string(kOneOffPartyLength, ' ').c_str());
    head.Set("dhd_ent_id", "");
    entity.Set("ent_taxid", "");
    head.Set("dhd_ent", 0L);
}

// ---- Lines ------------------------------------------------------------------------------------------------------

bool CTempQuorinDoc::BuildLine(char type, unsigned long item, const char* text, const CDecimal& quantity,
                               const CDecimal& price, bool priceWithTax, const CDecimal& discount1,
                               const CDecimal& discount2, const CDecimal& discount3)
{
    // Builds one line in m_Row and hands it to m_Items; SaveDocumentLine adds it to the document.
    // Other types are refused before any member changes.
    if (type != 'T' && type != 'S' && type != 'P')
        return false;
    m_Head.GetData(m_Header);
    // Clearing first keeps values of the previous line out of the new one.
    m_Items.RowClear();
    m_Items.GetData(m_Row);
    dit_stru& row = m_Row;
    // A price of -1 asks for the list price. The row holds 0 until ArticleLine fills it in.
    const bool listPrice = price == CDecimal(-1);
    // Type 'P' starts as "P00000"; ArticleLine then sets the move type in it.
    CopyText(row.dit_s_stt, std::string(1, type).append("00000").c_str());
    row.dit_dt = m_Header.dhd_dt;
    CopyText(row.dit_type, std::string(1, type).c_str());
    CopyText(row.dit_s_taxinc, "0");
    CopyText(row.dit_cur, m_Header.dhd_cur);
    CopyText(row.dit_typcod, m_Header.dhd_typcod);
    row.dit_qty = quantity;
    row.dit_up = listPrice ? CDecimal(0) : price;
    row.dit_dsc1 = discount1;
    row.dit_dsc2 = discount2;
    row.dit_dsc3 = discount3;

    if (type == 'T') {
        std::string first, rest;
        const int width = GetDescrLen();
        BreakString(text ? text : "", width, first, rest);
        CopyText(row.dit_descr, first.c_str());
        // With a width of 40, the second description takes at most 40 characters of the rest and
        // anything beyond is dropped.
        CopyText(row.dit_descr2, rest.substr(0, static_cast<size_t>(width)).c_str());
    } else if (type == 'S') {
        ServiceLine(item, priceWithTax);
    } else if (!ArticleLine(item, listPrice, priceWithTax)) {
        return false;
    }
    if (!AdjustDocStatusForRow(row))
        return false;
    // Reached only when the line was accepted, so a refused one leaves m_Items cleared.
    m_Items.SetData(row);
    return true;
}

void CTempQuorinDoc::ServiceLine(unsigned long item, bool priceWithTax)
{
    // An unknown service leaves the line as BuildLine filled it.
    if (!m_Service.RowLoad(item))
        return;
    auto service = std::make_unique<srv_stru>();
    m_Service.GetData(*service);
    dit_stru& row = m_Row;
    row.dit_itm = static_cast<long>(service->rfi);
    row.dit_fam = 0;
    row.dit_dsc1 = CDecimal();
    row.dit_uc = service->srv_uc;
    row.dit_tax = service->srv_tax;
    const bool withTax = service->srv_s_taxinc[0] == '1';
    CopyText(row.dit_s_taxinc, priceWithTax ? "2" : withTax ? "1" : "0");
    // The service's own price replaces the one passed to BuildLine, just as its first discount was
    // set to zero above.
    row.dit_up = service->srv_up;
    // A net price of 100 with 21 percent tax becomes 121. A price that already includes tax is
    // left alone, or the tax would be added twice.
    if (priceWithTax && !withTax)
        row.dit_up = row.dit_up * (CDecimal(1) + row.dit_tax / CDecimal(100));
    CopyText(row.dit_kit_id, service->srv_id);
    CopyText(row.dit_descr, service->srv_descr);
    CopyText(row.dit_unit, service->srv_unit);
    if (row.dit_qty.IsZero())
        row.dit_qty = CDecimal(1);
}

// An article that is not found leaves the line as built so far.
bool CTempQuorinDoc::ArticleLine(unsigned long item, bool listPrice, bool priceWithTax)
{
    if (!m_Article.RowLoad(item))
        return true;
    m_Article.GetData(m_ProdRecord);
    const kit_stru& a = m_ProdRecord;
    const dhd_stru& h = m_Header;
    dit_stru& row = m_Row;
    TakeArticleIntoLine(a, priceWithTax);
    // ClassifiedMoveType depends on this call, so the order matters. The origin is passed only
    // when one is loaded.
    ClassifyDocument(h, m_Origin.rfi != 0 ? &m_Origin : nullptr);
    SetMoveType(row.dit_s_stt, ClassifiedMoveType());
    // A price given by the caller ends the work here: the list price, discounts and price checks
    // below do not apply to it.
    if (!listPrice)
        return true;

    (void)TakeListPrice(a, row.dit_cur, priceWithTax);
    const EntTypeEnum side = GetEntType();
    if (side == etCustomer) {
        // The customer's own discount comes before the article's, and either replaces the one
        // passed to BuildLine.
        row.dit_dsc1 = m_EntRecord.ent_dsc.NotZero() ? m_EntRecord.ent_dsc : a.kit_dsc1;
        CheckDiscountByCat(side, static_cast<unsigned long>(h.dhd_r_6), static_cast<unsigned long>(a.kit_dsctab),
                           row.dit_dsc1);
        // A zero quantity becomes the article's minimum, for example 6, or 1 when it has none.
        if (row.dit_qty.IsZero())
            row.dit_qty = a.kit_o_qtmin.NotZero() ? a.kit_o_qtmin : CDecimal(1);
    } else if (side == etSupplier) {
        // For a supplier there is no fallback to the article's discount, and a zero quantity stays
        // zero.
        row.dit_dsc1 = m_EntRecord.ent_dsc;
        CheckDiscountByCat(side, static_cast<unsigned long>(h.dhd_r_6), static_cast<unsigned long>(a.kit_dsctab),
                           row.dit_dsc1);
    }
    SetSuggestedCostPrice(row, h, a);
    // Both texts are gathered, but they are reported only when CheckItemPrices refuses the line;
    // the result of SetDocItemPrices alone does not stop it.
    std::string priced, checked;
    (void)SetDocItemPrices(row, h, a, priced);
    if (CheckItemPrices(row, h, a, checked))
        return true;
    TrackError(errInvalidInput, "%s", (priced + checked).c_str());
    return false;
}

bool CTempQuorinDoc::SaveDocumentLine()
{
    if (!BulkAddItem(false, nullptr, true))
        return false;
    // Reads the row back so that m_Row matches what m_Items holds after the add.
    m_Items.GetData(m_Row);
    return true;
}

// Totals come first so that the stored document carries them; if they fail, nothing is stored.
bool CTempQuorinDoc::UpdateTemporary() { return Totalize() && SaveTemporary(); }
