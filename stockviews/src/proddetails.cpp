// The article (or family) record screen: states, rights, loading, saving and deleting one stk_item row.
#include "proddetails.h"

#include "prodbrowser.h"
#include "prodanalytics.h"
#include "serialnolist.h"

#include "paytypes.h"
#include "prices.h"
#include "screenkit.h"
#include "taxes.h"
#include "textlines.h"
#include "topmenu.h"

#include "basicapp.h"
#include "company.h"
#include "privileges.h"
#include "querylink.h"
#include "toolbar.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The states the screen knows; any other posted state is shown as a view.
bool KnownState(long state)
{
    // Takes a long, not the enum, because the posted number may match no state at all. The caller
    // replaces a rejected number before it acts on it.
    return state == modeView || state == modeDetails || state == modeAdd || state == modeModify ||
           state == modeDelete || state == modePrint;
}

// A record number typed into a request: digits only, else 0 (nothing is loaded).
unsigned long RecordNumber(const char* text)
{
    // Null and empty text both give 0, the number LoadRecord refuses without asking the database.
    if (!text || !*text)
        return 0;
    // One wrong character rejects the whole text, so "12a", "-5" and " 12" all give 0, where
    // strtoul alone would accept part or all of them. The cast matters because isdigit is
    // undefined for negative char values.
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return 0;
    return std::strtoul(text, nullptr, 10);
}

// The tab of a step: 1 to 6, the record's own for anything else.
unsigned TabOf(unsigned step) { return step >= 1 && step <= 6 ? step : 1; }

// Reads a yes/no setting of the company. It is true only for the exact text "1"; no company, an
// absent column or any other value counts as off.
bool CompanyFlag(const char* column)
{
    CSysCompany* company = GetCompany();
    return company && company->GetCol(column) && std::strcmp(company->GetStr(column), "1") == 0;
}

}  // namespace

// ---- CArticleSuppliers ---------------------------------------------------------------------------------------------

CArticleSuppliers::CArticleSuppliers(unsigned long article) : m_nArticle(article)
{
    // The supplier's code and name, shown after det_ent.
    AddCol(0, 0x71000 | kColLookup, "Xdet_ent", ftText, fdtChar, 80, "_sSupplier");
}

// Narrows the list to the suppliers of the one article given to the constructor. The same number
// is stamped on new rows in OnRowAdd, so a row added here shows up in this list.
bool CArticleSuppliers::OnRSOpen()
{
    SetFilterN("det_kit", m_nArticle);
    return true;
}

// Ties the new row to the article and then locks the column, in that order, so that the link is
// fixed before the user's input is taken.
bool CArticleSuppliers::OnRowAdd()
{
    Set("det_kit", m_nArticle);
    SetReadonly("det_kit", true);
    return true;
}

// Keeps the article column locked during a change too, so an edit cannot move a supplier row to
// another article.
bool CArticleSuppliers::OnRowModify()
{
    SetReadonly("det_kit", true);
    return true;
}

// Fills the text column beside det_ent with the supplier's code and name, for example "S01
// Miller". Lookups for other keys go to the base class.
bool CArticleSuppliers::OnLookupData(CCol* lookup, CCol* key, bool fetching)
{
    if (!key || std::strcmp(key->GetName(), "det_ent") != 0 || !lookup)
        return CArticleDetails::OnLookupData(lookup, key, fetching);
    CMyDB* db = GetDatabase();
    const long supplier = GetInt("det_ent");
    // The text starts empty and is set below in every case, so a supplier of 0 or one that is not
    // found clears the column and does not leave the former row's name in it.
    std::string text;
    if (db && supplier != 0 && db->Open("SELECT ent_id, ent_name FROM ent_s_ent WHERE rfi=%ld", supplier)) {
        if (db->Fetch())
            text = std::string(db->GetColValue(1)) + " " + db->GetColValue(2);
        db->Close();
    }
    lookup->Set(text.c_str());
    return true;
}

// ---- CProdDetails --------------------------------------------------------------------------------------------------

CProdDetails::CProdDetails(CProdBrowser* list) : CBasicDetails("PDet"), m_pList(list)
{
    m_family.SetEntity(kFamilyEntity);
    // The figures the documents maintain never come from a post, even as hidden fields.
    for (const char* column : {"kit_stock", "kit_pnd_so", "kit_pnd_po", "kit_pnd_prd", "kit_pnd_cc", "kit_pnd_sc",
                               "kit_uc"})
        m_item.SetReadonly(column, true);
}

CProdDetails::~CProdDetails() = default;

// The screen's flag and the record's entity must agree, because LoadRecord compares the row's kind
// with the flag. Details calls this again before it touches the record.
void CProdDetails::SetFamily(bool family)
{
    m_bFamily = family;
    m_item.SetEntity(family ? kFamilyEntity : etArticle);
}

// Two conditions must hold: LoadRecord found no use of the loaded record, and the user has the 'd'
// right. Before a successful load the first is false.
bool CProdDetails::CanDelete() { return m_bCanDelete && CheckModulePermission('d'); }

bool CProdDetails::CanEdit() { return m_bCanEdit && CheckModulePermission('e'); }

// Checks the rights for adding and modifying only. Deletion passes here and is checked in Delete,
// since CanDelete needs the loaded record.
bool CProdDetails::Permitted(modeType state)
{
    if (state == modeAdd)
        return CheckModulePermission('a');
    if (state == modeModify)
        return CheckModulePermission('e');
    return true;
}

// Loads the item, its picture and, for an article, its family and margin, and works out whether it
// may be edited or deleted. On failure it reports an error, leaves the item and image rows cleared
// and returns false.
bool CProdDetails::LoadRecord(unsigned long id)
{
    // Both flags drop first, so a load that fails midway cannot leave the rights of the record
    // loaded before.
    m_bCanEdit = m_bCanDelete = false;
    const auto failed = [this]() {
        TrackError(errInformation, "%s", Text("_sFailed_to_load_item"));
        m_item.RowClear();
        m_images.RowClear();
        return false;
    };
    // The row's kind is asked first, so that a row of the other kind is told apart from a missing one.
    CMyDB* db = GetDatabase();
    // Stays empty for number 0, without a database and for a missing row, so one test below covers
    // all three.
    std::string type;
    if (id != 0 && db && db->Open("SELECT kit_type FROM stk_item WHERE rfi=%lu", id)) {
        if (db->Fetch())
            type = db->GetColValue(1);
        db->Close();
    }
    if (type.empty())
        return failed();
    // A family opened on the article screen, or an article on the family screen, is refused here,
    // with the row's type in the message.
    if ((type == "F") != m_bFamily) {
        TrackError(errInformation, "%s kit_type='%c' IsFamily=%d", Text("_sFamily_mismatch"), type[0],
                   m_bFamily ? 1 : 0);
        return failed();
    }
    if (!m_item.RowLoad(strfmt("rfi=%lu", id)))
        return failed();
    m_images.LoadImageA(m_item.TableName(), id, 1, __FILE__, __LINE__);
    m_bCanEdit = true;
    if (m_bFamily) {
        const std::string code = db->EscapeSQLTextData(m_item.GetStr("kit_id"));
        // A family may be deleted only while no article points to it, whether by record number or
        // by code. Both are tested because an article row carries both, and either link would be
        // left dangling.
        m_bCanDelete = !db->ExistAny("stk_item WHERE kit_type<>'F' AND (kit_f_rfi=%lu OR kit_fam='%s')", id, code.c_str());
        return true;
    }
    bool used = false;
    for (const char* table : {"stk_mov", "doc_c_dit", "doc_s_dit", "doc_a_dit"}) {
        if (used)
            break;
        // A table that cannot be asked counts as a use: nothing is offered for deletion on a doubt.
        if (!db->TableExists("%s", table))
            continue;
        // The movements table names its type and item columns differently from the three document
        // tables, and the first letter of the table name picks the matching query. Type 'P' goes
        // with the item number in both. The loop stops at the first use found.
        used = table[0] == 's' ? db->ExistAny("stk_mov WHERE kmv_dit_type='P' AND kmv_kit=%lu", id)
                               : db->ExistAny("%s WHERE dit_type='P' AND dit_itm=%lu", table, id);
    }
    m_bCanDelete = !used;
    // Reached by articles only, since the family branch has already returned.
    SetRecentObject(m_item.TableName(), id);
    const long family = m_item.GetInt("kit_f_rfi");
    // The link by record number comes first. If it is 0 or leads to no family row, the code in
    // kit_fam is tried. A failure of both does not fail the load.
    if (family == 0 || !m_family.RowLoad(strfmt("rfi=%ld AND kit_type='F'", family))) {
        const std::string code = db->EscapeSQLTextData(m_item.GetStr("kit_fam"));
        m_family.RowLoad(strfmt("kit_type='F' AND kit_id='%s'", code.c_str()));
    }
    // The margin shown: of the cost (unit cost, else the discounted purchase price, else the default
    // purchase price) on the default price.
    CDecimal cost = m_item.GetUnitPrice("kit_uc");
    // Second choice of cost: a purchase price of 50 with a discount of 10 gives 50 * (100 - 10) /
    // 100 = 45.
    if (cost.IsZero())
        cost = m_item.GetUnitPrice("kit_i_up") * (CDecimal(100) - m_item.GetPercent("kit_i_dsc1")) / CDecimal(100);
    if (cost.IsZero())
        cost = m_item.GetUnitPrice("kit_uc_dft");
    if (!cost.IsZero()) {
        const CDecimal price = GetDefaultPrice(id, m_item.GetPercent("kit_tax"), false);
        // With a cost of 60 and a price of 80 the margin is 100 * (1 - 60 / 80) = 25; a cost above
        // the price gives a negative one. The zero test on the price prevents a division by zero,
        // and the margin then stays as loaded.
        if (!price.IsZero())
            m_item.Set("kit_mrg", CDecimal(100) * (CDecimal(1) - cost / price));
    }
    return true;
}

// Fills a record with starting values. An article takes them from the family it names, or from the
// default family when it names none; without such a family it is left as it is.
void CProdDetails::SetArticleDefaults(CStockItem& item)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return;
    if (m_bFamily) {
        // A family becomes the default when no other unblocked family is, provided it is not
        // blocked itself. Excluding its own record number keeps it from counting itself.
        if (!db->ExistAny("stk_item WHERE kit_type='F' AND kit_s_dft='1' AND kit_s_blk='0' AND rfi<>%lu",
                          item.GetCurrentRFI()) &&
            std::strcmp(item.GetStr("kit_s_blk"), "1") != 0)
            item.Set("kit_s_dft", "1");
        return;
    }
    // A code that NamesNoFamily recognises is treated like an empty one, which leads to the
    // default family below.
    const std::string code = NamesNoFamily(item.GetStr("kit_fam")) ? "" : item.GetStr("kit_fam");
    bool found;
    if (!code.empty())
        found = m_family.RowLoad(("kit_type='F' AND " + m_family.ColumnEquals("kit_id", code)).c_str());
    else
        found = m_family.RowLoad("kit_type='F' AND kit_s_dft='1' AND kit_s_blk='0'");
    if (!found)
        return;
    // The codes differ when the article named no family and the default one was loaded in its
    // place. These columns are then copied from it one by one, before InitItemDefaults runs for
    // both cases.
    if (code != m_family.GetStr("kit_id"))
        for (const char* column : {"kit_sec", "kit_i_days", "kit_o_days", "kit_s_sn", "kit_s_blk", "kit_s_hdn",
                                   "kit_tax", "kit_dsc1", "kit_dsc2", "kit_mrg", "kit_mrgmin", "kit_unit"})
            item.Set(column, m_family);
    item.InitItemDefaults(m_family, false);
}

// Makes the article's three family fields (code, description, record number) agree before it is
// saved. An article with neither code nor number gets the general family, which is created if it
// does not exist yet. Returns whether a record number is set at the end.
bool CProdDetails::CheckFamily()
{
    CMyDB* db = GetDatabase();
    if (NamesNoFamily(m_item.GetStr("kit_fam")))
        m_item.Set("kit_fam", "");
    if (m_item.GetInt("kit_f_rfi") == 0 && *m_item.GetStr("kit_fam") == '\0') {
        CStockItem family;
        family.SetEntity(kFamilyEntity);
        const char* general = Text("_sGeneral");
        // An earlier article may have created it already.
        if (db && family.RowLoad(("kit_type='F' AND " + family.ColumnEquals("kit_id", general)).c_str())) {
        } else if (family.RowAdd()) {
            family.Set("kit_id", general);
            family.Set("kit_descr", general);
            family.Set("kit_tax", GetDefaultTax());
            // The new family's notes start with this article's subfamily, as notes are where
            // FamilyNotes keeps the subfamilies.
            family.Set("kit_obs", m_item.GetStr("kit_subfam"));
            if (!family.RowSave())
                return false;
        }
        // Covers both the family found and the one just saved. If the add was refused there is no
        // record number, and the article's fields stay untouched.
        if (family.GetCurrentRFI() != 0) {
            m_item.Set("kit_fam", family.GetStr("kit_id"));
            m_item.Set("kit_fam_descr", family.GetStr("kit_descr"));
            m_item.Set("kit_f_rfi", family.GetCurrentRFI());
        }
    } else if (*m_item.GetStr("kit_fam") != '\0' && db) {
        // The code decides: the record number and description are taken from the family it names,
        // so a changed code does not keep the former family's number.
        if (m_family.RowLoad(("kit_type='F' AND " + m_family.ColumnEquals("kit_id", m_item.GetStr("kit_fam"))).c_str())) {
            m_item.Set("kit_f_rfi", m_family.GetCurrentRFI());
            m_item.Set("kit_fam_descr", m_family.GetStr("kit_descr"));
        }
    }
    return m_item.GetInt("kit_f_rfi") != 0;
}

// A family's notes: its own lines, then the subfamilies its articles use (alphabetically), each once.
void CProdDetails::FamilyNotes()
{
    std::vector<std::string> lines;
    // Drops empty lines and repeats, and keeps the order in which lines first arrive.
    const auto add = [&lines](const std::string& line) {
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
    };
    std::vector<std::string> used;
    CMyDB* db = GetDatabase();
    // A family not yet stored has no record number and so no articles to ask about.
    if (db && m_item.GetCurrentRFI() != 0 &&
        db->Open("SELECT DISTINCT kit_subfam FROM stk_item WHERE kit_type<>'F' AND kit_f_rfi=%lu AND kit_subfam<>'' "
                 "ORDER BY kit_subfam",
                 m_item.GetCurrentRFI())) {
        while (db->Fetch())
            used.push_back(db->GetColValue(1));
        db->Close();
    }
    std::string notes = m_item.GetStr("kit_obs");
    size_t start = 0;
    // The comparison includes the end position, so the text after the last line break is read too.
    // For empty notes the loop runs once, finds an empty line and stops.
    while (start <= notes.size()) {
        size_t end = notes.find('\n', start);
        if (end == std::string::npos)
            end = notes.size();
        std::string line = notes.substr(start, end - start);
        // Text posted from a browser's text area ends its lines with CR LF. Without this cut
        // "Red\r" would not match the subfamily "Red" and both would be kept.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line that the articles use takes its place among them.
        if (std::find(used.begin(), used.end(), line) == used.end())
            add(line);
        start = end + 1;
    }
    // Example: notes of "Tools", "Red", "Misc" with the used subfamilies "Blue" and "Red" become
    // "Tools", "Misc", "Blue", "Red". A second save gives the same result.
    for (const std::string& line : used)
        add(line);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    m_item.Set("kit_obs", text.c_str());
}

// Writes the item, then its picture, then the attributes and prices. A false result at any step
// makes Save roll the whole group back.
bool CProdDetails::SaveInTransaction(CArticleRecordForm& form, modeType state)
{
    const unsigned long before = m_item.GetCurrentRFI();
    if (!m_item.RowSave() || m_item.FinishFailed())
        return false;
    // Must be read after RowSave, since a new record gets its number there; the picture and the
    // prices are linked through it.
    const unsigned long id = m_item.GetCurrentRFI();
    if (m_images.HasData()) {
        m_images.Set("img_tab", m_item.TableName());
        m_images.Set("img_rfi", id);
        m_images.Set("img_no", 1L);
        if (!m_images.RowSave())
            return false;
    }
    // Families have neither attributes nor prices saved here. For an article the prices are tried
    // only after the attributes succeeded.
    if (!m_bFamily && (!form.Attrs().ListSaveData(modeModify) || !form.SavePrices(id)))
        return false;
    LogAction(state, Text(m_item.TitleSingular()), m_item.TableName(), static_cast<long>(before),
              strfmt("%s %s", m_item.GetStr("kit_id"), m_item.GetStr("kit_descr")), "");
    return true;
}

// Checks the required fields, settles the family data, writes everything in one transaction and
// then updates the session. Returns true only after the commit.
bool CProdDetails::Save(CArticleRecordForm& form, modeType state)
{
    // The code and the description are required: a record without them cannot be found again.
    for (const char* column : {"kit_id", "kit_descr"}) {
        const std::string value = m_item.GetStr(column);
        // True for an empty value and for one made of spaces only, so blanks do not pass as a
        // code.
        if (value.find_first_not_of(' ') == std::string::npos) {
            TrackError(errInvalidInput, "%s: %s", Text("_sRequired_field"), Text(m_item.GetCol(column)->GetTitle(1)));
            return false;
        }
    }
    // Must come before the record is written, because both calls change fields of m_item that
    // RowSave stores.
    if (m_bFamily)
        FamilyNotes();
    else
        CheckFamily();
    CMyDB* db = GetDatabase();
    if (!db || !db->BeginWork())
        return false;
    if (!SaveInTransaction(form, state)) {
        db->RollbackWork();
        return false;
    }
    if (!db->CommitWork())
        return false;
    const unsigned long id = m_item.GetCurrentRFI();
    if (!m_bFamily)
        SetRecentObject(m_item.TableName(), id);
    LogAction(state, Text(m_item.TitleSingular()), m_item.TableName(), static_cast<long>(id),
              strfmt("%s %s", m_item.GetStr("kit_id"), m_item.GetStr("kit_descr")), "");
    // Makes the saved record the current one. After an add this replaces the "0" that Details put
    // there, so the next request opens the new record.
    Session.Set(m_State.VarName("kitrfi"), std::to_string(id).c_str());
    return true;
}

// Removes the loaded record and the rows that hang on it. The caller must have run LoadRecord
// first, since the record number and the right to delete come from it. The outcome is left in
// m_State, which Details reads afterwards.
void CProdDetails::Delete()
{
    const unsigned long id = m_item.GetCurrentRFI();
    // All three are needed: the button itself, a record that may be deleted by this user, and an
    // action not yet carried out, so that a repeated post does not run again.
    if (!ButtonClicked("_aDelete") || !CanDelete() || !Session.IsActionPending()) {
        TrackError(errProgram, "%s", Text("_sCannot_be_deleted"));
        m_State.SetState(modeDetails);
        return;
    }
    Session.SetActionDone();
    CMyDB* db = GetDatabase();
    // The chain stops at the first failure, so later statements do not run after an error. Prices,
    // options and pictures go in the same transaction as the item, so either all of them disappear
    // or none. The options table may be absent, which counts as success.
    const bool deleted = db && db->BeginWork() && m_item.ExecDelete(strfmt("rfi=%lu", id)) &&
                         db->Execute("DELETE FROM stk_prices WHERE kup_kit=%lu", id) &&
                         (!db->TableExists("stk_opt_items") || db->Execute("DELETE FROM stk_opt_items WHERE opt_kit=%lu", id)) &&
                         db->Execute("DELETE FROM img_data WHERE img_tab='stk_item' AND img_rfi=%lu", id);
    if (!deleted || !db->CommitWork()) {
        if (db)
            db->RollbackWork();
        TrackError(errProgram, "%s", Text("_sError_during_processing"));
        TrackError(errProgram, "%s", Text("_sCannot_be_deleted"));
        m_State.SetState(modeDetails);
        return;
    }
    // Waits for the commit, so a rolled back deletion does not touch the recent objects. Like
    // LoadRecord, it does this for articles only.
    if (!m_bFamily)
        SetRecentObject(m_item.TableName(), id, true);
    m_item.RowClear();
    m_images.RowClear();
    Reset();
}

// Runs one request of the screen: settles record and state, handles cancel, add, modify and
// delete, then draws the result. It returns true on every path; where it returns early, m_State
// shows whether the list view is wanted.
bool CProdDetails::Details()
{
    const bool printing = CAppStatus::IsPrinting();
    if (!printing && CompanyFlag("cmp_s_hide_mrg"))
        cgiouts("<style type=\"text/css\">\n#mrg {display:none}\n</style>\n");
    CArticleRecordForm form(&m_family, &m_item, &m_images);
    SetFamily(m_bFamily);
    const char* kitrfi = m_State.VarName("kitrfi");
    // A record number in the request replaces the one in the session and goes back to the first
    // tab, as the old tab belonged to another record. Text that is not a number is stored as 0.
    if (PresentInCGI("kitrfi")) {
        Session.Set(kitrfi, std::to_string(RecordNumber(GetCGIValue("kitrfi"))).c_str());
        m_State.SetStep(1);
    }
    // Read back from the session, so a request without a number keeps working on the record opened
    // before.
    const unsigned long id = std::strtoul(Session.Get(m_State.VarName("kitrfi")), nullptr, 10);

    modeType state = m_State.GetState();
    if (!KnownState(static_cast<long>(state)))
        state = modeDetails;
    if (!Permitted(state)) {
        // Whatever link or post asked for it, nothing is written without the right.
        TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        // A refused add has no record to show and falls back to the list; a refused change can
        // still show the record's details.
        state = state == modeAdd ? modeView : modeDetails;
    }
    m_State.SetState(state);
    if (state == modeView)
        return true;

    CBasicApp* app = GetApp();
    if (ButtonClicked("_aCancel") || (app && app->ClickedCancel())) {
        // Cancelling an add returns to the list, since nothing was stored. Cancelling a change
        // goes on below and loads the record again, without the typed values.
        if (state == modeAdd) {
            m_State.SetState(modeView);
            return true;
        }
        state = modeDetails;
        m_State.SetStep(1);
    }
    // Delete counts only when it comes with posted form data, so a plain link naming the button
    // does not start it.
    if (ButtonClicked("_aDelete") && FormDataSubmited())
        state = modeDelete;
    m_State.SetState(state);

    m_item.RowClear();
    m_images.RowClear();
    if (state == modeAdd || state == modeModify) {
        m_State.SetStep(1);
        m_item.SetMode(state);
        bool started;
        if (state == modeAdd) {
            started = m_item.RowAdd();
            // Void: a refused add leaves nothing pending, so the save below is refused with its error.
            (void)m_images.RowAdd();
            Session.Set(kitrfi, "0");
        } else {
            // The order matters: the row is opened for change only after LoadRecord has succeeded.
            started = LoadRecord(id) && m_item.RowModifyLoaded();
            // An existing picture is changed in place, and a record without one gets a new picture
            // row. SaveInTransaction stores that row only if it holds data.
            if (m_images.GetCurrentRFI() != 0)
                m_images.RowModifyLoaded();
            else
                // Void: a refused add leaves nothing pending, so the save below is refused with its error.
                (void)m_images.RowAdd();
        }
        if (started) {
            auto before = std::make_unique<kit_stru>();
            // The copy must be taken before ReadPost overwrites the record; the family comparison
            // and the model check below both rely on the old values.
            m_item.GetData(*before);
            form.SetAttrsMode(state);
            form.ReadPost();
            // Defaults are fetched only when the post changed the family. Doing it on each post
            // would overwrite what the user typed since.
            if (std::strcmp(before->kit_fam, m_item.GetStr("kit_fam")) != 0 && !m_bFamily)
                SetArticleDefaults(m_item);
            const bool modelOk = m_item.CheckManufactureModel(state == modeAdd ? nullptr : before.get());
            const bool save = modelOk && (ButtonClicked("_aSave") || (app && app->ClickedSave()));
            if (save && !Session.IsActionPending()) {
                // A page's save runs once: the reload of the same post finds its number spent.
            } else if (save) {
                // Marked as done before the writing starts, so a second arrival of the same post
                // is turned away above.
                Session.SetActionDone();
                if (Save(form, state)) {
                    state = modeDetails;
                    m_State.SetState(state);
                    m_State.SetStep(1);
                    m_item.SetMode(modeDetails);
                    const unsigned long stored = m_item.GetCurrentRFI();
                    // The stored row is read again in full, because LoadRecord also sets the
                    // rights, the family and the margin, which the form values do not carry.
                    m_item.RowClear();
                    LoadRecord(stored);
                    CAppStatus::SetFocusField("kit_descr", false);
                } else {
                    // After a refused save the user stays in the form, at the code for a new
                    // record and at the description for an existing one.
                    CAppStatus::SetFocusField(state == modeAdd ? "kit_id" : "kit_descr", false);
                }
            }
        }
    } else if (state == modeDelete) {
        if (LoadRecord(id))
            Delete();
        // The state that Delete left tells the outcome: in the list view nothing remains to be
        // drawn. Otherwise the record is loaded afresh and shown with the error.
        if (m_State.GetState() == modeView)
            return true;
        state = modeDetails;
        m_State.SetState(state);
        m_item.RowClear();
        if (!LoadRecord(id))
            return true;
    } else if (!LoadRecord(id)) {
        return true;
    }

    // Printing is answered before tabs, form and toolbar, so none of these appear on paper. It
    // applies to the print state and to details shown while the page is being printed.
    if (state == modePrint || (printing && state == modeDetails)) {
        PrintRecord();
        return true;
    }

    // A family has a single tab, whatever step the session still holds.
    const unsigned tab = m_bFamily ? 1 : TabOf(m_State.GetStep());
    const bool editing = state == modeAdd || state == modeModify;
    if (editing) {
        AppSubtitle(strfmt("%s %s", Text(state == modeAdd ? "_sNew" : "_sModify"), Text(m_item.TitleSingular())));
        if (app)
            app->SetSideMenu(nullptr);
        CAppStatus::SetFocusField("kit_descr", false);
        m_item.EnableAllFields();
    } else {
        AppSubtitle(Text("_sDetails"));
        if (!m_bFamily)
            TopTabs(tab);
    }
    form.SetEditing(editing);
    // While editing, the record tab is drawn regardless of the step, as the other tabs are lists
    // and not part of the form.
    Body(form, editing ? 1 : tab);
    if (!printing)
        DrawCommands(state);
    return true;
}

// Builds the article's tabs, each a link carrying its step number. The order shown differs from
// the numbers, so a new tab needs a free number and matching entries in TabOf and Body.
void CProdDetails::TopTabs(unsigned tab)
{
    Session.Set("sapp", "");
    // Suppliers and purchases show what the article costs, so both depend on the unit cost
    // privilege.
    const bool cost = !PrivilegeDenied(77, 0, "_sUnit_Cost");
    const auto add = [tab](const char* title, unsigned step) {
        TopMenu.AddMenuItem(Text(title), BuildQueryLine("PDet:step=%u", step), step == tab);
    };
    add("_sItem_Record", 1);
    if (cost) {
        add("_sSuppliers", 6);
        add("_sPurchases", 3);
    }
    add("_sSales", 2);
    add("_sTransactions", 5);
    // Compares the first character: '1' and above show the tab, while '0' and an empty value do
    // not, since the terminating zero is smaller than '0'.
    if (*m_item.GetStr("kit_s_sn") > '0')
        add("_sProduct_Traceability", 4);
    if (CBasicApp* app = GetApp())
        app->SetTopMenu(&TopMenu);
}

void CProdDetails::Body(CArticleRecordForm& form, unsigned tab)
{
    cgiouts("<table class=\"EDet\" width=\"100%\"><tr><td colspan=\"2\">\n");
    form.SetHeader(tab != 1);
    form.Draw();
    // Indexed by the tab number, with the first two entries unused. TabOf limits the tab to 6,
    // which is the last entry here.
    const char* subtitles[] = {"", "", "_sSales", "_sPurchases", "_sSerial_Numbers", "_sHistory", "_sSuppliers"};
    if (tab > 1) {
        cgiout("<p class=\"LstHd1\">%s</p>\n", Text(subtitles[tab]));
        const uint32_t article = static_cast<uint32_t>(m_item.GetCurrentRFI());
        if (tab == 6) {
            CArticleSuppliers suppliers(m_item.GetCurrentRFI());
            suppliers.Home();
        } else if (tab == 2) {
            CProdAnalytics(etNone, article).ItemSales();
        } else if (tab == 3) {
            // Purchase prices are unit costs: the tab is offered only to who may see them.
            if (!PrivilegeDenied(77, 0, "_sUnit_Cost"))
                CProdAnalytics(etNone, article).ItemPurchases();
        } else if (tab == 4) {
            SerialNos();
        } else if (tab == 5) {
            CProdAnalytics(etNone, article).Analysis();
        }
    }
    cgiouts("</td></tr></table>\n");
}

void CProdDetails::SerialNos()
{
    // Only the kinds '1', '2' and '3' have a list. The check is repeated here because step 4 can
    // be asked for without the tab being offered.
    const char kind = *m_item.GetStr("kit_s_sn");
    if (kind != '1' && kind != '2' && kind != '3')
        return;
    CSerialNoList numbers(kind == '2', static_cast<uint32_t>(m_item.GetCurrentRFI()));
    // A step in the request means the tab has just been opened, so the list starts in search mode.
    // Later posts from the list itself keep its own mode.
    if (*GetCGIValue("PDet:step"))
        numbers.SetMode(modeSearch);
    numbers.Home();
}

// Chooses the buttons by state: save and cancel while editing, otherwise home plus the commands
// that fit the tab and the user's rights.
void CProdDetails::DrawCommands(modeType mode)
{
    CToolbar toolbar(strfmt("%c", m_bFamily ? 'f' : 'a'));
    // The list pointer may be null, in which case no way back to a report is offered.
    const bool report = m_pList && m_pList->State().GetState() == modeReport;
    const unsigned tab = TabOf(m_State.GetStep());
    if (mode == modeDetails && tab == 4)
        return;
    if (mode == modePrint) {
        toolbar.Draw();
        return;
    }
    if (mode == modeAdd || mode == modeModify) {
        toolbar.DrawCancel();
        toolbar.DrawSpacer();
        toolbar.DrawControl("_aSave", "save.png");
        toolbar.Draw();
        return;
    }
    toolbar.MenuItem(nullptr, "_aHome", BuildQueryLine("home=1"), "home.png");
    if (report)
        toolbar.MenuItem(nullptr, "_aBack", BuildQueryLine("PDet:stt=%d", 0), "back.png");
    // New, modify, delete and print belong to the record itself, so they appear on the first tab
    // only. A family passes on any step, because Details draws its record tab for all of them.
    if (mode == modeDetails && (tab == 1 || m_bFamily)) {
        if (CanEdit()) {
            toolbar.MenuItem(nullptr, "_aNew", BuildQueryLine("PDet:stt=%d&amp;PDet:step=0", 201), "new.png");
            toolbar.MenuItem(nullptr, "_aModify", BuildQueryLine("PDet:stt=%d&amp;PDet:step=0", 202), "edit.png");
        }
        // Uses the result LoadRecord left, so an article that already occurs in documents shows no
        // delete button. Delete asks the same question again when the button is pressed.
        if (CanDelete()) {
            toolbar.DrawSpacer();
            toolbar.DrawDelete("_sDelete", m_item.TitleSingular());
        }
        toolbar.DrawSpacer();
        toolbar.DrawPrintControl();
    } else if (mode != modeDetails) {
        toolbar.MenuItem(nullptr, "_aBack", BuildQueryLine("PDet:stt=%d", 0), "back.png");
    }
    toolbar.Draw();
}
