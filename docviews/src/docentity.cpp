// The customer or supplier of the document being edited: found by what was typed into the entity box,
// made on the spot, corrected in place, or kept as one-off data in the header only.
#include "docdetails.h"

#include "basicapp.h"
#include "company.h"
#include "companyswitches.h"

#include "addresses.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "docnumbering.h"
#include "errors.h"
#include "mydb.h"
#include "paytypes.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Null and blank text both come back as "", so a caller need only test for empty. For "  ab " the
// first non-blank is at 2 and the last at 3, giving length 2 and "ab".
std::string Trimmed(const char* text)
{
    std::string value = text ? text : "";
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// The conditions run from exact to loose and the first that loads a row wins, so their order
// decides which of several matching entities is taken. On success the row stays loaded in table,
// where the caller reads it. Blank text returns false before a query is made.
bool CDocDetails::QuickSelectEntity(CEntityFile& table, const char* text)
{
    const std::string typed = Trimmed(text);
    if (typed.empty())
        return false;
    const std::string escaped = table.GetDatabase()->EscapeSQLString(typed);
    std::vector<std::string> tries;
    // One place of ent_id is kept for the terminator. Longer text cannot be a code, so it skips
    // code, tax id and phone together and goes straight to email and name.
    if (typed.size() <= sizeof(ent_stru::ent_id) - 1) {
        tries.push_back(table.ColumnEquals("ent_id", typed));
        for (const char* column : {"ent_taxid", "ent_phone"})
            tries.push_back(std::string(column) + "='" + escaped + "'");
    }
    tries.push_back("ent_email='" + escaped + "'");
    // A name that begins with the text comes before one that merely holds it.
    tries.push_back("ent_name LIKE '" + escaped + "%'");
    tries.push_back("ent_name LIKE '%" + escaped + "%'");
    for (const std::string& where : tries)
        if (table.RowLoad(where.c_str()))
            return true;
    return false;
}

// Works in three steps: a correction of the entity already chosen, then a search or a new entity,
// which settles chosen, then the final pick, where a posted id overrides chosen. The result is
// true on every path; a failed search or a refused tax id is reported through TrackError.
bool CDocDetails::GetEntityEditDisplayFormData(bool verify)
{
    if (VarGetBool("NewPOSSale")) {
        cgiHiddenInput("ent_rfi", "0");
        return true;
    }
    CBasicApp* app = GetApp();
    CDocHeadForm& head = m_Doc.HeadTable();
    // The party table is taken only where this pass works on it: taking it makes the document forget
    // that it holds the party's row as read, and a redraw that leaves it alone then reads it once.
    const auto entity = [this]() -> CEntityFile& { return m_Doc.EntityTable(); };
    const char k = m_Series.ser_typcod[0];
    const bool customer = m_Doc.GetEntType() == etCustomer;
    // Clear switches off both the correction and the making of a new entity, so values still
    // standing in the form are not saved.
    const bool clear = ButtonClicked("_aClear_Entity");

    // A correction of the chosen entity, unless the row changed since the page was drawn.
    const unsigned long corrected = static_cast<unsigned long>(GetCGILong("cust_upd"));
    // The posted id must still be the document's entity, or the typed values would land on another
    // row. The tests stop at the first failure, so the entity table is taken only once the cheaper
    // ones have passed.
    if (corrected != 0 && corrected == GetEntRFI() && !clear && entity().RowLoad(corrected) &&
        entity().RowCanModify()) {
        const std::string stamp = GetCGIValue("dhdTS1");
        CMyDateTime pageStamp;
        pageStamp = stamp.c_str();
        // RowModify loads the row again: the typed values are read after it.
        if ((stamp.empty() || !(pageStamp < entity().GetDateTime("dt_modified"))) && entity().RowModify()) {
            // Columns absent from the post keep their stored value, so a form that draws fewer
            // inputs does not blank the rest.
            for (const char* name : {"ent_name", "ent_taxid", "ent_phone", "ent_email"})
                if (PresentInCGI(name))
                    entity().GetFormDataForColumn(name);
            if (entity().RowSave()) {
                CEntFormAddress address(m_Doc.GetEntType());
                char where[96];
                std::snprintf(where, sizeof where, "adr_ent=%lu AND adr_type='B1'", corrected);
                if (address.RowLoad(where))
                    address.RowModify();
                else {
                    // Void: a refused add leaves nothing pending, so the save below is refused with its error.
                    (void)address.RowAdd();
                    address.Set("adr_ent", static_cast<long>(corrected));
                    address.Set("adr_type", "B1");
                }
                for (const char* name : {"adr_1", "adr_2", "adr_3", "adr_4"})
                    if (PresentInCGI(name))
                        address.GetFormDataForColumn(name);
                head.Set("dhd_bil_a", address.RowSave() ? address.GetInt("rfi") : 0L);
            }
        }
    }

    // A search, or a new entity.
    const bool typed = *GetCGIValue("ent_id") != 0;
    // One-off data in the header counts as having an entity, though its id is 0.
    const bool hasEntity = GetEntRFI() != 0 || *head.GetStr("dhd_ent_data");
    // Starts as the entity the document already has, so a pass without a search, or with a failed
    // one, leaves the choice as it was.
    unsigned long chosen = static_cast<unsigned long>(m_Doc.GetEntRecord().rfi);
    if ((app && app->ClickedSearch()) || ((typed || (verify && k != 'S')) && !hasEntity)) {
        bool found = false, made = false;
        // Making an entity requires a pending action, and success marks the action done, which
        // keeps the same action from adding a second row.
        if (GetFormCheckBoxSingle("ent_new") && !clear && Session.IsActionPending()) {
            if (*GetCGIValue("ent_name")) {
                if (VarGetBool("hasTempEntities")) {
                    UpdateTempEntData(m_Doc);
                    Session.SetActionDone();
                } else {
                    entity().RowClear();
                    // Void: a refused add leaves nothing pending, so the save below is refused with its error.
                    (void)entity().RowAdd();
                    for (const char* name : {"ent_name", "ent_taxid", "ent_phone", "ent_email"})
                        if (PresentInCGI(name))
                            entity().GetFormDataForColumn(name);
                    const std::string taxid = Trimmed(entity().GetStr("ent_taxid"));
                    bool refused = false;
                    // A repeated tax id is refused unless the company allows it, also when no
                    // company is loaded; a missing one is refused only when the company demands
                    // it, and not for types S and Q. Either way found stays false and nothing is
                    // saved.
                    if (customer && GlobalSalesTaxEnabled()) {
                        CSysCompany* company = GetCompany();
                        if (!taxid.empty() && !(company && company->GetInt("cmp_s_taxid_dup") != 0)) {
                            // A second table object makes the duplicate check, leaving the row
                            // being added in entity() undisturbed.
                            CEntityFile others(nullptr, m_Doc.GetEntType());
                            const std::string where =
                                "ent_taxid='" + others.GetDatabase()->EscapeSQLString(taxid) + "'";
                            if (others.RowExists(where.c_str())) {
                                TrackError(1, "%s", "_sDuplicated_Tax_ID");
                                refused = true;
                            }
                        }
                        if (taxid.empty() && company && company->GetInt("cmp_s_taxid") != 0 && k != 'S' && k != 'Q') {
                            TrackError(1, "%s", "_sInvalid_VAT_ID");
                            refused = true;
                        }
                    }
                    if (!refused && entity().RowSave()) {
                        const unsigned long id = static_cast<unsigned long>(entity().GetInt("rfi"));
                        SetRecentObject(entity().TableName(), id);
                        // The address is written after the entity is saved because it needs the
                        // new row's id.
                        CEntFormAddress& address = m_Doc.BillAddrTable();
                        address.RowClear();
                        for (const char* name : {"adr_1", "adr_2", "adr_3", "adr_4"})
                            if (PresentInCGI(name))
                                address.GetFormDataForColumn(name);
                        address.UpdateAddress(id, "B1");
                        made = found = true;
                    }
                }
            }
        } else {
            found = QuickSelectEntity(entity(), GetCGIValue("ent_id"));
        }
        if (!found && typed)
            TrackError(1, "%s", "_sEntity");
        if (found) {
            if (made)
                Session.SetActionDone();
            chosen = static_cast<unsigned long>(entity().GetInt("rfi"));
            if (IsDocFiscal(head.GetStr("dhd_typcod")) && k != 'S' && customer && GlobalSalesTaxEnabled() &&
                Trimmed(entity().GetStr("ent_taxid")).empty()) {
                CSysCompany* company = GetCompany();
                if (company && company->GetInt("cmp_s_taxid") != 0)
                    TrackError(1, "%s", "_sInvalid_VAT_ID");
            }
        }
    }

    // The sign tells what was picked: 12 is entity 12, while -12 is document 12, whose one-off
    // entity data is copied into this header. The hidden field is then written back as 0, so the
    // pick is not repeated by the next post.
    const long posted = GetCGILong("ent_rfi");
    cgiHiddenInput("ent_rfi", "0");
    if (posted < 0) {
        CDocHead source(nullptr, m_Doc.GetEntType());
        if (source.RowLoad(static_cast<unsigned long>(-posted))) {
            head.Set("dhd_ent_data", source.GetStr("dhd_ent_data"));
            CKelmDoc::ExpandTemporaryEntity(head.GetStr("dhd_ent_data"), entity(), m_Doc.BillAddrTable());
        }
    }
    // The first nonzero id wins: the posted one, EDet:rfi, chosen, and ent only while the document
    // has no entity. With the first three at 0 and ent=12, entity 12 is taken; with all at 0 the
    // document is left alone.
    if (!*head.GetStr("dhd_ent_data")) {
        unsigned long use = posted > 0 ? static_cast<unsigned long>(posted) : 0;
        if (use == 0)
            use = static_cast<unsigned long>(GetCGILong("EDet:rfi"));
        if (use == 0)
            use = chosen;
        if (use == 0 && GetEntRFI() == 0)
            use = static_cast<unsigned long>(GetCGILong("ent"));
        if (use == 0)
            return true;
        // Terms, courier and billing address belong to the previous entity and are emptied when it
        // changes. An unchanged entity keeps them, including a billing address just set by a
        // correction.
        if (use != static_cast<unsigned long>(m_Doc.GetEntRecord().rfi) ||
            use != static_cast<unsigned long>(head.GetInt("dhd_ent"))) {
            SetRecentObject(entity().TableName(), use);
            head.Set("dhd_terms", "");
            head.Set("dhd_courier", "");
            head.Set("dhd_bil_a", 0L);
        }
        // If the document does not accept the entity, the id is cleared to 0.
        SetEntRFI(m_Doc.SetDocEntity(use) ? use : 0);
    } else if (PresentInCGI("ent_name")) {
        UpdateTempEntData(m_Doc);
    }
    return true;
}
