// The page of the privilege profiles: the overview, the users by profile, the series access tables
// and the profile screen's add, modify and delete.
#include "privilegespage.h"

#include "sysprivileges.h"

#include "templates.h"
#include "topmenu.h"

#include "controls.h"
#include "querylink.h"
#include "toolbar.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A stored name shown as the system's text when it is a resource key.
std::string ShownName(const std::string& name)
{
    // A lone "_" is too short to be a key and is shown as it stands.
    return name.size() > 1 && name[0] == '_' ? Text(name.c_str()) : name;
}

// The title of a module letter (the area titles, keyed by the upper-case letter).
std::string ModuleTitle(char letter)
{
    // This letter is answered before the lookup because its title joins two texts.
    if (letter == 'd')
        return std::string(Text("_sContracts")) + "/" + Text("_sFees");
    COptions titles;
    CAppHelper helper(titles);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    const std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    return ShownName(titles.LookupKey(key.c_str()));
}

void CheckImage(bool checked, const char* title = nullptr)
{
    cgiImage(nullptr, checked ? "checked16.png" : "unchecked16.png", checked ? "1" : "0", title, nullptr);
}

// A link of the page to the profile screen in a state on a row.
std::string ProfileLink(modeType mode, long rfi)
{
    return BuildQueryLine("pri:mode=%d&pri:rfi=%ld", static_cast<int>(mode), rfi);
}

// A left-aligned cell holding the text, escaped.
void LabelCell(CHtml& html, const std::string& text)
{
    html.CellBeginL();
    cgiouts(HtmlEscaped(text.c_str()).c_str());
    html.CellEnd();
}

// A table "priv" (width 100) and its title row, open after the first cell with the key's text.
void BeginProfileTable(CHtml& html, const char* key)
{
    html.TableBegin("priv", 100);
    html.RowBegin("class=\"ttl1\"");
    LabelCell(html, Text(key));
}

// One profile, drawn as a column of the overview. The values stay as text and are matched to the
// labels by position alone, so both lists must be built from the same column list.
struct ProfileColumn {
    std::string rfi;
    std::string name;
    std::vector<std::string> values;   // in the order of the labels
    bool deletable = false;
};

// The privilege columns the overview lists and their labels.
void OverviewColumns(std::vector<std::string>& columns, std::vector<std::string>& labels)
{
    columns = {"p_admin", "p_gscope"};
    labels = {Text("_sAdmin"), Text("_sGlobal_Scope")};
    for (const char* letter = kPrivilegeLetters; *letter; ++letter) {
        // Letters that name no module are left out of both lists together, which keeps a column
        // and its label at the same index.
        if (!PrivilegeLetterNamesModule(*letter))
            continue;
        columns.push_back(std::string("p_") + *letter + "_v");
        labels.push_back(ModuleTitle(*letter));
    }
}

// The profiles with their overview values; `form` answers which of them may be deleted.
bool ReadProfiles(SysPrivTable& form, std::vector<ProfileColumn>& profiles, std::vector<std::string>& labels)
{
    // The column list drives both the SELECT and the reading below, so a column added in
    // OverviewColumns needs no change here. The names go into the statement as they are; they come
    // from fixed texts and the privilege letters.
    std::vector<std::string> columns;
    OverviewColumns(columns, labels);
    std::string select = "SELECT rfi, pri_priv";
    for (const std::string& column : columns)
        select += ", " + column;
    select += " FROM sys_priv ORDER BY pri_priv";
    CMyDB db;
    if (!db.Open("%s", select.c_str()))
        return false;
    while (db.Fetch()) {
        ProfileColumn profile;
        profile.rfi = db.GetColValue(1);
        profile.name = db.GetColValue(2);
        // Result columns count from 1, and the first two are rfi and pri_priv. Overview column 0
        // (p_admin) is therefore result column 3, and column 1 (p_gscope) is result column 4.
        for (unsigned column = 0; column < columns.size(); ++column)
            profile.values.push_back(db.GetColValue(column + 3));
        profiles.push_back(profile);
    }
    db.Close();
    // The question of deletion is asked after the list has been read and closed. It loads one
    // profile after another into the form, so the form is left on the last of them and a caller
    // cannot count on the row it had before.
    for (ProfileColumn& profile : profiles)
        profile.deletable = form.RowLoad(std::strtoul(profile.rfi.c_str(), nullptr, 10)) && form.RowCanDelete();
    return true;
}

void DrawProfilesTable(const std::vector<ProfileColumn>& profiles, const std::vector<std::string>& labels)
{
    CHtml html;
    // The table is turned on its side: profiles run across and privileges run down.
    // BeginProfileTable leaves the title row open, so the loop adds one heading cell for each
    // profile before RowEnd closes it.
    BeginProfileTable(html, "_sMenu");
    for (const ProfileColumn& profile : profiles) {
        const long rfi = std::atol(profile.rfi.c_str());
        html.CellBeginC();
        LinkBegin("prof", ProfileLink(modeModify, rfi).c_str());
        cgiouts(HtmlEscaped(ShownName(profile.name).c_str()).c_str());
        LinkEnd();
        cgiouts("<br>");
        LinkBegin("prof_edit", ProfileLink(modeModify, rfi).c_str(), Text("_sModify"));
        cgiImage(nullptr, "edit_s.png", HtmlEscaped(Text("_sModify")).c_str(), nullptr, nullptr);
        LinkEnd();
        if (profile.deletable) {
            LinkBegin("prof_del", ProfileLink(modeDelete, rfi).c_str(), Text("_sDelete"));
            cgiImage(nullptr, "delete_s.png", HtmlEscaped(Text("_sDelete")).c_str(), nullptr, nullptr);
            LinkEnd();
        }
        html.CellEnd();
    }
    html.RowEnd();
    html.SetAlternatingRowColor(acAlternate);
    for (size_t label = 0; label < labels.size(); ++label) {
        html.RowBegin();
        LabelCell(html, labels[label]);
        for (const ProfileColumn& profile : profiles) {
            html.CellBeginC(1, "chk");
            // The index is a row of the labels, which is valid because ReadProfiles stores one
            // value per label. A stored "1" gives a tick; an empty text converts to 0 and gives an
            // unticked box.
            CheckImage(std::atol(profile.values[label].c_str()) != 0);
            html.CellEnd();
        }
        html.RowEnd();
    }
    html.TableEnd();
}

void DrawUsersByProfile(const std::vector<ProfileColumn>& profiles)
{
    cgiout("<h2>%s</h2>", HtmlEscaped(Text("_sUsers_by_Role")).c_str());
    CHtml html;
    BeginProfileTable(html, "_sUsers");
    for (const ProfileColumn& profile : profiles) {
        html.CellBeginC();
        cgiouts(HtmlEscaped(ShownName(profile.name).c_str()).c_str());
        html.CellEnd();
    }
    html.RowEnd();
    html.SetAlternatingRowColor(acAlternate);
    CMyDB db;
    // COALESCE is needed because a NULL compared with '1' is neither true nor false, and such
    // users would drop out of the list. As written, a user with NULL in both flags is listed.
    if (db.Open("SELECT usr_name, usr_priv FROM sys_users WHERE COALESCE(usr_hidden, '')<>'1' AND "
                "COALESCE(usr_disabled, '')<>'1' ORDER BY usr_name")) {
        while (db.Fetch()) {
            const std::string user = db.GetColValue(1);
            const long profileOfUser = std::atol(db.GetColValue(2));
            html.RowBegin();
            LabelCell(html, user);
            for (const ProfileColumn& profile : profiles) {
                html.CellBeginC(1, "chk");
                // The cell stays empty for the profiles a user does not have, unlike the overview,
                // which draws an unticked box. A user whose usr_priv matches no profile gets a row
                // of empty cells.
                if (std::atol(profile.rfi.c_str()) == profileOfUser)
                    CheckImage(true);
                html.CellEnd();
            }
            html.RowEnd();
        }
        db.Close();
    }
    html.TableEnd();
}

}  // namespace

void RunPrivilegeProfiles(SysPrivForm& profiles)
{
    std::vector<ProfileColumn> columns;
    std::vector<std::string> labels;
    // Everything is read before the first output, so a failed query leaves an error and no
    // half-drawn table.
    if (!ReadProfiles(profiles, columns, labels)) {
        TrackError(errProgram, "%s", "");
        return;
    }
    cgiout("<h1>%s/%s</h1>", HtmlEscaped(Text("_sPrivileges_Profile")).c_str(),
           HtmlEscaped(Text("_sRole")).c_str());
    // The trailing "return false" cancels the control's own click action, so the browser follows
    // the link to the add screen.
    const std::string script = std::string("window.location.href='") + ProfileLink(modeAdd, 0) + "'; return false;";
    DrawControlHandled("_sNew", nullptr, "onclick", nullptr, nullptr, script.c_str());
    DrawProfilesTable(columns, labels);
    DrawUsersByProfile(columns);
}

// ---- PrivilegesPage ---------------------------------------------------------------------------------------------

PrivilegesPage::PrivilegesPage() : m_pProfiles(std::make_unique<SysPrivForm>()) {}

// Defined here rather than in the header because destroying the unique_ptr needs the full type
// SysPrivForm.
PrivilegesPage::~PrivilegesPage() = default;

// Draws the part of the page that the template variable names. False tells the caller that the
// name is not one of these four; true says that it was handled, even when the part had nothing to
// draw.
bool PrivilegesPage::RenderVar(const char* name, bool doubleDollar, bool query)
{
    (void)doubleDollar;
    (void)query;
    if (std::strcmp(name, "prt") == 0)
        DrawPrintControl5();
    else if (std::strcmp(name, "posstt") == 0)
        DrawAccessTable(true);
    else if (std::strcmp(name, "invstt") == 0)
        DrawAccessTable(false);
    else if (std::strcmp(name, "privprof") == 0)
        RunPrivilegeProfiles(*m_pProfiles);
    else
        return false;
    return true;
}

// Draws one row per profile and one column per document series, for the point of sale or for
// invoicing. Access is the default: a box is unticked when sys_priv_items holds a denying row for
// that pair, so a series nobody has restricted shows ticks all the way down.
void PrivilegesPage::DrawAccessTable(bool pointOfSale)
{
    cgiout("<h2>%s</h2>",
           HtmlEscaped(Text(pointOfSale ? "_sPOS_Access_Control" : "_sInvoicing_Access_Control")).c_str());
    struct Profile {
        long rfi;
        std::string name;
    };
    std::vector<Profile> profiles;
    CMyDB db;
    if (db.Open("SELECT rfi, pri_priv FROM sys_priv ORDER BY pri_priv")) {
        // The profiles are copied out and the query is closed first, because the same connection
        // answers the ExistAny questions further down.
        while (db.Fetch())
            profiles.push_back({std::atol(db.GetColValue(1)), db.GetColValue(2)});
        db.Close();
    }
    if (profiles.empty())
        return;
    struct Series {
        long rfi;
        std::string id;
        std::string title;
        // Set when ser_user is not 0; the heading then carries an asterisk after the series id.
        bool bound;
    };
    std::vector<Series> series;
    CDocSeriesByMenu menu(pointOfSale ? dmPOS : dmInvoicing);
    if (menu.OpenSeries("ser_id")) {
        while (menu.FetchSeries())
            series.push_back({menu.GetInt("rfi"), menu.GetStr("ser_id"), menu.GetStr("ser_title"),
                              menu.GetInt("ser_user") != 0});
        menu.CloseSeries();
    }

    cgiout("<p class=\"Listing\">%s</p>", HtmlEscaped(Text("_sDocument_Series")).c_str());
    CHtml html;
    html.TableBegin("docac");
    html.RowBegin("class=\"ttl1\"");
    html.CellBeginL();
    html.CellEnd();
    for (const Series& one : series) {
        html.CellBeginC();
        cgiout("%s%s", HtmlEscaped(one.id.c_str()).c_str(), one.bound ? "*" : "");
        html.CellEnd();
    }
    html.RowEnd();
    html.SetAlternatingRowColor(acAlternate);
    // The column of sys_priv that a profile must have at '1' to get a row at all. It is put into
    // the SQL as a name, so it has to stay one of these two fixed texts.
    const char* addColumn = pointOfSale ? "p_j_a" : "p_b_a";
    for (const Profile& profile : profiles) {
        if (!db.ExistAny("sys_priv WHERE rfi=%ld AND %s='1'", profile.rfi, addColumn))
            continue;
        const std::string name = ShownName(profile.name);
        html.RowBegin();
        LabelCell(html, name);
        for (const Series& one : series) {
            html.CellBeginC(1, "chk");
            cgiouts("<span class=\"Priv\">");
            // This asks the database once for each cell: 4 listed profiles and 10 series make 40
            // queries.
            const bool denied = db.ExistAny("sys_priv_items WHERE prit_priv=%ld AND prit_type='D' AND prit_item=%ld AND "
                                            "prit_deny='1'",
                                            profile.rfi, one.rfi);
            if (denied) {
                CheckImage(false);
            } else {
                const std::string title = name + " x " + one.title;
                CheckImage(true, HtmlEscaped(title.c_str()).c_str());
            }
            cgiouts("</span>");
            html.CellEnd();
        }
        html.RowEnd();
    }
    html.TableEnd();
}

// Handles a request in a fixed order: a posted save, then cancel, then the screen of the mode. The
// page and the profile screen work on the same form object, so a mode set here is what the drawing
// finds.
void PrivilegesPage::Run()
{
    SysPrivForm& form = *m_pProfiles;
    CGenericForm page(this, &form, "kelm_config21.html", false);
    form.OnHome();
    // The mode is read after OnHome, so that whatever OnHome settles from the request is already
    // in it.
    modeType mode = form.GetMode();
    const bool editing = mode == modeAdd || mode == modeModify || mode == modeDelete;
    if (editing && form.ClickedSave() && Session.IsActionPending()) {
        const bool started = mode == modeAdd ? form.RowAdd() : form.RowModify();
        if (started) {
            form.GetFormData();
            if (form.RowSave()) {
                // The action is marked done after RowSave has succeeded. After a refused save the
                // mode stays as it was, and the switch below opens the editing screen again.
                Session.SetActionDone();
                // The local copy changes along with the form's mode, because the switch tests the
                // copy; without it the saved profile would be opened for editing again.
                mode = modeChoose;
                form.SetMode(mode, true);
            }
        }
    }
    if (form.ClickedCancel()) {
        form.SetMode(modeChoose, true);
        page.DoForm();
        return;
    }
    switch (mode) {
    case modeModify:
        if (!form.EditModify())
            page.DoForm();
        return;
    case modeAdd:
        if (!form.EditNew())
            page.DoForm();
        return;
    case modeDelete:
        if (form.ClickedDel() && Session.IsActionPending()) {
            // RowDelete asks RowCanDelete again: a profile that a user has stays, whatever was posted.
            if (form.RowDelete(0) && form.RowSave())
                Session.SetActionDone();
            else
                TrackError(errInvalidInput, "_sCannot_delete_this_record");
            form.SetMode(modeChoose, true);
            page.DoForm();
            return;
        }
        // As in the other modes, the whole page is drawn when the screen itself returns false.
        if (!form.EditDelete())
            page.DoForm();
        return;
    default:
        page.DoForm();
        return;
    }
}

void RunPrivilegesPage()
{
    PrivilegesPage page;
    page.Run();
}
