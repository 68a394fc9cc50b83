// The sales-tax rates screen and the change of a rate on articles, services and contracts.
#include "admintaxes.h"

#include "systables.h"

#include "numfmt.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// tax_id as stored: a code column keeps an all-digit code right-aligned.
std::string StoredTaxID(CMyDB& db, const std::string& text) { return db.EscapeSQLString(AdjustedCode(text.c_str(), 5)); }

// The rate in queries and links: two decimals and a point.
std::string SqlRate(const CDecimal& rate) { return rate.ToString(2); }

// A typed rate in the user's format: digits, thousands separators and at most one decimal mark,
// blanks around it; nothing else (no sign, no exponent).
bool TypedRateIsNumber(const char* text)
{
    const char decimal = GetDecimalSeparator();
    const char thousands = GetThousandsSeparator();
    std::string kept = text ? text : "";
    while (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
    size_t at = kept.find_first_not_of(' ');
    kept = at == std::string::npos ? "" : kept.substr(at);
    bool digits = false;
    bool mark = false;
    for (char c : kept) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits = true;
        else if (c == decimal && !mark)
            mark = true;
        else if (c != thousands || mark)
            return false;
    }
    return digits || kept.empty();
}

// A rate of a link: digits with at most one point; false for anything else.
bool ReadLinkRate(const char* text, CDecimal& rate)
{
    const std::string value = text ? text : "";
    if (value.empty() || value.size() > 20)
        return false;
    bool digits = false;
    bool point = false;
    for (char c : value) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits)
        return false;
    rate = CDecimal(value.c_str());
    return true;
}

long Count(CMyDB& db, const char* query, const std::string& rate)
{
    long count = 0;
    if (db.Open(query, rate.c_str())) {
        if (db.Fetch())
            count = std::atol(db.GetColValue(1));
        db.Close();
    }
    return count;
}

// The paragraphs of the articles and services at the rate; answers whether any was above 0.
bool WriteRateCounts(CMyDB& db, const CDecimal& rate)
{
    const std::string sql = SqlRate(rate);
    const std::string shown = SalesTaxText(rate);
    const long articles = Count(db, "SELECT COUNT(*) FROM stk_item WHERE kit_tax=%s", sql);
    const long services = Count(db, "SELECT COUNT(*) FROM srv_item WHERE srv_tax=%s", sql);
    if (articles > 0)
        cgiout("<p>%s %s%%: %ld</p>", HtmlEscaped(Text("_sArticles_with_Sales_Tax_like")).c_str(),
               shown.c_str(), articles);
    if (services > 0)
        cgiout("<p>%s %s%%: %ld</p>", HtmlEscaped(Text("_sServices_with_Sales_Tax_like")).c_str(),
               shown.c_str(), services);
    return articles > 0 || services > 0;
}

// The moves and the old rate's row, on `db` inside its transaction.
bool MoveRates(CMyDB& db, const CDecimal& oldRate, const CDecimal& newRate)
{
    const std::string from = SqlRate(oldRate);
    const std::string to = SqlRate(newRate);
    if (!db.Execute("UPDATE stk_item SET kit_tax=%s WHERE kit_tax=%s", to.c_str(), from.c_str()) ||
        !db.Execute("UPDATE srv_item SET srv_tax=%s WHERE srv_tax=%s", to.c_str(), from.c_str()) ||
        !db.Execute("UPDATE contract_file SET ctf_tax=%s WHERE ctf_tax=%s", to.c_str(), from.c_str()))
        return false;

    CTaxes taxes;
    taxes.SetDatabase(db);
    const std::string newID = StoredTaxID(db, SalesTaxText(newRate));
    std::string code;
    std::string reason = "0";
    if (taxes.RowLoad(("tax_id='" + newID + "'").c_str())) {
        code = taxes.GetStr("tax_code");
        reason = taxes.GetStr("tax_s_rsn");
    }
    const std::string oldID = StoredTaxID(db, SalesTaxText(oldRate));
    if (db.ExistAny("doc_taxes WHERE tax_id='%s'", oldID.c_str()))
        return true;
    CMyDateTime yesterday = CMyDateTime() - 1;
    return taxes.RowAdd() && taxes.Set("tax", oldRate) && taxes.Set("tax_dft", "0") && taxes.Set("tax_to", yesterday) &&
           taxes.Set("tax_code", code.c_str()) && taxes.Set("tax_s_rsn", reason.c_str()) && taxes.RowSave();
}

}  // namespace

std::string SalesTaxText(const CDecimal& rate) { return fmtnum(rate, 0, 2, fmtThousands | fmtCutZeros); }

// ---- AdminTaxesForm ---------------------------------------------------------------------------------------------

AdminTaxesForm::AdminTaxesForm(CKelmModule* module) : CTaxes(module), m_pStored(std::make_unique<CTaxes>())
{
    m_pStored->SetDatabase(m_DB);
}

AdminTaxesForm::~AdminTaxesForm() = default;

bool AdminTaxesForm::OnRowSave()
{
    const char* field = GetColIDSuffixed("tax");
    if (*field && *GetCGIValue(field) && !TypedRateIsNumber(GetCGIValue(field))) {
        TrackError(errInvalidInput, "%s: %s", Text("_sInvalid_value"), Text("_sTax"));
        return false;
    }
    if (GetPercent("tax").BelowZero()) {
        TrackError(errInvalidInput, "%s: %s", Text("_sInvalid_value"), Text("_sTax"));
        return false;
    }
    if (!CTaxes::OnRowSave())
        return false;
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    const long id = GetInt("rfi");
    if (std::atol(GetStr("tax_dft")) != 0) {
        const std::string taxID = StoredTaxID(*db, GetStr("tax_id"));
        // Not the row itself either: a default row saved with a new rate keeps its mark.
        if (!db->Execute("UPDATE doc_taxes SET tax_dft='0' WHERE tax_id<>'%s' AND rfi<>%ld AND tax_dft<>'0'",
                         taxID.c_str(), id))
            return false;
    } else if (!db->ExistAny("doc_taxes WHERE tax_dft='1' AND rfi<>%ld", id)) {
        TrackError(errInvalidInput, "%s", Text("_sPlease_define_the_Default_Sales_Tax"));
        // The form is drawn again from the post: GetFormData ticks the box there.
        m_bTickDefault = true;
        Set("tax_dft", "1");
        return false;
    }
    if (RowAdding())
        return true;

    m_bRateChange = true;
    m_bNewKept = false;
    if (m_pStored->RowLoad(static_cast<unsigned long>(id)))
        m_OldTax = m_pStored->GetPercent("tax");
    const CDecimal typed = GetPercent("tax");
    const std::string typedID = StoredTaxID(*db, SalesTaxText(typed));
    if (db->ExistAny("doc_taxes WHERE tax_id='%s' AND rfi<>%ld", typedID.c_str(), id)) {
        // Two rows of one rate cannot be: the row keeps its rate, the link moves the items.
        m_NewTax = typed;
        m_bNewKept = true;
        Set("tax", m_OldTax);
        Set("tax_id", SalesTaxText(m_OldTax).c_str());
    }
    return true;
}

void AdminTaxesForm::OnRowFinish(bool saved)
{
    CTaxes::OnRowFinish(saved);
    if (!saved || !m_bRateChange)
        return;
    m_bRateChange = false;
    const long id = GetInt("rfi");
    if (!m_bNewKept && m_pStored->RowLoad(static_cast<unsigned long>(id)))
        m_NewTax = m_pStored->GetPercent("tax");
    if (m_OldTax.IsEqual(m_NewTax, 2))
        return;
    cgiouts("<div class=\"change_tax\">");
    if (WriteRateCounts(m_DB, m_OldTax)) {
        const std::string oldRate = SqlRate(m_OldTax);
        const std::string newRate = SqlRate(m_NewTax);
        const std::string link = BuildPostLink("modivat=" + std::to_string(id) + "&oldtax=" + oldRate + "&newtax=" + newRate);
        LinkBegin("change_tax", link.c_str(), HtmlEscaped(Text("_sChange_Tax")).c_str());
        cgiout("%s: %s%% %s: %s%% ", HtmlEscaped(Text("_sClick_here_to_change_the_old_VAT_rate_from")).c_str(),
               SalesTaxText(m_OldTax).c_str(), HtmlEscaped(Text("_sto_this_new_rate")).c_str(),
               SalesTaxText(m_NewTax).c_str());
        LinkEnd();
    }
    cgiouts("</div>");
}

void AdminTaxesForm::GetFormData()
{
    CTaxes::GetFormData();
    if (m_bTickDefault)
        Set("tax_dft", "1");
}

bool AdminTaxesForm::OnRSOpen()
{
    SetOrderBy("tax");
    return CTaxes::OnRSOpen();
}

// ---- ChangeSalesTax ---------------------------------------------------------------------------------------------

bool ChangeSalesTax()
{
    // Every item's rate moves: only the post of the page's link, with its action number, does it.
    if (!Session.IsActionPending()) {
        TrackError(errInvalidInput, "%s", Text("_sInvalid_request"));
        return false;
    }
    // Each value copied: the request's values share one buffer.
    const std::string oldtax = GetCGIValue("oldtax");
    const std::string newtax = GetCGIValue("newtax");
    CMyDB db;
    return ChangeSalesTax(oldtax.c_str(), newtax.c_str(), db);
}

bool ChangeSalesTax(const char* oldtax, const char* newtax, CMyDB& db)
{
    CDecimal oldRate;
    CDecimal newRate;
    if (!ReadLinkRate(oldtax, oldRate) || !ReadLinkRate(newtax, newRate)) {
        TrackError(errInvalidInput, "%s", Text("_sInvalid_request"));
        return false;
    }
    if (oldRate.IsEqual(newRate, 2))
        return false;

    cgiouts("<div class=\"change_tax\">");
    bool moved = db.BeginWork();
    if (moved) {
        moved = MoveRates(db, oldRate, newRate) && db.CommitWork();
        if (!moved) {
            db.RollbackWork();
            TrackError(errDatabase, "%s", Text("_sError_updating_table"));
        }
    }
    if (moved) {
        const std::string told = Text("_sSales_Tax_changed_to");
        TellUser("%s: %s%%", told.c_str(), SalesTaxText(newRate).c_str());
    }
    WriteRateCounts(db, newRate);
    cgiouts("</div>");
    return moved;
}
