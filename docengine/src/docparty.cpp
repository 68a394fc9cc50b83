// The party of a document: setting it with its defaults, the credit check, the due date, the default
// notes and the one-off party packed into the header.
#include "doc_lib.h"

#include "docwork.h"

#include "company.h"
#include "numfmt.h"
#include "currencies.h"
#include "dbcolumns.h"
#include "dockinds.h"
#include "errors.h"
#include "mydb.h"
#include "params.h"
#include "resources.h"
#include "paytypes.h"
#include "prices.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

using docengine::CountOf;

namespace {

// The count of overdue invoices and debit memos of the last party checked, kept for the process
// (one request) while the credit days, side and party stay the same.
struct OverdueCount {
    bool known = false;
    int days = 0;
    char letter = 0;
    unsigned long party = 0;
    long count = 0;
};
OverdueCount g_overdue;

// The record number that a one-row query answers; 0 for no row.
long RowNumber(const char* value)
{
    return std::atol(value);
}

// The price list of the party's ent_kup, else the default list; 0 for none.
long PriceListOf(const ent_stru& party)
{
    long priceList = 0;
    if (*party.ent_kup) {
        // The party keeps the list's code as chosen; the list's own column holds an all-digit code
        // right-aligned.
        CItemPriceList lists;
        priceList = RowNumber(SelectString("SELECT rfi FROM stk_pricelist WHERE %s",
                                           lists.ColumnEquals("kpl_id", party.ent_kup).c_str()));
    }
    if (priceList == 0)
        priceList = RowNumber(SelectString("SELECT rfi FROM stk_pricelist WHERE kpl_s_dft='1'"));
    return priceList;
}

// Tax is withheld from a supplier that is subject to it, and from such a customer when the company
// withholds at all.
bool Withholds(const ent_stru& party, EntTypeEnum side)
{
    if (party.ent_s_irs[0] != '1')
        return false;
    if (side == etSupplier)
        return true;
    CSysCompany* company = GetCompany();
    return side == etCustomer && company && company->GetStr("cmp_s_irstax")[0] == '1';
}

// The party's own withholding rate, else the company's default one.
CDecimal WithholdingRate(const ent_stru& party)
{
    if (!party.ent_irstax.IsZero())
        return party.ent_irstax;
    std::string fallback;
    CParams::Restore("cmp_irstax_dft", fallback);
    return CDecimal(fallback.c_str());
}

// The open balance of a party: its final documents of the account that are neither closed nor
// voided, each converted into the party's currency at its own date (a payment by its net amount).
// The customer owes what is not on the credit side; a supplier is owed the other way round. False
// when the query fails or an amount cannot be converted.
bool OpenBalance(CMyDB& db, char side, unsigned long party, const std::string& currency, CDecimal& balance)
{
    std::string kinds;
    for (char kind : {'I', 'D', 'K', 'C', 'Y'})
        kinds += std::string(kinds.empty() ? "'" : ", '") + kind + side + "'";
    if (!db.Open("SELECT dhd_tot, dhd_liq, dhd_s_stt, dhd_cur, dhd_dt FROM doc_%c_dhd WHERE dhd_ent=%lu AND "
                 "dhd_typcod IN (%s) AND dhd_s_tmp='0' AND dhd_s_stt NOT LIKE '1_____' AND dhd_s_stt NOT LIKE 'n_____'",
                 side, party, kinds.c_str()))
        return false;
    bool converted = true;
    while (db.Fetch()) {
        const char* status = db.GetColValue(3);
        CDecimal value(StatusAt(status, hsDocMode) == dmcPayment ? db.GetColValue(2) : db.GetColValue(1));
        CMyDateTime date(0u);
        date.SetDate(db.GetColValue(5), "yyyy-mm-dd");
        CDecimal inPartyCurrency;
        if (!MoneyConvert(&inPartyCurrency, db.GetColValue(4), value, currency.c_str(), date, nullptr))
            converted = false;
        if ((StatusAt(status, hsCreditSide) == '1') == (side == etSupplier))
            balance += inPartyCurrency;
        else
            balance -= inPartyCurrency;
    }
    db.Close();
    return converted;
}

}  // namespace

void ResetCreditCheckState()
{
    g_overdue = OverdueCount();
}

// ---- The party ------------------------------------------------------------------------------------------------

bool CKelmDoc::SetDocEntity(unsigned long party)
{
    if (m_bManufacture) {
        m_Article.RowReset();
        m_Article.GetData(m_ProdRecord);
        if (party == 0 || !m_Article.RowLoad(party))
            return ClearDocEntity();
        if (!m_bModifying && m_Article.IsKitPackage()) {
            CMyDB* db = m_Head.GetDatabase();
            long templates =
                !db ? -1
                    : CountOf(*db, "SELECT COUNT(*) FROM doc_a_dhd WHERE dhd_typcod='6a' AND dhd_ent=" +
                                       std::to_string(party) + " AND dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0'");
            if (templates != 0) {
                if (templates > 0)
                    TrackError(errInvalidInput, "%s",
                               qvString2(nullptr, "_sThis_product_is_already_defined_in_a_Product_Template"));
                m_Article.RowReset();
                m_Article.GetData(m_ProdRecord);
                m_Head.Set("dhd_ent", 0L);
                m_Head.Set("dhd_ent_id", "");
                m_Head.GetData(m_Header);
                return false;
            }
        }
        m_Article.GetData(m_ProdRecord);
        m_Head.Set("dhd_ent", party);
        m_Head.Set("dhd_ent_id", m_ProdRecord.kit_id);
        m_Head.GetData(m_Header);
        return true;
    }

    const unsigned long previous = static_cast<unsigned long>(m_Head.GetInt("dhd_ent"));
    // The party's row (and with it its class) as this document read it is not read again.
    const bool partyHeld = party != 0 && party == m_nPartyHeld && RowHeldUntouched(m_Entity, party);
    const unsigned long billingHeld = m_nBillAddrHeld;
    const unsigned long businessAbsent = m_nBusinessAddrAbsent;
    m_nPartyHeld = m_nBillAddrHeld = m_nBusinessAddrAbsent = 0;
    if (!partyHeld) {
        m_Entity.RowReset();
        m_Entity.GetData(m_EntRecord);
        if (party == 0 || !m_Entity.RowLoad(party))
            return ClearDocEntity();
        m_Entity.GetData(m_EntRecord);
        m_cTaxClass = '1';
        if (m_EntityClass.LoadClass(m_Entity) && *m_EntityClass.GetStr("cls_taxes"))
            m_cTaxClass = m_EntityClass.GetStr("cls_taxes")[0];
    }
    m_nPartyHeld = party;
    m_Head.Set("dhd_ent", party);
    m_Head.Set("dhd_ent_id", m_EntRecord.ent_id);
    if (VarGetBool("bResetEnt") || party != previous) {
        TakePartyDefaults(party);
        WriteAccountStatus();
    }
    if (long billing = m_Head.GetInt("dhd_bil_a")) {
        const unsigned long address = static_cast<unsigned long>(billing);
        if ((address == billingHeld && RowHeldUntouched(m_BillAddr, address)) || m_BillAddr.RowLoad(billing))
            m_nBillAddrHeld = address;
    } else if ((party == businessAbsent && NoRowHeldUntouched(m_BillAddr)) || !m_BillAddr.LoadBusinessAddress(party)) {
        m_nBusinessAddrAbsent = party;
    }
    if (long shipping = m_Head.GetInt("dhd_shp_a"))
        m_ShipAddr.RowLoad(shipping);
    else
        m_ShipAddr.LoadShippingAddress(party);
    m_Head.GetData(m_Header);
    return true;
}

namespace {

// Nothing added, changed or deleted in the table since its last load: no column marks itself modified.
bool NothingWrittenInto(CKelmTable& table)
{
    if (table.RowAdding() || table.RowModifying() || table.RowDeleting())
        return false;
    for (const CCol& column : table.GetCols())
        if (column.IsModified())
            return false;
    return true;
}

}  // namespace

bool CKelmDoc::RowHeldUntouched(CKelmTable& table, unsigned long id)
{
    return table.IsRowLoaded() && table.GetCurrentRFI() == id && NothingWrittenInto(table);
}

bool CKelmDoc::NoRowHeldUntouched(CKelmTable& table)
{
    return !table.IsRowLoaded() && table.GetCurrentRFI() == 0 && NothingWrittenInto(table);
}

bool CKelmDoc::ClearDocEntity()
{
    m_BillAddr.RowReset();
    m_ShipAddr.RowReset();
    for (const char* column : {"dhd_ent", "dhd_bil_a", "dhd_shp_a", "dhd_courier", "dhd_srep"})
        m_Head.Set(column, 0L);
    m_Head.Set("dhd_terms", "");
    m_Head.GetData(m_Header);
    return false;
}

void CKelmDoc::TakePartyDefaults(unsigned long party)
{
    const char letter = m_Head.GetStr("dhd_typcod")[0];
    if ((letter == 'I' || letter == 'T') && m_cEntType == etCustomer && !m_bImporting &&
        !CheckCreditLimit(m_Entity, m_Head.GetDateTime("dhd_dt_ef"), CDecimal(1)))
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sCredit_limit_overrun"));
    m_Head.Set("dhd_bil_a", 0L);
    m_Head.Set("dhd_shp_a", 0L);
    m_Head.Set("dhd_courier", 0L);

    long representative = m_EntRecord.ent_rep;
    if (representative == 0)
        representative = RowNumber(SelectString("SELECT usr_srep FROM sys_users WHERE rfi=%lu AND usr_disabled<>'1'",
                                                CQuorinUser::GetUserRFI()));
    if (representative != 0)
        m_Head.Set("dhd_srep", representative);
    // A project belongs to a customer (prj_ent is a customer's row number): no other party's document
    // takes one, though its row number may be a customer's.
    m_Head.Set("dhd_prj", m_cEntType != etCustomer
                              ? 0L
                              : RowNumber(SelectString(
                                    "SELECT rfi FROM project_file WHERE prj_ent=%lu AND prj_s_stt < '2'", party)));
    m_Head.Set("dhd_terms", m_EntRecord.ent_cond);
    if (*m_EntRecord.ent_cur && m_Head.GetMoney("dhd_tot").IsZero()) {
        CDecimal unit;
        if (MoneyConvert(&unit, m_EntRecord.ent_cur, CDecimal(1), "", CMyDateTime(), nullptr))
            m_Head.Set("dhd_cur", m_EntRecord.ent_cur);
    }

    const std::string ofParty = "adr_ent=" + std::to_string(party);
    if (m_ShipAddr.RowLoad((ofParty + " AND adr_type<>'B1'").c_str())) {
        m_Head.Set("dhd_shp_a", static_cast<unsigned long>(m_ShipAddr.GetInt("rfi")));
        m_Head.Set("dhd_courier", m_ShipAddr.GetStr("adr_courier"));
    }
    if (m_BillAddr.RowLoad((ofParty + " AND adr_type='B1'").c_str()))
        m_Head.Set("dhd_bil_a", static_cast<unsigned long>(m_BillAddr.GetInt("rfi")));

    SetDateEff();

    if (long priceList = PriceListOf(m_EntRecord))
        m_Head.Set("dhd_r_5", priceList);
    if (letter != '\0' && std::strchr("BIMNST", letter) && Withholds(m_EntRecord, m_cEntType))
        m_Head.Set("dhd_irstax", WithholdingRate(m_EntRecord));
    m_Head.Set("dhd_r_6", static_cast<long>(m_EntRecord.ent_dsctab));
}

// ---- The credit check -----------------------------------------------------------------------------------------

bool CKelmDoc::CheckCreditLimit(CEntityFile& party, const CMyDateTime& due, const CDecimal& amount)
{
    const CDecimal limit = party.GetMoney("ent_crdlim");
    if (std::atol(party.GetStr("ent_s_crdlim")) == 0 || limit.IsZero())
        return true;
    const int days = static_cast<int>(party.GetInt("ent_crddays"));
    if (days == -1)
        return false;

    const char side = static_cast<char>(party.GetEntType());
    const unsigned long partyRow = static_cast<unsigned long>(party.GetInt("rfi"));
    CMyDB* db = ::GetDatabase();
    CDecimal balance;
    if (!db || !OpenBalance(*db, side, partyRow, party.GetStr("ent_cur"), balance))
        return false;

    CCurrency* display = GetCurrency();
    const int decimals = display ? display->GetDecimals() : 2;
    if (!balance.IsEqual(party.GetMoney("ent_bal"), decimals)) {
        // On a connection of its own: the correction must not wait for, or join, the caller's work.
        CMyDB own;
        // Void: the stored balance is only corrected here; the limit below is checked against the balance just
        // computed, whatever the correction did.
        (void)own.Execute("UPDATE %s SET ent_s_nrpt='1', ent_bal=%s WHERE rfi=%lu", party.TableName(), balance.ToString(6),
                    partyRow);
    }
    if (balance + amount > limit)
        return false;
    if (days < 1)
        return true;

    const CMyDateTime today;
    const CMyDateTime oldest = today - days;
    if (static_cast<uint32_t>(due) < static_cast<uint32_t>(oldest))
        return false;
    if (!g_overdue.known || g_overdue.days != days || g_overdue.letter != side || g_overdue.party != partyRow) {
        long count = CountOf(
            *db, std::string("SELECT COUNT(*) FROM doc_") + side + "_dhd WHERE dhd_ent=" + std::to_string(partyRow) +
                     " AND dhd_dt <= " + oldest.GetSQLDate() + " AND (dhd_typcod='I" + side + "' OR dhd_typcod='D" +
                     side + "') AND dhd_s_stt NOT LIKE 'n_____' AND dhd_s_stt NOT LIKE '1_____' AND dhd_s_tmp='0'");
        if (count < 0)
            return false;
        g_overdue = OverdueCount{true, days, side, partyRow, count};
    }
    return g_overdue.count == 0;
}

// ---- Due date and notes ---------------------------------------------------------------------------------------

bool CKelmDoc::SetDateEff()
{
    CMyDateTime date = m_Head.GetDateTime("dhd_dt");
    if (date.IsEmpty()) {
        date = CMyDateTime();
        m_Head.Set("dhd_dt", date);
    }
    CMyDateTime due = date;
    if (ClassifiedDocType() == 'A') {
        due = date + 30;
    } else if (ClassifiedDocType() == 'I') {
        std::string terms = m_Head.GetStr("dhd_terms");
        if (slen(terms.c_str()) == 0)
            terms = m_Entity.GetStr("ent_cond");
        due = CalculateTermsDays(date, terms.c_str());
    }
    m_Head.Set("dhd_dt_ef", due);
    m_Head.BudgetDefaults();
    return !due.IsEmpty();
}

bool CKelmDoc::AddDocComments(const char* text)
{
    if (*m_Head.GetStr("dhd_obs"))
        return true;
    auto defaults = [this](unsigned long series) {
        std::string joined;
        const std::string where = "dcm_dft='1' AND dcm_dhd=0 AND dcm_ser=" + std::to_string(series);
        if (!m_Comment.RSDeclare("doc_lib", __LINE__))
            return joined;
        m_Comment.SetWhereClause(where.c_str());
        m_Comment.SetOrderBy("dcm_pri,rfi");
        if (m_Comment.RSOpen()) {
            bool first = true;
            while (m_Comment.RSFetch()) {
                joined += (first ? "" : "\n") + std::string(m_Comment.GetStr("dcm_text"));
                first = false;
            }
        }
        m_Comment.RSClose();
        return joined;
    };
    std::string note;
    if (text) {
        note = text;
    } else {
        note = defaults(m_nSeriesRFI);
        const char letter = m_Head.GetStr("dhd_typcod")[0];
        if (note.empty() && (letter == 'I' || letter == 'M' || letter == 'S'))
            note = defaults(0);
    }
    m_Head.Set("dhd_obs", note.c_str());
    return true;
}

// ---- The one-off party ----------------------------------------------------------------------------------------

namespace {

// The party table holds the ent_ fields, the billing address the others.
CKelmTable& FieldTable(const OneOffPartyField& field, CEntityFile& entity, CEntityAddr& address)
{
    return std::strncmp(field.column, "ent_", 4) == 0 ? static_cast<CKelmTable&>(entity) : address;
}

}  // namespace

void UpdateTempEntData(CKelmDoc& doc)
{
    doc.m_Entity.GetFormData();
    doc.m_BillAddr.GetFormData();
    doc.m_Entity.GetData(doc.m_EntRecord);
    std::string packed;
    for (const OneOffPartyField& field : kOneOffPartyFields)
        packed += CutAndPad(FieldTable(field, doc.m_Entity, doc.m_BillAddr).GetStr(field.column), field.width);
    doc.m_Head.Set("dhd_ent_data", packed.c_str());
}

std::string OneOffPartyValue(const char* packed, const char* column)
{
    // Padded to the full layout first, so that every field is there to be cut out whole.
    std::string rest = CutAndPad(packed ? packed : "", kOneOffPartyLength);
    for (const OneOffPartyField& field : kOneOffPartyFields) {
        std::string value = CutAndPad(rest, field.width);
        rest.erase(0, value.size());
        if (std::strcmp(field.column, column) != 0)
            continue;
        TruncateString(value);
        return std::strcmp(column, "ent_taxid") == 0 ? std::string(TrimLeft(value.c_str())) : value;
    }
    return "";
}

void CKelmDoc::ExpandTemporaryEntity(const char* text, CEntityFile& entity, CEntityAddr& address)
{
    entity.RowReset();
    address.RowReset();
    if (!text || !*text)
        return;
    for (const OneOffPartyField& field : kOneOffPartyFields)
        FieldTable(field, entity, address).Set(field.column, OneOffPartyValue(text, field.column).c_str());
}
