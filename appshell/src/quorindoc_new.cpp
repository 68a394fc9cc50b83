// CQuorinDocument::New: the series of a document built in code, and its customer or supplier found,
// updated or made from the entity record and the request fields.
#include "quorindoc.h"

#include "topmenu.h"

#include "cgi_input.h"
#include "company.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

template <size_t N>
void CopyText(char (&member)[N], const char* text)
{
    std::snprintf(member, N, "%s", text ? text : "");
}

// The document's title of the letter in the document language, for the message of a missing series.
std::string DocumentTitle(char letter, EntTypeEnum entity)
{
    CMyDB& db = *GetDatabase();
    std::string title;
    if (db.Open("SELECT dty_title FROM doc_types WHERE dty_typcod='%c%c' AND dty_lang='%s'", letter,
                static_cast<char>(entity), db.EscapeSQLString(GetDocLangID()).c_str())) {
        if (db.Fetch())
            title = db.GetColValue(1);
        db.Close();
    }
    return title;
}

}  // namespace

bool CQuorinDocument::New(char letter, const char* seriesId)
{
    m_bReady = false;
    m_bWithEntity = false;
    const EntTypeEnum entity = GetEntType();
    if (entity == etCustomer || entity == etSupplier)
        m_bWithEntity = true;
    else if (entity != etArticle) {
        TrackError(errInvalidInput, "_eUnsupported_entity_type");
        return false;
    }
    const bool stockLetter = letter == '1' || letter == '2';
    if (!(stockLetter && entity == etArticle) && !std::strchr("IMOPS", letter ? letter : '#')) {
        TrackError(errInvalidInput, "_eUnsupported_document");
        return false;
    }
    unsigned long series = 0;
    if (!TakeSeries(letter, seriesId, series))
        return false;

    NewDoc();
    m_Entity.GetData(m_EntRecord);
    const bool identified = *m_EntRecord.ent_id || *m_EntRecord.ent_taxid;
    const bool oneOff = letter == 'S' && (VarGetN("ent_tmp") != 0 || !identified);
    bool found = false;
    if (m_bWithEntity && !oneOff && identified && !FindEntity(found))
        return false;

    if (!ImportBegin(nullptr, series))
        return false;
    m_Head.Set("dhd_ent", 0L);
    if (oneOff) {
        UpdateTempEntData(*this);
    } else if (m_bWithEntity) {
        if (!StoreEntity(found))
            return false;
        m_Head.Set("dhd_ent", static_cast<unsigned long>(m_EntRecord.rfi));
    }
    m_bReady = true;
    return true;
}

// The first series of the menu that the letter, the id (when given), the profile and the series' user
// allow; "Invalid document type" when the series of that id is of another letter.
bool CQuorinDocument::TakeSeries(char letter, const char* seriesId, unsigned long& series)
{
    const bool byId = seriesId && *seriesId;
    CDocSeriesByMenu list(m_DocMenu, GetEntType());
    if (list.OpenSeries()) {
        while (series == 0 && list.FetchSeries()) {
            if (byId && std::strcmp(list.GetStr("ser_id"), seriesId) != 0)
                continue;
            const std::string typcod = list.GetStr("ser_typcod");
            const long id = list.GetInt("rfi");
            if (typcod[0] != letter) {
                if (!byId)
                    continue;
                TrackError(errInvalidInput, "Invalid document type: %s", typcod.c_str());
                break;
            }
            const long user = list.GetInt("ser_user");
            if (PrivilegeDenied('D', id, list.GetStr("ser_id")) ||
                (user != 0 && static_cast<unsigned long>(user) != CQuorinUser::m_nUserRFI))
                continue;
            series = static_cast<unsigned long>(id);
        }
    }
    list.CloseSeries();
    if (series != 0)
        return true;
    if (byId)
        TrackError(errInvalidInput, "%s: '%s'", Text("_sInvalid_Series"), seriesId);
    else
        TrackError(errInvalidInput, "%s: '%s' (default)", Text("_sInvalid_Document"),
                   DocumentTitle(letter, GetEntType()).c_str());
    return false;
}

// The entity row named by code, tax number and e-mail. A code that finds no single row, or a tax
// number shared by two rows where the company allows no duplicates, is refused.
bool CQuorinDocument::FindEntity(bool& found)
{
    CEntityFile lookup(nullptr, GetEntType());
    const bool byCode = *m_EntRecord.ent_id != 0;
    if (!lookup.RSDeclare(__FILE__, __LINE__))
        return false;
    if (byCode)
        lookup.SetFilter("ent_id", m_EntRecord.ent_id);
    if (*m_EntRecord.ent_taxid)
        lookup.SetFilter("ent_taxid", pszOptimizeVATID(m_EntRecord.ent_taxid));
    if (*m_EntRecord.ent_email)
        lookup.SetFilter("ent_email", m_EntRecord.ent_email);
    bool duplicate = false;
    auto match = std::make_unique<ent_stru>();
    if (lookup.RSOpen()) {
        while (!duplicate && lookup.RSFetch()) {
            if (found)
                duplicate = true;
            else
                lookup.GetData(*match);
            found = true;
        }
        lookup.RSClose();
    }
    if (duplicate)
        found = false;
    if (found) {
        m_Entity.SetData(*match);
        m_EntRecord = *match;
        return true;
    }
    if (byCode) {
        TrackError(errInvalidInput, "_eEntity_record_not_found");
        return false;
    }
    CSysCompany* company = GetCompany();
    if (duplicate && (!company || std::atol(company->GetStr("cmp_s_taxid_dup")) == 0)) {
        TrackError(errInvalidInput, "%s %s", Text("_sDuplicate"), VATIDText(0));
        return false;
    }
    return true;
}

// The found entity updated from the request, or a new one made from the record (which needs a name);
// its "B1" address kept in step with the address the request gives. A found entity that cannot be
// saved answers false with its reason; the rest of the failures leave the document without entity.
bool CQuorinDocument::StoreEntity(bool found)
{
    for (const char* name : {"adr_1", "adr_2", "adr_3", "adr_4"})
        if (PresentInCGI(name))
            m_BillAddr.Set(name, GetCGIValue(name));
    auto given = std::make_unique<adr_stru>();
    m_BillAddr.GetData(*given);
    const bool addressGiven = *given->adr_1 || *given->adr_2 || *given->adr_3 || *given->adr_4;

    CEntityFile lookup(nullptr, GetEntType());
    if (found) {
        if (*m_EntRecord.ent_name && !UpdateFoundEntity(lookup))
            return false;
        return StoreBusinessAddress(m_EntRecord.rfi, addressGiven) || EntityMissing();
    }
    auto record = std::make_unique<ent_stru>(m_EntRecord);
    record->rfi = 0;
    if (!*record->ent_name || !lookup.RowAdd())
        return EntityMissing();
    lookup.SetData(*record);
    if (!lookup.RowSave())
        return EntityMissing();
    lookup.GetData(m_EntRecord);
    m_EntRecord.rfi = static_cast<uint32_t>(lookup.GetCurrentRFI());
    m_Entity.SetData(m_EntRecord);
    return StoreBusinessAddress(m_EntRecord.rfi, addressGiven) || EntityMissing();
}

bool CQuorinDocument::UpdateFoundEntity(CEntityFile& lookup)
{
    if (!lookup.RowLoad(static_cast<unsigned long>(m_EntRecord.rfi)) || !lookup.RowModifyLoaded()) {
        TrackError(errInvalidInput, "_eCould_not_save_Entity_record");
        return false;
    }
    for (const char* name : {"ent_name", "ent_name2", "ent_taxid", "ent_email", "ent_phone", "ent_fax", "ent_rep"}) {
        if (PresentInCGI(name))
            lookup.Set(name, GetCGIValue(name));
    }
    if (!lookup.RowSave()) {
        TrackError(errInvalidInput, "_eCould_not_save_Entity_record");
        return false;
    }
    lookup.GetData(m_EntRecord);
    m_Entity.SetData(m_EntRecord);
    return true;
}

bool CQuorinDocument::StoreBusinessAddress(unsigned long entity, bool given)
{
    auto address = std::make_unique<adr_stru>();
    m_BillAddr.GetData(*address);
    CEntityAddr stored(nullptr, GetEntType());
    if (stored.LoadBusinessAddress(entity)) {
        if (given) {
            if (!stored.RowModifyLoaded())
                return false;
            for (const char* name : {"adr_1", "adr_2", "adr_3", "adr_4"})
                stored.Set(name, m_BillAddr.GetStr(name));
            if (!stored.RowSave())
                return false;
        }
        stored.GetData(*address);
        m_BillAddr.SetData(*address);
        return true;
    }
    if (!given)
        return true;
    address->rfi = 0;
    address->adr_ent = static_cast<int32_t>(entity);
    CopyText(address->adr_type, "B1");
    if (!stored.RowAdd())
        return false;
    stored.SetData(*address);
    return stored.RowSave();
}

// Neither found nor made: the caller's transaction may already hold a new entity row, so it goes.
bool CQuorinDocument::EntityMissing()
{
    m_bReady = false;
    if (CQuorinDB::UnderTransaction())
        GetDatabase()->RollbackWork();
    TrackError(errInvalidInput, "_sEntity_record_missing");
    return false;
}
