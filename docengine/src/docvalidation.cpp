// Validation of a document, of one of its lines and of its serial and batch numbers.
#include "docvalidation.h"

#include "doc_lib.h"
#include "docwork.h"
#include "records.h"

#include "basicapp.h"
#include "company.h"
#include "numfmt.h"
#include "companyswitches.h"
#include "currencies.h"
#include "dockinds.h"
#include "doctypes.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "params.h"
#include "resources.h"
#include "sysconfig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using docengine::CompanyNumber;
using docengine::OneOf;

namespace {

constexpr unsigned kPointOfSale = 1020;

// Asks the running application for its number and counts a missing application object as not being
// the point of sale.
bool AtPointOfSale()
{
    CBasicApp* app = GetApp();
    return app && app->AppNumber() == kPointOfSale;
}

// A null pointer counts as blank, and so does text that is nothing but leading white space, so
// callers can pass column values without testing them first.
bool Blank(const char* text) { return *TrimLeft(text ? text : "") == '\0'; }

// A date (and time) text as the header screen takes it; an empty text is no date.
CMyDateTime DateTimeText(const char* text, bool& invalid)
{
    std::string value = text ? text : "";
    TrimWhiteSpace(value);
    CMyDateTime date(0u);
    invalid = false;
    if (value.empty())
        return date;
    // The text is parsed with the configured date format, so the same characters can be valid
    // under one format and invalid under another. Text that parses to an empty date is reported as
    // invalid too, while missing text has already returned an empty date with the flag cleared.
    date.SetDate(value.c_str(), GetDateFormatA());
    invalid = date.Error() || date.IsEmpty();
    return date;
}

// The translated title of a header column.
const char* ColumnTitle(CKelmTable& table, const char* name)
{
    // A column the table doesn't know falls back to its own name, so the message still says which
    // field is meant.
    CCol* column = table.GetCol(name);
    return Text(column ? column->GetTitle() : name);
}

}  // namespace

// The test is on the magnitude, so a large negative amount is refused like a large positive one.
// The limit itself no longer fits, because the comparison is strict.
bool FitsMoneyColumn(const CDecimal& value)
{
    return std::fabs(value.ToDouble()) < kMoneyColumnLimit;   // false for NaN and infinities too
}

// Appends its own sentence to the messages before returning false, so the caller must only mark
// the document invalid and not add a second text.
bool CheckCustomerVATAddress(const dhd_stru&, const ent_stru& entity, CEntityAddr& address, std::string& messages)
{
    // An address without a country takes the company's own, so a customer with no country filled
    // in falls under the rules for domestic customers.
    std::string country = address.GetStr("adr_4");
    CSysCompany* company = GetCompany();
    if (country.empty() && company)
        country = company->GetStr("cmp_country");
    const bool portuguese = country == "PT";
    const bool taxIdRequired = CompanyNumber("cmp_s_taxid") != 0;
    // The tax number must start with digits that make a nonzero number: "PT123" converts to 0 and
    // is refused under the Portuguese rule, while "123" passes. The company switch asks only that
    // the field is not empty, whatever the country.
    if ((IsPortugalLaw() && portuguese && std::atol(entity.ent_taxid) == 0) ||
        (taxIdRequired && entity.ent_taxid[0] == '\0')) {
        AppendSentence(messages, Text("_sInvalid_VAT_ID"));
        return false;
    }
    // The address is checked only when the company requires tax numbers. For a customer outside
    // Portugal the usr_si_vatid parameter has to be on as well.
    if (!taxIdRequired || (!portuguese && CParams::Restore("usr_si_vatid") == 0))
        return true;
    if (!Blank(address.GetStr("adr_1")) && !Blank(address.GetStr("adr_3")))
        return true;
    AppendSentence(messages, Text("_sAddress"));
    return false;
}

// The first character decides for the listed types, and only the remaining ones look at the
// second, where 'c' means no default layout. A null or empty code gives true, and the test for it
// comes first so that the second character of a null code is never read.
bool DocUsesDefaultLayout(const char* typcod)
{
    const char letter = typcod ? typcod[0] : '\0';
    if (OneOf(letter, "12456"))
        return true;
    if (OneOf(letter, "CDX"))
        return false;
    return letter == '\0' || typcod[1] != 'c';
}

// ---- IsValidDoc ---------------------------------------------------------------------------------------------------

// One run of IsValidDoc: the rules in their order over the document's records.
class CDocValidation {
public:
    // The letter, side, mode and stock flag are copied from the header here, once. The header
    // record must therefore be refreshed from the head table before this object is built, as
    // IsValidDoc does; a later change of the header would not reach these copies.
    CDocValidation(CKelmDoc& doc, bool report)
        : m_doc(doc),
          m_report(report),
          m_head(doc.m_Header),
          m_letter(doc.m_Header.dhd_typcod[0]),
          m_side(doc.m_Header.dhd_typcod[0] ? doc.m_Header.dhd_typcod[1] : '\0'),
          m_mode(StatusAt(doc.m_Header.dhd_s_stt, hsDocMode)),
          m_atPointOfSale(AtPointOfSale()),
          m_movesStock(DocMovesStock(doc.m_Header.dhd_typcod, doc.m_Header.dhd_f_2, doc.m_Header.dhd_f_go[0]) != 0)
    {
    }

    // The order matters. Header and Party gather every failure they find, Lines runs only while
    // nothing has failed, and TaxRates adds up the quantity that Transport tests. The later steps
    // may also replace the text gathered so far.
    bool Run()
    {
        Header();
        Party();
        Lines();
        TaxRates();
        Transport();
        return m_valid;
    }
    const std::string& Messages() const { return m_text; }

private:
    // A failed rule: its sentence appended (none at the point of sale when `quiet`).
    void Fail(const char* sentence, bool quiet = false)
    {
        // Quiet drops only the sentence. The document is invalid at the point of sale too, so a
        // caller there can get a refusal with an empty message.
        m_valid = false;
        if (!(quiet && m_atPointOfSale))
            AppendSentence(m_text, sentence);
    }
    // Throws away the sentences of earlier failures, so the last rule that calls this decides what
    // the user reads.
    void FailReplacing(const std::string& text)
    {
        m_valid = false;
        m_text = text;
    }
    // Adds the text as it is, without the sentence handling of Fail, so callers supply their own
    // closing period and space.
    void FailAppending(const std::string& text)
    {
        m_valid = false;
        m_text += text;
    }
    bool Is(const char* letters) const { return OneOf(m_letter, letters); }
    bool HasLineOf(char kind) const
    {
        return std::any_of(m_doc.m_Rows.begin(), m_doc.m_Rows.end(),
                           [kind](const dit_stru& line) { return LineKind(line.dit_s_stt) == kind; });
    }
    // Document lines are left out because they name another document and carry an amount rather
    // than a quantity of goods.
    static bool Counted(const dit_stru& line)
    {
        const char kind = LineKind(line.dit_s_stt);
        return kind == lkArticle || kind == lkService || kind == lkText;
    }

    void Header();
    void Party();
    void Amounts();
    void Lines();
    void TaxRates();
    void TaxRateOfLine(const dit_stru& line, const COptions& rates);
    void Transport();

    CKelmDoc& m_doc;
    const bool m_report;
    const dhd_stru& m_head;
    const char m_letter;
    const char m_side;
    const char m_mode;
    const bool m_atPointOfSale;
    const bool m_movesStock;
    bool m_valid = true;
    std::string m_text;
    CDecimal m_quantity;              // of the article, service and text lines
};

void CDocValidation::Header()
{
    const dhd_stru& h = m_head;
    if (m_letter == '5' && h.dhd_org == 0)
        Fail(Text("_sRelated_Doc"));
    if (Is("45") && !h.dhd_qty.AboveZero())
        Fail(Text("_sManufactured_Quantity"));
    // The legal ceiling of a simplified invoice, and for every document what a money column holds.
    if ((m_letter == 'S' && IsPortugalLaw() && h.dhd_tot > CDecimal(100000)) || !FitsMoneyColumn(h.dhd_tot))
        Fail(Text("_sInvalid_amount_for_this_Document"));
    const bool vatChecked = (Is("CDIM") && m_side == 'c') ||
                            (m_letter == 'S' && m_side == 'c' && CParams::Restore("usr_si_vatid") != 0);
    if (vatChecked && !CheckCustomerVATAddress(h, m_doc.m_EntRecord, m_doc.m_BillAddr, m_text))
        m_valid = false;
    const bool cashAccounting = StatusAt(h.dhd_s_stt, hsAccount) == '2' || m_doc.m_cTaxClass == '2';
    if (Is("LP") && cashAccounting && m_mode == dmcPayment)
        Fail(Text("_sInvalid_mode_for_VAT_Cash_Accounting"));
    if (Is("RW") && h.dhd_org == 0)
        Fail(Text("_sCredit_Memo_must_relate_to_an_Invoice"));
    if (Is("CRW")) {
        // Only the first reason is looked at: a blank first entry fails the rule even if a later
        // one has text.
        OptionEntries& reasons = m_doc.m_HeadReasons.GetValues();
        if (reasons.empty() || Blank((*reasons.begin())->second.c_str()))
            Fail(Text("_sNeed_to_specify_Reason_for_Credit"));
    }
    if (Blank(h.dhd_ser))
        Fail(strfmt("%s: %s", Text("_sDocument_Series"), h.dhd_ser));
    // An empty status text is reported as mode 0, otherwise the digit found is shown, so the
    // message tells a missing status from an unusable mode.
    if (h.dhd_s_stt[0] == '\0' || m_mode < dmcPayment)
        Fail(strfmt("DocMode %d", h.dhd_s_stt[0] == '\0' ? 0 : m_mode - '0'));
    if (m_mode == dmcCommercial && h.dhd_dsc > CDecimal(100))
        Fail(Text("_sDiscount"));
    // Everything below concerns goods and warehouses, so a document that moves no stock is
    // finished here. A rule for all documents must go above this line.
    if (!m_movesStock)
        return;
    // One line is enough. A document line counts through its unit price, the other counted kinds
    // through their quantity, so a delivery with lines of 0, 0 and 2 passes. Negative values count
    // as well, since only zero is excluded.
    const bool anyAmount = std::any_of(m_doc.m_Rows.begin(), m_doc.m_Rows.end(), [](const dit_stru& line) {
        return LineKind(line.dit_s_stt) == lkDocument ? line.dit_up.NotZero() : Counted(line) && line.dit_qty.NotZero();
    });
    if (!anyAmount)
        Fail(strfmt("%s (0.0)", Text("_sInvalid_quantity")), true);
    if (h.dhd_loc == 0 && HasLineOf(lkArticle))
        Fail(strfmt("%s: %ld", Text("_sWarehouse_not_defined"), h.dhd_loc));
    if ((m_mode == dmcProduction || m_mode == dmcTransfer) && h.dhd_loc2 == 0)
        Fail(Text("_sInvalid_destination_Warehouse"));
    if (m_mode == dmcTransfer && h.dhd_loc2 == h.dhd_loc)
        Fail(Text("_sPlease_specify_different_Warehouses"));
}

void CDocValidation::Party()
{
    const dhd_stru& h = m_head;
    // A party id, an origin document or typed party data is enough by itself; the rule fails only
    // when all three are absent. Article documents, types Q and S, and imports are exempt.
    if (m_doc.m_cEntType != etArticle && !Is("QS") && !m_doc.m_bImporting && h.dhd_ent == 0 && h.dhd_org == 0 &&
        Blank(h.dhd_ent_data))
        Fail(strfmt("%s %s", Text("_sPlease_specify"), Text(m_doc.m_Entity.TitleSingular())), true);
    CDecimal converted;
    // Only the success of the conversion matters here: it shows whether the total can be expressed
    // in the default currency at the document's date. The converted amount is not used.
    if (!MoneyConvert(&converted, h.dhd_cur, h.dhd_tot, GetDefaultCurrency(), h.dhd_dt, nullptr))
        Fail(strfmt("%s: '%s'", Text("_eCurrency_not_defined"), h.dhd_cur));
    if (m_doc.m_Rows.empty())
        Fail(strfmt("%s", Text("_sDocument_has_no_rows")), true);
    for (const dit_stru& line : m_doc.m_Rows) {
        const char kind = LineKind(line.dit_s_stt);
        if ((kind == lkDocument || kind == lkArticle || kind == lkService) && line.dit_itm == 0) {
            Fail(Text("_sInvalid_item"));
            break;
        }
    }
    Amounts();
    // The limit is looked up last in the condition, so imports and other types never pay for it.
    // An overrun refuses a customer document, but for a supplier it is only reported, and only
    // when reporting was asked for.
    if (Is("IT") && (m_doc.m_cEntType == etCustomer || m_doc.m_cEntType == etSupplier) && !m_doc.m_bImporting &&
        !m_doc.CheckCreditLimit(m_doc.m_Entity, h.dhd_dt_ef, h.dhd_tot)) {
        if (m_doc.m_cEntType == etCustomer)
            Fail(Text("_sCredit_limit_overrun"));
        else if (m_report)
            TrackError(errInvalidInput, "_sCredit_limit_overrun");
    }
    if (m_letter == 'A' && !m_doc.m_bImporting && h.dhd_f_go[0] != '0' && Blank(h.dhd_obs))
        Fail(Text("_sTechnical_Report"));
}

void CDocValidation::Amounts()
{
    const dhd_stru& h = m_head;
    const bool wrong = Is("45CDIKLMSWY") ? !h.dhd_tot.AboveZero() || h.dhd_sh.BelowZero()
                                         : m_letter != 'P' && (h.dhd_tot.BelowZero() || h.dhd_sh.BelowZero());
    if (wrong) {
        const std::string total = fmtnum_Money(0, 0, h.dhd_tot);
        Fail(strfmt("%s: %s %s", Text("_sDocument_amount_must_be_positive"), h.dhd_cur, total.c_str()), true);
    }
    const dhd_stru& origin = m_doc.m_Origin;
    if (!Is("PL") || origin.rfi == 0)
        return;
    CCurrency* currency = GetCurrency();
    const unsigned decimals = currency ? static_cast<unsigned>(currency->GetDecCalc()) : 2;
    // What this document adds to the origin's dhd_irsnet counts as paid along with its total. With
    // an origin of 123.00 and dhd_irsnet 0, a total of 100.00 with dhd_irsnet 23.00 makes 123.00
    // and passes, while a total of 99.99 makes 122.99 and fails. Paying more than is due is
    // accepted.
    CDecimal paid = h.dhd_irsnet - origin.dhd_irsnet + h.dhd_tot;
    CDecimal due = origin.dhd_tot;
    // Both sides are brought to the calculation precision before comparing, so that a remainder in
    // further decimals doesn't make a full payment look short.
    paid.ToPrecision(decimals);
    due.ToPrecision(decimals);
    if (paid < due) {
        const std::string amount = fmtnum_Money(0, 0, paid);
        Fail(strfmt("%s (%s)", Text("_sInvalid_paid_amount"), amount.c_str()));
    }
}

// Each line in the line table, while the document is valid; the table's row is put back after.
void CDocValidation::Lines()
{
    CDocItems& items = m_doc.m_Items;
    dit_stru saved;
    items.GetData(saved);
    for (size_t i = 0; i < m_doc.m_Rows.size() && m_valid; ++i) {
        // IsValidDocItem takes its line from the item table and not from m_Rows, so each row has
        // to be placed there first.
        items.SetData(m_doc.m_Rows[i]);
        std::string text;
        // Without reporting the line is checked leniently: the call returns true, the loop goes
        // on, and what was found shows only in the text. The line itself is never asked to report,
        // because IsValidDoc reports the collected text once.
        if (!m_doc.IsValidDocItem(false, &text, static_cast<int>(i), !m_report))
            m_valid = false;
        // The text is replaced, not appended. The loop is entered only with no failure so far, so
        // what gets lost is at most the text of an earlier line.
        if (!text.empty())
            m_text = text;
    }
    items.SetData(saved);
}

void CDocValidation::TaxRates()
{
    // Added up before the early return below, because Transport needs the sum also for documents
    // that are not fiscal or when sales tax is off.
    for (const dit_stru& line : m_doc.m_Rows) {
        if (Counted(line))
            m_quantity += line.dit_qty;
    }
    if (!GlobalSalesTaxEnabled() || !IsDocFiscal(m_head.dhd_typcod))
        return;
    PrepareDefaultTax();
    const COptions& rates = GetGlobalSalesTaxList();
    // Lines mostly share a few rates, each rate's row read once a request.
    for (const dit_stru& line : m_doc.m_Rows) {
        if (Counted(line) && line.dit_qty.NotZero())
            TaxRateOfLine(line, rates);
    }
}

// Works through exceptions: each early return accepts the rate, and the last line refuses it. A
// return doesn't undo a failure set above it, so a rate without a row stays refused even on a
// credit memo.
void CDocValidation::TaxRateOfLine(const dit_stru& line, const COptions& rates)
{
    const TaxRateRow& tax = TaxRowOfRate(line.dit_tax);
    const bool found = tax.found;
    const std::string key = std::to_string(line.rfi);
    if (!found)
        FailReplacing(Text("_sInvalid_VAT"));
    else if (tax.asksReason && !tax.hasReasons && !m_doc.m_RowReasons.LookupKeyUnsafe(key.c_str()))
        FailReplacing(Text("_sMissing_reason_for_VAT_exception"));

    // The offered rates are looked up by this text and not by number, so the format used here must
    // yield the same text as the keys of the list. Other decimals or flags would make valid rates
    // look unknown.
    const std::string text = fmtnum(line.dit_tax, 0, 2, fmtThousands | fmtCutZeros);
    if (rates.LookupKeyUnsafe(text.c_str()) || (line.dit_tax.IsZero() && m_doc.m_cTaxClass == '0'))
        return;
    // A rate no longer offered is still right for a document dated while it was valid, and on the
    // line of a credit memo that copies its invoice's line.
    const CMyDateTime until = found ? tax.until : CMyDateTime(0u);
    // An empty end date means the rate has no end. A rate that ended on 31 December still passes
    // for a document dated 20 December, but not for one dated 5 January.
    if (found && (until.IsEmpty() || !(until < m_head.dhd_dt)))
        return;
    if (Is("RW") && m_head.dhd_org != 0 && line.dit_org != 0)
        return;
    FailReplacing(strfmt("%s: %s", Text("_sInvalid_VAT"), text.c_str()));
}

// The dates, quantities and loading place of transport documents.
void CDocValidation::Transport()
{
    const dhd_stru& h = m_head;
    CDocHeadForm& head = m_doc.m_Head;
    bool invalid = false;
    const CMyDateTime loading = DateTimeText(h.dhd_board_dt, invalid);
    const std::string loadingTitle = ColumnTitle(head, "dhd_board_dt");
    if (invalid)
        FailReplacing(loadingTitle + ". ");
    // Parsed only to learn whether the text is a date. An unusable unloading date ends the checks,
    // while an unusable loading date has been noted above and lets them go on.
    DateTimeText(h.dhd_unboard_dt, invalid);
    if (invalid) {
        FailReplacing(std::string(ColumnTitle(head, "dhd_unboard_dt")) + ". ");
        return;
    }
    const bool transport = (m_letter == 'G' && (m_side == 'c' || m_side == 's')) || (Is("ABNT") && m_side == 'c') ||
                           (m_letter == 'R' && m_side == 's');
    if (!transport || !IsPortugalLaw())
        return;
    // Tested only while the document is valid, since the replacing failure would wipe out a more
    // specific sentence. The sum covers all counted lines, so quantities of 2 and -2 cancel out
    // and are refused.
    if (m_valid && m_quantity.IsEqual(CDecimal(), 5))
        FailReplacing(std::string(Text("_sInvalid_Quantity")) + ". ");
    // The setting chooses how strict the rule is: 0 asks nothing, 10 asks only for the loading
    // place, and the other values also want a loading date with a time.
    const long check = CompanyNumber("cmp_ta_lt_valid");
    const bool noTime = check != 0 && check != 10 && (loading.IsEmpty() || !loading.HasTime());
    if (noTime)
        FailAppending(std::string(Text("_sPlease_specify_the_date_and_time")) + ": " + loadingTitle + ". ");
    // Skipped when the date or time is already missing, so that one empty field doesn't give two
    // messages. Setting 1 accepts today or later, setting 2 tomorrow or later.
    if (!noTime && (check == 1 || check == 2)) {
        const CMyDateTime earliest = check == 2 ? dtToday() + 1 : CMyDateTime(static_cast<uint32_t>(dtToday()));
        if (loading < earliest)
            FailAppending(loadingTitle + ". ");
    }
    if (check != 0 && Blank(h.dhd_board))
        FailAppending(std::string(ColumnTitle(head, "dhd_board")) + ". ");
}

bool CKelmDoc::IsValidDoc(bool report, std::string* messages)
{
    // Both records are copied from their tables first, because the rules read the records and
    // edits may exist only in the tables.
    m_Head.GetData(m_Header);
    m_Entity.GetData(m_EntRecord);
    CDocValidation validation(*this, report);
    const bool valid = validation.Run();
    if (report && !validation.Messages().empty())
        TrackError(errInvalidInput, "%s", validation.Messages().c_str());
    // The caller's string is overwritten even when there is nothing to say, so text it held before
    // is lost.
    if (messages)
        *messages = validation.Messages();
    return valid;
}

// ---- IsValidDocItem -------------------------------------------------------------------------------------------------

// One run of IsValidDocItem over the line the line table holds.
class CLineValidation {
public:
    // The kind comes from dit_type here, whereas the document rules read it from dit_s_stt.
    CLineValidation(CKelmDoc& doc, const dit_stru& line, bool report)
        : m_doc(doc), m_line(line), m_report(report), m_kind(line.dit_type[0])
    {
    }

    bool Run()
    {
        switch (m_kind) {
        case lkDocument: DocumentLine(); break;
        case lkArticle: ArticleLine(); break;
        case lkService: ServiceLine(); break;
        case lkText: TextLine(); break;
        default: Fail(strfmt("%s: '%c'", Text("_sInvalid_item"), m_kind)); break;
        }
        // What a money column cannot hold would be stored clipped, silently.
        const dit_stru& l = m_line;
        if (!FitsMoneyColumn(l.dit_up) || !FitsMoneyColumn(l.dit_qty) || !FitsMoneyColumn(l.dit_uc) ||
            !FitsMoneyColumn(l.dit_tliq))
            Fail(Text("_sInvalid_Unit_Price_or_Discount"));
        // Has to follow the switch above: ArticleLine sets the second-hand flag that Amounts
        // compares, and Amounts skips some tests once the line has failed.
        const char mode = StatusAt(m_doc.m_Header.dhd_s_stt, hsDocMode);
        if (OneOf(mode, "2567") && AmountBearing())
            Amounts();
        return m_valid;
    }
    const std::string& Messages() const { return m_text; }

private:
    void Fail(const char* sentence)
    {
        m_valid = false;
        if (sentence && *sentence)
            AppendSentence(m_text, sentence);
    }
    bool AmountBearing() const
    {
        if (DocPayment(m_doc.m_Header.dhd_typcod) || m_kind == lkDocument)
            return false;
        // A text line with neither quantity nor price is a mere remark and gets no amount checks.
        return m_kind != lkText || m_line.dit_qty.NotZero() || m_line.dit_up.NotZero();
    }
    // The named document is this line's own, or one whose validation led here.
    bool OnValidationPath(long document) const
    {
        const auto id = static_cast<unsigned long>(document);
        const std::vector<unsigned long>& path = m_doc.m_ValidationPath;
        // Stops endless recursion. If document 7 names 9 and 9 names 7, then 9 is validated with 7
        // on its path and its line is refused. Id 0 is excluded because a document not yet stored
        // has no id to match.
        return id != 0 && (id == m_doc.m_nRFI || std::find(path.begin(), path.end(), id) != path.end());
    }

    void DocumentLine();
    void NamedDocument();
    void ArticleLine();
    void ServiceLine();
    void TextLine();
    void Amounts();

    CKelmDoc& m_doc;
    const dit_stru& m_line;
    const bool m_report;
    const char m_kind;
    bool m_valid = true;
    bool m_secondHand = false;        // an article under the margin scheme
    std::string m_text;
};

void CLineValidation::DocumentLine()
{
    const dit_stru& l = m_line;
    const char* typcod = m_doc.m_Header.dhd_typcod;
    if (l.dit_itm == 0)
        Fail(Text("_sInvalid_item"));
    if (l.dit_s_stt2[0] == '\0')
        Fail("Doc item with null status");
    // The order of the exits decides how deep the check goes: payments need only a nonzero amount,
    // financial documents nothing more, and just the rest have the named document read and
    // validated.
    if (DocPayment(typcod)) {
        if (l.dit_up.IsZero())
            Fail(Text("_sInvalid_amount"));
        return;
    }
    if (DocFinancial(typcod))
        return;
    // Labels V and U may carry a zero price; for them the check goes on to the named document.
    if (l.dit_up.IsZero() && !OneOf(l.dit_s_lbl[0], "VU")) {
        Fail(strfmt("%s: %s", Text("_sInvalid_amount"), l.dit_descr));
        return;
    }
    if (OnValidationPath(l.dit_itm)) {
        Fail(Text("_sInvalid_item"));
        return;
    }
    NamedDocument();
}

// The named document read into a second object, totalled and validated there; its taxes must be
// what the line charges for it and what it stored.
void CLineValidation::NamedDocument()
{
    const dit_stru& l = m_line;
    const std::string failedRead = std::string(Text("_sInvalid_VAT_amounts")) + ": " + l.dit_descr;
    auto named = std::make_unique<CKelmDoc>(m_doc.m_cEntType);
    // The path is handed down with this document's own id added, so the nested validation can
    // recognise every document above it.
    named->m_ValidationPath = m_doc.m_ValidationPath;
    if (m_doc.m_nRFI != 0)
        named->m_ValidationPath.push_back(m_doc.m_nRFI);
    if (!named->LoadObject(static_cast<unsigned long>(l.dit_itm))) {
        m_valid = false;
        m_text = failedRead + " (" + m_text + ")";
        return;
    }
    if (!named->Totalize() || !named->IsValidDoc(false, &m_text)) {
        m_text += ". ";
        m_text += Text("_sInvalid_Document");
        return;
    }
    std::vector<dvl_stru> stored;
    const CDecimal storedTaxes = GetDocTaxValues(stored, m_doc.m_cEntType, static_cast<unsigned long>(l.dit_itm));
    // The recomputed figure: Totalize stored its header in the head table, and IsValidDoc read it
    // back into m_Header from there.
    const CDecimal taxes = named->m_Header.dhd_taxes;
    const CDecimal charged = l.dit_uc - l.dit_up - l.dit_tax2;
    CCurrency* currency = GetCurrency();
    const int decimals = currency ? currency->GetDecimals() : 2;
    // Picks the figure to compare, and to show if it differs. With recomputed taxes of 23.00 and a
    // line charging 123.00 - 100.00 - 0 = 23.00, the stored taxes are compared next, and stored
    // taxes of 22.99 give "23.00/22.99". If the line's charge already differs, that is the one
    // shown.
    const CDecimal& other = taxes.IsEqual(charged, decimals) ? storedTaxes : charged;
    if (taxes.IsEqual(other, decimals))
        return;
    const std::string first = fmtnum_Money(0, 0, taxes);
    const std::string second = fmtnum_Money(0, 0, other);
    m_valid = false;
    m_text = failedRead + " (" + first + "/" + second + ")";
}

void CLineValidation::ArticleLine()
{
    const dit_stru& l = m_line;
    CStockItem& table = m_doc.m_Article;
    // Lines of one article mostly follow one another: the row the previous line read serves again
    // (a 1,000-line document read its article 1,000 times on every validation).
    const bool held =
        table.IsRowLoaded() && l.dit_itm > 0 && table.GetCurrentRFI() == static_cast<unsigned long>(l.dit_itm);
    if (!held && !table.RowLoad(l.dit_itm)) {
        // Said, like a missing service: a refusal without a sentence left the save failing unexplained.
        Fail(strfmt("%s: '%s' (Lin.%ld)", Text("_sItem_not_found"), l.dit_kit_id, l.dit_pos));
        return;
    }
    auto article = std::make_unique<kit_stru>();
    table.GetData(*article);
    // A kit or package is refused in documents of the warehouse family only; other families may
    // carry it.
    if (table.IsKitPackage() && CDocumentTypes::GetDocFamily(m_doc.m_Header.dhd_typcod) == famWarehouse)
        Fail(Text("_sThis_product_is_a_Kit/Package"));
    std::string prices;
    // The price check has three outcomes: refused with its text, accepted with a notice, or
    // accepted silently. A notice leaves the line valid and is either reported at once or passed
    // back in the messages, as happens when the whole document is validated.
    if (!CheckItemPrices(l, m_doc.m_Header, *article, prices))
        Fail(prices.c_str());
    else if (!prices.empty() && m_report)
        TrackError(errInformation, "%s", prices.c_str());
    else if (!prices.empty())
        AppendSentence(m_text, prices.c_str());
    m_secondHand = article->kit_s_occ[0] == '1';
    // The article and the line must agree in both directions: a second-hand article without the
    // mark on its line fails, and so does a marked line whose article is not second-hand.
    if (m_secondHand != (StatusAt(l.dit_s_stt, lsMarginOrBalance) == '1'))
        Fail(Text("_sWork_of_art_mishandling"));
}

void CLineValidation::ServiceLine()
{
    if (m_line.dit_itm == 0 || !m_doc.m_Service.RowLoad(m_line.dit_itm))
        Fail(strfmt("%s (Lin.%ld)", Text("_sItem_not_found"), m_line.dit_pos));
}

void CLineValidation::TextLine()
{
    // A text line has no article behind it, so any item code on it is an error. A description is
    // required only when there is a quantity.
    const dit_stru& l = m_line;
    if (l.dit_kit_id[0] != '\0')
        Fail(strfmt("%s: '%s' (Lin.%ld)", Text("_sItem_not_found"), l.dit_kit_id, l.dit_pos));
    if (l.dit_qty.NotZero() && l.dit_descr[0] == '\0')
        Fail(strfmt("%s: (Lin.%ld)", Text("_sInvalid_Description_Size"), l.dit_pos));
}

void CLineValidation::Amounts()
{
    const dit_stru& l = m_line;
    const bool marginScheme = StatusAt(m_doc.m_Header.dhd_s_stt, hsSalesTax) == '2';
    // The flag is false for services and text lines, so with amounts they fail in a margin scheme
    // document, just as a second-hand article fails outside one. A line that has already failed
    // gets no second sentence here.
    if (m_valid && m_secondHand != marginScheme)
        Fail(Text("_sSecond-Hand/Work_of_Art"));
    // Normally the quantity must be above zero. Supplier lines other than articles may have any
    // quantity, and a line without an item passes if its price is not positive. So a customer text
    // line with quantity 0 and price 5 is refused.
    const bool anyQuantity = (m_doc.m_cEntType == etSupplier && m_kind != lkArticle) || l.dit_qty.AboveZero() ||
                             (l.dit_itm == 0 && !l.dit_up.AboveZero());
    if (!anyQuantity) {
        Fail(strfmt("%s: %s", Text("_sInvalid_quantity"), fmtnum_Quantity(0, 0, l.dit_qty)));
        return;
    }
    // With a zero quantity or price the line is worth nothing, so its rates are not tested.
    // Otherwise the tax and each discount must lie between 0 and 100, both included, and the price
    // must not be negative.
    if (!m_valid || l.dit_qty.IsZero() || l.dit_up.IsZero())
        return;
    const CDecimal hundred(100);
    const bool negative = l.dit_tax.BelowZero() || l.dit_up.BelowZero() || l.dit_dsc1.BelowZero() ||
                          l.dit_dsc2.BelowZero() || l.dit_dsc3.BelowZero();
    const bool overHundred =
        l.dit_tax > hundred || l.dit_dsc1 > hundred || l.dit_dsc2 > hundred || l.dit_dsc3 > hundred;
    if (negative || overHundred)
        Fail(Text("_sInvalid_Unit_Price_or_Discount"));
}

bool CKelmDoc::IsValidDocItem(bool report, std::string* messages, int, bool lenient)
{
    dit_stru line;
    m_Items.GetData(line);
    CLineValidation validation(*this, line, report);
    const bool valid = validation.Run();
    if (!valid && report && !validation.Messages().empty())
        TrackError(errInvalidInput, "%s", validation.Messages().c_str());
    if (messages)
        *messages = validation.Messages();
    // Lenient changes only the return value. The messages still hold what was found, so a lenient
    // caller has to look at them to notice a faulty line.
    return valid || lenient;
}

// ---- IsValidDocSN ---------------------------------------------------------------------------------------------------

namespace {

bool DateGiven(const char* text)
{
    CMyDateTime date(0u);
    // The format is fixed because the text comes from a database column, not from the screen. Null
    // or empty text leaves the date empty, and so counts as not given.
    if (text && *text)
        date.SetDate(text, "yyyy-mm-dd");
    return !date.IsEmpty();
}

}  // namespace

bool CKelmDoc::IsValidDocSN(bool report)
{
    m_Head.GetData(m_Header);
    // An invoice made from a delivery is accepted without looking at its serial numbers.
    if (IsInvoiceFromDelivery(m_Header.dhd_typcod, m_Origin.dhd_typcod))
        return true;
    const bool productionClose = m_Header.dhd_typcod[0] == '5';
    const unsigned moveType = GetSNMoveType(productionClose);
    // Both the number 0 and the character '0' mean that no serial numbers move.
    if (moveType == 0 || moveType == '0')
        return true;
    CMyDB* db = ::GetDatabase();
    for (const dit_stru& line : m_Rows) {
        const char kind = line.dit_s_stt2[0];
        // A null character sorts below '0', so lines with an empty status are passed over together
        // with those marked '0'.
        if (LineKind(line.dit_s_stt) != lkArticle || kind <= '0')
            continue;
        // A production close checks only what it produces (an odd 6th character).
        if (productionClose && (StatusAt(line.dit_s_stt, 6) - '0') % 2 == 0)
            continue;
        long rows = 0, complete = 0;
        bool read = db && db->Open("SELECT snb_id, snb_dt, snb_dt2 FROM %s WHERE snb_dit=%lu AND snb_kit=%ld",
                                   m_SNBuffer.TableName(), line.rfi, line.dit_itm);
        while (read && db->Fetch()) {
            ++rows;
            // A row is complete only with a number and both dates; the result columns are counted
            // from 1.
            if (!Blank(db->GetColValue(1)) && DateGiven(db->GetColValue(2)) && DateGiven(db->GetColValue(3)))
                ++complete;
        }
        if (read)
            db->Close();
        const bool batch = kind == '2';
        // A batch line needs exactly one complete row, whatever its quantity. A serial line needs
        // as many rows as units: quantity 3 asks for 3 rows, and 2 or 4 are refused. A failed read
        // is refused as well, and the first refused line ends the check.
        const bool covered = batch ? complete == 1 : rows == line.dit_qty.ToLong();
        if (read && covered)
            continue;
        if (report)
            TrackError(errInvalidInput, "%s", Text(batch ? "_sEnter_Batch_Number_and_Date" : "_sEnter_Serial_Number"));
        return false;
    }
    return true;
}
