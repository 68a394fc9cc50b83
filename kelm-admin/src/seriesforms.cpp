// The document series screens and the layout-templates page of the administration.
#include "seriesforms.h"

#include "doctypesetup.h"

#include "docvalidation.h"

#include "dockinds.h"
#include "languagehelper.h"
#include "params.h"
#include "recordcodes.h"
#include "systables.h"

#include "kelmmodule.h"
#include "querylink.h"
#include "templates.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "datetime.h"
#include "htmltable.h"
#include "controls.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Longest number, in characters, that NextNumber works on; its buffer has one more place for the
// terminator.
constexpr unsigned kSeqNoWidth = 15;
// How many numbers a series must still be able to give out before CheckNextNumber accepts it.
constexpr int kNumberingSteps = 1000;

// Ties a layout kind to its file. The text in preview is both the posted value and the id of the
// upload field; file is the name used on disk, so the posted text does not become part of a path.
struct LayoutKind {
    const char* preview;
    const char* file;
};
const LayoutKind kLayoutKinds[] = {
    {"templ_inv", "doc_template_inv.html"},     {"templ_rec", "doc_template_rec.html"},
    {"templ_fin", "doc_template_fin.html"},     {"templ_stock", "doc_template_stock.html"},
    {"templ_trx", "doc_template_trx.html"},     {"templ_man", "doc_template_man.html"},
};

std::string NumberMask()
{
    std::string mask;
    CParams::Restore("usr_docnum_mask", mask);
    return mask;
}

// The number after `number` under the mask; false when it cannot be made.
bool NextNumber(std::string& number, const std::string& mask)
{
    // The work is done in a copy: on failure the caller's number is unchanged, and a text longer
    // than 15 characters is cut before it is counted up.
    char code[kSeqNoWidth + 1] = {};
    std::snprintf(code, sizeof code, "%s", number.c_str());
    if (!IncrementString(code, kSeqNoWidth, "1", mask.empty() ? nullptr : mask.c_str()))
        return false;
    number = code;
    return true;
}

// An empty text passes as well, since there is no character to object to.
bool AllDigits(const std::string& text)
{
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The shapes "2012/1" and "1/2012": a year and a counter that sort wrongly as text.
bool YearCounterShape(const std::string& number)
{
    // Plain numbers leave early: "2012" has four digits in front but no separator.
    if (AllDigits(number))
        return false;
    size_t cut = 0;
    while (cut < number.size() && std::isdigit(static_cast<unsigned char>(number[cut])))
        ++cut;
    size_t after = 0;
    // Counting starts behind the separator at cut. "2012/1" gives cut 4 and after 1, "1/2012"
    // gives 1 and 4, and both match; "2012/10" gives 4 and 2 and does not.
    for (size_t at = cut + 1; at < number.size(); ++at)
        if (std::isdigit(static_cast<unsigned char>(number[at])))
            ++after;
    return (cut == 1 && after == 4) || (cut == 4 && after == 1);
}

// What a type code processes: "_sArticles", "_sAccounts", both joined by "/", or "&nbsp;".
void WriteProcessing(const std::string& typcod)
{
    std::string text;
    if (typcod.size() >= 1 && DocMovesStock(typcod.c_str(), "0", 0))
        text = qvString2(nullptr, "_sArticles");
    if (!typcod.empty() && DocAccountable(typcod.c_str())) {
        if (!text.empty())
            text += "/";
        text += qvString2(nullptr, "_sAccounts");
    }
    // The space entity must reach the browser as markup, so it bypasses the escaping that the
    // texts go through.
    cgiouts(text.empty() ? "&nbsp;" : HtmlEscaped(text.c_str()).c_str());
}

// One value of the stored series row, read on a connection of its own (the screen's may be
// streaming its list); "" when it cannot be read.
std::string StoredSeriesValue(unsigned long id, const char* column)
{
    CMyDB db;   // a connection of its own
    // The column goes into the statement as a name, so callers must pass fixed column names and
    // not input. Id 0 stands for a row that is not stored yet.
    if (id == 0 || !db.Open("SELECT %s FROM doc_series WHERE rfi=%lu", column, id))
        return "";
    std::string value = db.Fetch() ? db.GetColValue(1) : "";
    db.Close();
    return value;
}

// Whether a header of that table names the series (with a condition of its own); true when it
// cannot be asked, so that nothing is offered or unlocked on a guess.
bool SeriesHasDocuments(const std::string& table, const char* series, const char* condition)
{
    CMyDB db;   // a connection of its own
    // A header table that does not exist holds no documents, so this answer is a definite no and
    // not a failed question.
    if (!db.TableExists("%s", table.c_str()))
        return false;
    const std::string escaped = db.EscapeSQLTextData(series);
    // The condition is appended directly after the series test, so it must be empty or begin with
    // " AND". One row is enough to answer, hence the limit.
    if (!db.Open("SELECT 1 FROM %s WHERE dhd_ser='%s'%s LIMIT 1", table.c_str(), escaped.c_str(), condition))
        return true;
    const bool found = db.Fetch();
    db.Close();
    return found;
}


// Writes the bytes beside the target and renames them over it, so that a failed write leaves the
// file in use as it was. False, with the error reported (kind 2), on any failure.
bool WriteBeside(const std::string& target, const std::vector<char>& bytes)
{
    std::string pending = target + ".XXXXXX";
    const int fd = mkstemp(pending.data());
    if (fd < 0) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_eCouldn't_save_the_file"));
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += static_cast<size_t>(written);
    }
    // mkstemp creates the file readable by its owner alone; the mode is widened to the group
    // before the file takes its final name.
    const bool complete = done == bytes.size() && fchmod(fd, 0640) == 0;
    // close stands first in the test so that it runs even when the write fell short; the other way
    // round an incomplete write would leak the descriptor.
    if (close(fd) != 0 || !complete) {
        unlink(pending.c_str());
        TrackError(errProgram, "%s", qvString2(nullptr, "_eCouldn't_save_all_the_data"));
        return false;
    }
    if (std::rename(pending.c_str(), target.c_str()) != 0) {
        unlink(pending.c_str());
        TrackError(errProgram, "%s", qvString2(nullptr, "_eCouldn't_save_the_file"));
        return false;
    }
    return true;
}

// The posted layout template of the kind `preview` names stored, or with "doreset" deleted. Any
// other value of `preview` touches no file.
void ApplyLayoutTemplate(const std::string& preview)
{
    const char* file = LayoutTemplateFile(preview);
    if (!file)
        return;
    const std::string parent = DirPath(dirRoot, "documents");
    const std::string folder = parent + "/" + GetDBID();
    const std::string target = folder + "/" + file;
    // The reset is handled before the upload, so a post that carries both deletes the stored
    // layout and ignores the file.
    if (GetCGILong("doreset") != 0) {
        // The default layout applies again; a missing file is already that.
        if (std::remove(target.c_str()) != 0 && errno != ENOENT)
            TrackError(errProgram, "%s: %s", qvString2(nullptr, "_sCould_not_delete"), target.c_str());
        return;
    }
    char clientName[512] = {};
    char type[128] = {};
    size_t size = 0;
    if (!GetFormFile(preview.c_str(), clientName, sizeof clientName, type, sizeof type, size) || !*type)
        return;   // nothing uploaded
    // The match is exact: "text/html; charset=utf-8" would be refused.
    if (std::strcmp(type, "text/html") != 0) {
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_sInvalid_layout_file"), type);
        return;
    }
    std::vector<char> bytes(size);
    // An upload of size 0 has nothing to fetch, so the read is skipped and an empty file is
    // stored.
    if (size && GetFormFileData(preview.c_str(), bytes.data(), size) != size) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_eCouldn't_save_all_the_data"));
        return;
    }
    // mkdir creates one level at a time, so the parent has to come first. A folder that already
    // exists counts as made.
    auto made = [](const std::string& path) { return mkdir(path.c_str(), 0750) == 0 || errno == EEXIST; };
    if (!made(parent) || !made(folder)) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_eCouldn't_save_the_file"));
        return;
    }
    WriteBeside(target, bytes);
}

}  // namespace

// ---- Print options ---------------------------------------------------------------------------------------

bool AddSeriesPrintOptions(COptions& options, const char* typcod, const char* name)
{
    const std::string column = name ? name : "";
    const char* later = qvString2(nullptr, "_sChoose_later");
    // In four of the five lists the first entry postpones the choice, under a code of its own for
    // that column. The number of copies has no such entry.
    if (column == "ser_p_model") {
        options.Add("99", later);
        CDocumentSeries::AddPrintOptions(typcod, 1, options);
    } else if (column == "ser_p_logo") {
        options.Add("9", later);
        CDocumentSeries::AddPrintOptions(typcod, 2, options);
    } else if (column == "ser_p_copies") {
        CDocumentSeries::AddPrintOptions(typcod, 3, options);
    } else if (column == "ser_p_lines") {
        options.Add("999", later);
        CDocumentSeries::AddPrintOptions(typcod, 4, options);
    } else if (column == "ser_p_lang") {
        options.Add(".", later);
        CDocumentSeries::AddPrintOptions(typcod, 0, options);
    } else {
        // False means that the column is not a print option, which lets callers such as
        // CFamilySeriesForm look elsewhere for its choices.
        return false;
    }
    return true;
}

const char* LayoutTemplateFile(const std::string& preview)
{
    for (const LayoutKind& kind : kLayoutKinds)
        if (preview == kind.preview)
            return kind.file;
    return nullptr;
}

CSeriesPrintOptions::CSeriesPrintOptions(CMyDB& database) : CDocumentSeries(nullptr) { SetDatabase(database); }

// Opens an empty row for editing, with no stored series behind it.
bool CSeriesPrintOptions::Home()
{
    RowClear();
    EnableAllFields();
    Edit();
    return true;
}

// Limits the form to these five columns. A null name is refused here, whereas
// CSeriesForm::HandleColInForm accepts it.
bool CSeriesPrintOptions::HandleColInForm(const char* name)
{
    for (const char* shown : {"ser_copies", "ser_p_model", "ser_p_logo", "ser_p_lines", "ser_p_lang"})
        if (name && std::strcmp(name, shown) == 0)
            return true;
    return false;
}

bool CSeriesPrintOptions::OnAddOptions(const char* name, COptions& options)
{
    return AddSeriesPrintOptions(options, GetStr("ser_typcod"), name);
}

// ---- CSeriesForm -----------------------------------------------------------------------------------------

CSeriesForm::CSeriesForm(CKelmModule* module)
    : CDocumentSeries(module), m_pPrintOptions(std::make_unique<CSeriesPrintOptions>(m_PrintDB))
{
    // As a drop-down the column takes its text from OnAddOptions, which turns the stored document
    // id into series, number and date.
    if (CCol* last = GetCol("ser_last_dhd"))
        last->SetInputType(ftDropDown);
    SetUserLog(true);
    HasImport();
}

CSeriesForm::~CSeriesForm() = default;

// Gives the document header table of an entity letter: 'C' and 'c' both give "doc_c_dhd", and a
// zero letter falls back to 'c'.
std::string CSeriesForm::HeaderTable(char entity)
{
    std::string table = "doc_";
    table += static_cast<char>(std::tolower(static_cast<unsigned char>(entity ? entity : 'c')));
    return table + "_dhd";
}

// Decides from the series' type code which fields the form shows. The first letter of the code is
// the kind of document and the second the entity; while choosing or searching there is no single
// series to judge by, so every column is let through.
bool CSeriesForm::HandleColInForm(const char* name)
{
    if (!name)
        return true;
    const modeType mode = GetMode();
    if (mode == modeChoose || mode == modeSearch)
        return true;
    const std::string t = GetStr("ser_typcod");
    const char letter = t.empty() ? '\0' : t[0];
    const std::string column = name;
    // The test for a zero letter is needed because strchr also finds the terminator: without it an
    // empty type code would match every list.
    auto letterIn = [letter](const char* letters) { return letter && std::strchr(letters, letter) != nullptr; };
    if (column == "ser_c_mnu_e")
        return t.size() >= 2 && t[1] == 'c' && letterIn("GMNRSW");
    if (column == "ser_pos")
        return !letterIn("LP");
    if (column == "ser_f_noship")
        return t.empty() || letterIn("IMS");
    if (column == "ser_loc")
        return t.empty() || letter == 'A' || DocMovesStock(t.c_str(), "0", 0) != 0;
    if (column == "ser_loc2")
        return t.empty() || letterIn("456X");
    if (column == "ser_id")
        return true;   // read-only once stored (OnRowModify)
    // The listed letters settle the matter first; any other type shows the field if it does not
    // use the default layout.
    if (column == "ser_p_loading") {
        if (letterIn("CDKLPY"))
            return false;
        if (letterIn("GRW"))
            return true;
        return t.empty() || !DocUsesDefaultLayout(t.c_str());
    }
    if (column == "ser_p_model" || column == "ser_prtnow")
        return t.empty() || !DocUsesDefaultLayout(t.c_str());
    return true;
}

// Locks what may no longer change once a series is stored: its id, the numbering switch of signed
// document types, and the next number when this year already has documents.
bool CSeriesForm::OnRowModify()
{
    const std::string t = GetStr("ser_typcod");
    SetReadonly("ser_id", true);
    if (IsDocSigned(t.c_str())) {
        SetReadonly("ser_numd", true);
        Set("ser_numd", "1");
    }
    const std::string table = HeaderTable(t.size() >= 2 ? t[1] : static_cast<char>(GetEntType()));
    const int year = CMyDateTime().GetYear();
    char thisYear[96];
    // For the year 2024 this gives " AND dhd_s_tmp='0' AND dhd_dt BETWEEN '2024-01-01' AND
    // '2024-12-31'". Documents of earlier years do not hold the number, so it can be set again
    // when a new year starts.
    std::snprintf(thisYear, sizeof thisYear, " AND dhd_s_tmp='0' AND dhd_dt BETWEEN '%04d-01-01' AND '%04d-12-31'",
                  year, year);
    if (SeriesHasDocuments(table, GetStr("ser_id"), thisYear)) {
        SetReadonly("ser_sqno", true);
        // Remembered for OnRowSave, which then puts the stored number back; the read-only mark
        // alone does not keep a posted value out.
        m_bNextNumberLocked = true;
    }
    return true;
}

// Tries out the numbering by counting up to 1000 steps ahead from the entered number. Each number
// must sort after the one before it as text; the first that cannot be made, or does not, ends the
// trial, and the steps reached are reported as the capacity.
bool CSeriesForm::CheckNextNumber()
{
    const std::string current = GetStr("ser_sqno");
    const std::string mask = NumberMask();
    std::string number = current;
    int steps = 0;
    bool grows = true;
    for (; steps < kNumberingSteps; ++steps) {
        std::string next = number;
        // This is a comparison of texts, not of values. Should 999 be followed by 1000, a series
        // starting at 998 stops with steps at 1, because "1000" sorts before "999"; leading zeros
        // avoid this.
        if (!NextNumber(next, mask) || !(next > number)) {
            grows = false;
            break;
        }
        number = next;
    }
    bool reported = false;
    if (!grows) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sPlease_choose_a_different_value_for_the_Next_Number"));
        TrackError(errInvalidInput, "%s %d %s", qvString2(nullptr, "_sCapacity_for"), steps,
                   qvString2(nullptr, "_sDocuments"));
        reported = true;
    } else if (YearCounterShape(current)) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_Please_dont_use_neither_2012/1_nor_1/2012"));
        reported = true;
    }
    if (!reported)
        return true;
    // A new series has no stored number to fall back on, so a reported problem always refuses it.
    if (RowAdding())
        return false;
    // A number already stored is kept: the user is told, the rest of the series is saved.
    return StoredSeriesValue(GetCurrentRFI(), "ser_sqno") == current;
}

// Checks the id of a new series, which must begin with a letter and hold letters and digits alone.
bool CSeriesForm::CheckNewIdentifier()
{
    const std::string id = GetStr("ser_id");
    if (id.empty() || !std::isalpha(static_cast<unsigned char>(id[0]))) {
        TrackError(errInvalidInput, "%s",
                   qvString2(nullptr, "_sThe_Series_ID_must_begin_with_an_alphabetic_character"));
        return false;
    }
    std::string reduced;
    for (char c : id)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            reduced += c;
    if (reduced == id)
        return true;
    // The cleaned id goes into the form, but the save is still refused so that the user sees the
    // change first. "A-1" becomes "A1" with an error, and saving again then passes.
    Set("ser_id", reduced.c_str());
    TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sInvalid_Series_ID"));
    return false;
}

// Runs the checks before a series is written. For a stored series the protected values are
// restored first, because the number check below reads them from the row.
bool CSeriesForm::OnRowSave()
{
    if (RowModifying()) {
        // Read-only and hidden fields still travel in a post: what it must not change is taken
        // from the stored row (a renamed series would orphan its documents).
        const unsigned long id = GetCurrentRFI();
        const std::string stored = StoredSeriesValue(id, "ser_id");
        // Empty also stands for a row that could not be read; going on would write an empty id
        // over the real one.
        if (stored.empty()) {
            TrackError(errDatabase, "%s", qvString2(nullptr, "_sCannot_edit_this_record"));
            return false;
        }
        Set("ser_id", stored.c_str());
        if (m_bNextNumberLocked)
            Set("ser_sqno", StoredSeriesValue(id, "ser_sqno").c_str());
        if (IsDocSigned(GetStr("ser_typcod")))
            Set("ser_numd", "1");
    }
    // The number matters only when the series numbers its documents, that is when ser_numd is "1".
    if (std::strcmp(GetStr("ser_numd"), "1") == 0 && !CheckNextNumber())
        return false;
    if (RowModifying())
        return CDocumentSeries::OnRowSave();
    // The id is checked for new series alone; a stored one has just been given its old id back.
    return CheckNewIdentifier() && CDocumentSeries::OnRowSave();
}

bool CSeriesForm::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "ser_last_dhd") {
        const long document = GetInt("ser_last_dhd");
        const std::string t = GetStr("ser_typcod");
        std::string label;
        CMyDB db;   // a connection of its own
        const std::string table = HeaderTable(t.size() >= 2 ? t[1] : static_cast<char>(GetEntType()));
        if (document && db.Open("SELECT dhd_ser, dhd_sqno, dhd_dt FROM %s WHERE rfi=%ld", table.c_str(), document)) {
            if (db.Fetch())
                label = std::string(db.GetColValue(1)) + " " + db.GetColValue(2) + " " + db.GetColValue(3);
            db.Close();
        }
        // The list has this single entry, so the field can show the last document but not choose
        // another. The label stays empty when there is none or it cannot be read.
        options.Add(std::to_string(document).c_str(), label.c_str());
        return true;
    }
    if (column == "ser_prtnow") {
        options.Add("0", qvString2(nullptr, "_sNo"));
        options.Add("1", qvString2(nullptr, "_sPrint"));
        options.Add("2", qvString2(nullptr, "_sPDF"));
        return true;
    }
    if (column == "ser_user") {
        options.Add("0", qvString2(nullptr, "_sNo"));
        const unsigned long user = static_cast<unsigned long>(GetInt("ser_user"));
        // Editing needs the full list of users; a plain view needs no more than the one the series
        // is bound to.
        const bool all = IsEditable() || user == 0;
        HandleUserOptions(options, all ? 0 : user, all, false);
        return true;
    }
    if (column == "ser_pos") {
        options.Add("0", qvString2(nullptr, "_sNormal"));
        options.Add("1", qvString2(nullptr, "_sTax_Included"));
        return true;
    }
    if (column == "ser_loc" || column == "ser_loc2") {
        options.Add("0", qvString2(nullptr, "_sDefault"));
        // Creating the helper on the list is the whole step; the object is not used again. The
        // languages below work the same way.
        CWarehouseHelper warehouses(options);
        return true;
    }
    if (column == "ser_lang") {
        CLanguageHelper languages(options);
        return true;
    }
    return AddSeriesPrintOptions(options, GetStr("ser_typcod"), name);
}

// A series can be changed only while the document language is its own; without a language nothing
// can be changed.
bool CSeriesForm::RowCanModify()
{
    const char* language = GetDocLangID();
    return CDocumentSeries::RowCanModify() && language && std::strcmp(GetStr("ser_lang"), language) == 0;
}

bool CSeriesForm::RowCanDelete()
{
    if (!RowCanModify() || !CDocumentSeries::RowCanDelete())
        return false;
    const char* entity = GetStr("ser_ent");
    // The form's entity decides the table; without one the first letter of the row's ser_ent is
    // used, and HeaderTable turns an empty value into 'c'.
    const std::string table = HeaderTable(GetEntType() != etNone ? static_cast<char>(GetEntType()) : entity[0]);
    // No condition is passed, so a document of any year blocks the deletion, a temporary one
    // included.
    return !SeriesHasDocuments(table, GetStr("ser_id"), "");
}

bool CSeriesForm::OnRSOpen()
{
    CKelmModule* module = GetModule();
    if (module && module->GetEntType() != etNone)
        SetFilterCh("ser_ent", static_cast<char>(module->GetEntType()));
    SetOrderBy("ser_title,ser_id");
    return true;
}

unsigned CSeriesForm::OnRSFetch(bool fetched) { return fetched ? 1 : 0; }

// Adds two cells to each line of the list: the coming number and what the type processes. Title
// and data lines must both write exactly two, or the columns shift.
void CSeriesForm::OnAfterListRow(CHtml* html)
{
    if (!html)
        return;
    // The title line is told apart by the absence of a loaded row.
    const bool title = !IsRowLoaded() || GetCurrentRFI() == 0;
    html->CellBegin(1, 1, 0, title ? "FmTtl" : nullptr, 0);
    if (title) {
        CCol* sqno = GetCol("ser_sqno");
        cgiout("%s (%s)", qvString2(nullptr, sqno ? sqno->GetTitle(1) : "_sNext_No"), qvString2(nullptr, "_sNext"));
    } else if (std::strcmp(GetStr("ser_numd"), "1") == 0) {
        std::string number = GetStr("ser_sqno");
        // Counts up a copy, so the row keeps its ser_sqno while the list shows the number that
        // follows it.
        if (NextNumber(number, NumberMask()))
            cgiouts(HtmlEscaped(number.c_str()).c_str());
        else
            cgiouts("&nbsp;");
    } else {
        cgiouts("&nbsp;");
    }
    html->CellEnd();
    html->CellBegin(1, 1, 0, title ? "FmTtl" : nullptr, 0);
    if (title)
        cgiouts(qvString2(nullptr, "_sProcessing"));
    else
        WriteProcessing(GetStr("ser_typcod"));
    html->CellEnd();
}

void CSeriesForm::DrawSeriesFieldData(const char* name, bool control)
{
    if (name && std::strcmp(name, "ser_print") == 0)
        return;
    DrawFieldData(name, control, false, nullptr);
}

bool CSeriesForm::EditImport()
{
    // The posted upload or reset is carried out first, so the page is drawn on the state it
    // leaves.
    ApplyLayoutTemplate(GetCGIValue("preview"));
    const EntTypeEnum entity = GetModule() ? GetModule()->GetEntType() : GetEntType();
    const char* page = entity == etArticle ? "www/includes/doctemplates_stock.html" : "www/includes/doctemplates.html";
    CLayoutTemplatesForm form(DirPath(page), entity);
    form.SetEditable(true);
    form.DoForm();
    DrawMenu(nullptr);
    // The two fields that ApplyLayoutTemplate reads back from the next post: the kind concerned
    // and whether to reset it.
    cgiHiddenInput("preview", "");
    cgiHiddenInput("doreset", "0");
    return true;
}

// ---- CFamilySeriesForm -----------------------------------------------------------------------------------

CFamilySeriesForm::CFamilySeriesForm(DocFamilies family, CKelmModule* module) : CSeriesForm(module), m_eFamily(family)
{
    SetEntity(CDocumentTypes::EntType(family));
    // The menu texts are kept in members so that the pointers handed over stay valid for as long
    // as the form lives.
    m_sMenuID = std::string(TableName()) + static_cast<char>(family);
    SetMenuID(m_sMenuID.c_str());
    // The text begins by closing a quote and leaves the quote of its style open, so it fits only
    // inside a quoted attribute.
    m_sMenuAttrs = std::string("\" style=\"color:#FFF;background-color:") + CDocumentTypes::GetBGColor(family);
    SetMenuAttrs(m_sMenuAttrs.c_str());
}

// Runs the series screen of one document family. Adding takes two steps: first the document type
// is chosen, then the series form opens with it. The session keeps the chosen type between the
// requests, and OnRowAdd reads it from there.
bool CFamilySeriesForm::Home()
{
    if (CKelmModule* module = GetModule())
        module->SetEntType(GetEntType());
    if (!*Session.Get("ser_lang"))
        Session.Set("ser_lang", GetDocLangID());
    OnHome();
    // The mode is asked after OnHome, and a cancelled add goes straight on to the normal screen.
    if (GetMode() == modeAdd && !ClickedCancel()) {
        unsigned long chosen = static_cast<unsigned long>(GetCGILong("dty_rfi"));
        if (chosen == 0)
            chosen = static_cast<unsigned long>(Session.GetN("dty_rfi"));
        // A posted add form goes on to its save with the type already chosen.
        if (chosen == 0 || (PresentInCGI("ser:mode") && !ClickedSave())) {
            // A newly started add forgets the type of the previous one; otherwise the next series
            // would silently take it over.
            Session.SetN("dty_rfi", 0);
            cgiouts("<center>");
            DrawControl("_aCancel", "cancel.png");
            cgiout("<p>%s</p>", qvString2(nullptr, "_sPlease_choose_the_type_of_document_to_be_created"));
            CDocTypeChooser chooser(GetEntType(), m_eFamily);
            chooser.Select("dty_rfi");
            cgiouts("</center>");
            return true;
        }
        Session.SetN("dty_rfi", static_cast<long>(chosen));
    }
    // The default document types are checked when the stored version is behind the program's. A
    // failure is reported, but the screen still opens.
    if (CParams::Restore("docs_ver") < GetVersionInt() && !CheckDefaultDocumentTypes(false))
        TrackError(errProgram, "%s", qvString2(nullptr, "_sDocument_types"));
    if (!CSeriesForm::Home()) {
        Session.Set("ser:ety", "");
        return false;
    }
    AppTitle("_sDocument_Series");
    return true;
}

// Fills a new series from the chosen document type. A type that cannot be loaded leaves the row
// blank, and the add goes on.
bool CFamilySeriesForm::OnRowAdd()
{
    const unsigned long chosen = static_cast<unsigned long>(Session.GetN("dty_rfi"));
    // After a refused save the form keeps what was typed.
    if (chosen == 0 || GetFormDataDone())
        return true;
    CDocumentTypes type;
    if (CMyDB* db = GetDatabase())
        type.SetDatabase(*db);
    if (!type.RowLoad(chosen))
        return true;
    CopyTypeToSeries(type, *this);
    return true;
}

// The print-option and series lists come first; whatever they do not know is left to the base
// class.
bool CFamilySeriesForm::OnAddOptions(const char* name, COptions& options)
{
    if (CSeriesForm::OnAddOptions(name, options))
        return true;
    return CDocumentSeries::OnAddOptions(name, options);
}

unsigned CFamilySeriesForm::OnRSFetch(bool fetched)
{
    if (!fetched)
        return 0;
    return CDocumentSeries::OnRSFetchByDocFamily(GetStr("ser_typcod"), m_eFamily);
}

// ---- CDocTypeChooser -------------------------------------------------------------------------------------

CDocTypeChooser::CDocTypeChooser(EntTypeEnum entity, DocFamilies family)
    : CDocumentTypes(nullptr), m_eEntity(entity), m_eFamily(family)
{
    // The list serves to pick a type, so the record functions are switched off.
    NoAdd();
    NoDelete();
    NoModify();
}

bool CDocTypeChooser::OnRSOpen()
{
    if (m_eEntity != etNone)
        SetFilterCh("dty_ent", static_cast<char>(m_eEntity));
    return true;
}

bool CDocTypeChooser::OnList()
{
    if (m_eEntity != etNone)
        SetFilterCh("dty_ent", static_cast<char>(m_eEntity));
    return true;
}

// Answers 0 when no row was fetched, 1 for a type of this family in the document language, and 2
// for any other row.
unsigned CDocTypeChooser::OnRSFetch(bool fetched)
{
    if (!fetched)
        return 0;
    if (CDocumentSeries::OnRSFetchByDocFamily(GetStr("dty_typcod"), m_eFamily) != 1)
        return 2;
    const char* language = GetDocLangID();
    return language && std::strcmp(GetStr("dty_lang"), language) == 0 ? 1 : 2;
}

void CDocTypeChooser::OnAfterListRow(CHtml* html)
{
    if (!html)
        return;
    const bool title = !IsRowLoaded() || GetCurrentRFI() == 0;
    html->CellBegin(1, 1, 0, title ? "FmTtl" : nullptr, 0);
    if (title) {
        cgiouts(qvString2(nullptr, "_sProcessing"));
    } else {
        std::string typcod;
        typcod += GetStr("dty_doc");
        // WriteProcessing expects a full type code, but a type row supplies only the document
        // part; 'c' is added as the entity, so "F" becomes "Fc".
        typcod += 'c';
        WriteProcessing(typcod);
    }
    html->CellEnd();
}

// ---- CLayoutTemplatesForm --------------------------------------------------------------------------------

CLayoutTemplatesForm::CLayoutTemplatesForm(std::string path, EntTypeEnum entity)
    : m_sPath(std::move(path)), m_eEntity(entity), m_Series(nullptr)
{
}

bool CLayoutTemplatesForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CLayoutTemplatesForm;
    // Each layout kind with the letter of its sample document.
    static const CVarHandlers<Self> kViews = {
        {"view_inv", &Self::DrawLayoutQuery<'I'>},
        {"view_rec", &Self::DrawLayoutQuery<'P'>},
        {"view_fin", &Self::DrawLayoutQuery<'C'>},
        {"view_stock", &Self::DrawLayoutQuery<'1'>},
        {"view_trx", &Self::DrawLayoutQuery<'X'>},
        {"view_man", &Self::DrawLayoutQuery<'4'>},
    };
    bool drawn = false;
    // Only the plain form of a variable is looked up here; all others, and names not in the table,
    // go to the base class.
    if (!doubleDollar && !query && kViews.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

// The handlers share one signature that has no room for the letter, so it is a template argument
// and each table entry gets its own instance. Without an entity, the letter 'I' writes
// "enttype=c&amp;doc_preview=I".
template <char Letter>
bool CLayoutTemplatesForm::DrawLayoutQuery(const char*, bool, bool)
{
    // With output off nothing is written, yet the variable still counts as drawn.
    if (DoOutput())
        cgiout("enttype=%c&amp;doc_preview=%c", m_eEntity != etNone ? static_cast<char>(m_eEntity) : 'c', Letter);
    return true;
}
