// The entity record page: the template of the kind over the entity row and its billing address, the
// contacts and addresses sub-forms, the reading of a post and the storing of the posted sub-forms.
#include "entdetails.h"

#include "screenkit.h"
#include "taxes.h"
#include "templates.h"

#include "basicapp.h"
#include "company.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// No page writes more forms than the rows an entity has plus the empty ones; a larger count is a
// crafted post.
constexpr long kMaxSubForms = 500;

// One of these filled in makes a posted form a contact. cnt_pos, cnt_birth and cnt_login are read
// from the post too, but alone they do not cause a new contact to be stored.
constexpr const char* kContactText[] = {"cnt_name", "cnt_phone", "cnt_ext", "cnt_email", "cnt_mobile", "cnt_code", "cnt_pw"};
// The columns taken from the post. The owner, cnt_ent, is left out on purpose of this list:
// SaveEntityContacts sets it from the entity.
constexpr const char* kContactPosted[] = {"cnt_name", "cnt_pos",   "cnt_phone", "cnt_ext",  "cnt_mobile", "cnt_email",
                                          "cnt_birth", "cnt_code", "cnt_pw",    "cnt_login"};
// The texts that make a posted address form an address; its country counts apart (AddressGiven).
constexpr const char* kAddressText[] = {"adr_1", "adr_2", "adr_3", "adr_account", "adr_name"};
// adr_ent and adr_type are not among the columns read from a post; SaveEntityAddresses sets them.
// adr_4, the country, is read here and judged separately in AddressGiven.
constexpr const char* kAddressPosted[] = {"adr_name",   "adr_1",       "adr_2",      "adr_3",      "adr_4",
                                          "adr_edi_id", "adr_courier", "adr_account"};

bool AnyText(CKelmTable& table, const char* const* columns, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (*table.GetStr(columns[i]))
            return true;
    return false;
}

// Whether a posted address form holds an address. Every blank form comes with the company's country
// chosen (CEntityAddr::OnAddOptions): that country alone is no address, or each save of the entity
// would store its blank forms; any other country is one.
bool AddressGiven(CKelmTable& address)
{
    // The texts are tried first, so the company is looked up just for a form that has nothing but
    // a country or other columns outside the list.
    if (AnyText(address, kAddressText, sizeof kAddressText / sizeof kAddressText[0]))
        return true;
    const char* country = address.GetStr("adr_4");
    if (!*country)
        return false;
    CSysCompany* company = GetCompany();
    // With a company in DE, a form holding DE alone is blank, while one holding FR alone is an
    // address. Without a company record there is nothing to compare with, so a country counts.
    return !company || std::strcmp(country, company->GetStr("cmp_country")) != 0;
}

// The table's column suffix must be set before this call, since several forms of the same columns
// come in one post and the suffix tells them apart.
void ReadPosted(CKelmTable& table, const char* const* columns, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        table.GetFormDataForColumn(columns[i]);
}

// A label paragraph and a value paragraph of one column of a sub-form.
void LabelledValue(CKelmTable& table, const char* column)
{
    cgiouts("<p class=\"t\">");
    table.DrawFieldLabel(column);
    cgiouts("</p><p class=\"d\">");
    table.DrawFieldData(column, false, false, nullptr);
    cgiouts("</p>\n");
}

void Escaped(const char* text) { cgiData(text); }

// The record numbers a query lists, read to the end before any row is loaded on the same connection.
std::vector<unsigned long> RowNumbers(const std::string& query)
{
    // A query that fails to open gives an empty list, which the callers treat like an entity
    // without rows.
    std::vector<unsigned long> rows;
    CMyDB* db = ::GetDatabase();
    if (!db || !db->Open("%s", query.c_str()))
        return rows;
    while (db->Fetch())
        rows.push_back(std::strtoul(db->GetColValue(1), nullptr, 10));
    db->Close();
    return rows;
}

// Returns the posted number of forms, or -1 after reporting a count outside 0 to 500. The callers
// must test for -1 before looping; a count of 0 is valid and stores nothing.
long SubFormCount(const char* name)
{
    const long count = GetCGILong(name);
    if (count < 0 || count > kMaxSubForms) {
        TrackError(errInvalidInput, "%s: %ld", name, count);
        return -1;
    }
    return count;
}

}  // namespace

// ---- CEntRecordForm -------------------------------------------------------------------------------------------

CEntRecordForm::CEntRecordForm(CEntityAddr* billing, CEntityFile* entity, CEntityAddr* shipping)
    : m_pEntity(entity), m_pBilling(billing), m_pShipping(shipping)
{
    // Works together with RenderRecTimeStamp at the end of Display, which puts the record's stamp
    // on the page.
    m_pEntity->ActivateRecTimeStampCheck();
}

CEntRecordForm::~CEntRecordForm() = default;

// Creates the attributes on first use and reads their rows once. m_eAttrsMode therefore has to be
// set before the first call; a later change has no effect on the rows read.
CAttrs& CEntRecordForm::Attrs()
{
    if (!m_pAttrs) {
        m_pAttrs = std::make_unique<CAttrs>(*m_pEntity);
        m_pAttrs->GetRows(m_eAttrsMode);
    }
    return *m_pAttrs;
}

// A template set explicitly wins over the kind's own. The header-only page is shared by customers
// and suppliers, while sales representatives have one of their own. Other kinds give an empty
// name, which _GetFileName turns into invalid.html.
std::string CEntRecordForm::TemplateName() const
{
    if (!m_sTemplate.empty())
        return m_sTemplate;
    switch (m_pEntity->GetEntType()) {
    case etCustomer:
        return m_bHeaderOnly ? "ent_id.html" : "ent_record.html";
    case etSupplier:
        return m_bHeaderOnly ? "ent_id.html" : "supp_record.html";
    case etSalesRep:
        return m_bHeaderOnly ? "srep_id.html" : "srep_record.html";
    default:
        return "";
    }
}

const char* CEntRecordForm::_GetFileName()
{
    const std::string name = TemplateName();
    // Kept in a member because the returned pointer has to stay valid after this method ends; the
    // next call replaces it.
    m_sPath = name.empty() ? "invalid.html" : DirPath(dirIncludes, name.c_str());
    return m_sPath.c_str();
}

// Looks in the entity first and turns to the billing address just for names beginning with adr_.
// DrawColumn chooses its table in the same order, and the two must agree. Null means that neither
// has the column.
CCol* CEntRecordForm::GetCol(const char* name)
{
    if (CCol* column = m_pEntity->GetCol(name))
        return column;
    if (std::strncmp(name, "adr_", 4) == 0)
        return m_pBilling->GetCol(name);
    return nullptr;
}

// Prepares styles and scripts, runs the template, through which RenderVar fills in the variables,
// and closes with the record's time stamp. A printed page skips the styles and scripts.
void CEntRecordForm::Display()
{
    const EntTypeEnum kind = m_pEntity->GetEntType();
    if (!CAppStatus::IsPrinting()) {
        if (CBasicApp* app = GetApp())
            app->AddCSS("ent_record.css");
        CAppStatus::AddClientScript("ent_record.js");
        cgiouts("<style type=\"text/css\">\n");
        if (!m_bEditing)
            cgiouts("div#Contacts { height:auto; }\n");
        if (!GlobalIRSTaxEnabled())
            cgiouts("#irs1 { display:none; }\n");
        if (kind != etCustomer && kind != etSupplier)
            cgiouts("#finance { display:none; }\n");
        cgiouts("</style>\n");
        // One filled column of the six is enough to keep the firm's contacts visible. The block is
        // hidden just when viewing, since an editor needs the empty inputs.
        bool contacts = false;
        for (const char* column : {"ent_phone", "ent_phone2", "ent_fax", "ent_email", "ent_mobile", "ent_www"})
            contacts = contacts || *m_pEntity->GetStr(column);
        if (!m_bEditing && !contacts)
            CAppStatus::AddToOnLoadAddIns("HideById('FirmContacts',true)");
    }
    DrawBefore();
    ProcessHtmlForm(false);
    m_pEntity->RenderRecTimeStamp();
}

void CEntRecordForm::GetFormData()
{
    // A post is usually read without the page having been drawn, so the columns are not known yet.
    // The template is then run with output off and DrawColumn collects them. m_bScanned prevents a
    // second run when the template yields no column.
    if (m_Cols.empty() && !m_bScanned) {
        m_bScanned = true;
        ProcessHtmlForm(true);
    }
    // Only what the form offers for editing comes from the post (not the running balance, say).
    std::vector<CCol*> offered;
    // A column without a form, or one its table does not offer for editing, is left out, so a
    // value posted under its name is ignored.
    for (CCol* column : m_Cols)
        if (CKelmTable* table = column->GetForm(); table && table->OffersForEditing(*column))
            offered.push_back(column);
    CBasicForm::GetFormData(&offered);
    // Runs after the post has been read, as it looks at the posted values. With ent_s_crdlim at 0
    // and a zero limit, the amount carried in ent_crdlim_hold is put back: a held 500 makes the
    // limit 500 again.
    if (std::strcmp(m_pEntity->GetStr("ent_s_crdlim"), "0") == 0 && m_pEntity->GetMoney("ent_crdlim").IsZero() &&
        PresentInCGI("ent_crdlim_hold"))
        m_pEntity->Set("ent_crdlim", CDecimal(GetCGIValue("ent_crdlim_hold")));
}

// Called for the template's variables in both passes. With output off it just collects columns;
// with output on it draws a block, the attributes, a special case or a plain column. A double
// dollar asks for the label instead of the value.
bool CEntRecordForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CEntRecordForm;
    // The record's composite blocks: none is a column, so the scanning pass learns nothing from them.
    static const CVarHandlers<Self> kBlocks = {
        {"ent_cnt", &Self::DrawContactsBlock},
        {"shp_addr", &Self::DrawAddressesBlock},
        {"title", &Self::DrawKindTitle},
        {"dt_stamp", &Self::DrawStamp},
        {"user_link", &Self::DrawUserLink},
    };
    // The base parser gets the first try; what it handles never reaches the names below.
    if (CTemplateParser::RenderVar(name, doubleDollar, query))
        return true;
    const std::string n = name;
    const auto block = kBlocks.Find(name);
    const bool attributes = n.rfind("attrs", 0) == 0;
    // Returns before anything is written. Blocks and attributes are skipped because DrawColumn
    // would find no column for them.
    if (!DoOutput()) {
        if (!block && !attributes)
            DrawColumn(name, doubleDollar);
        return true;
    }
    // The label of the first address line is replaced by the general word for an address.
    if (doubleDollar && n == "adr_1") {
        cgiouts(Text("_sAddress"));
        return true;
    }
    // There is no return here: the kind's name is written as a prefix and the column's own label
    // follows from DrawColumn below.
    if (doubleDollar && n == "ent_id") {
        Escaped(Text(m_pEntity->TitleSingular()));
        cgiouts(" ");
    }
    if (attributes) {
        // The digits after the five letters choose the group: "attrs2" passes 2, and a bare
        // "attrs" passes 0, because atoi finds no digits.
        Attrs().ListEdit(m_bEditing ? m_pEntity->GetMode() : modeView, std::atoi(name + 5));
    } else if (block) {
        (this->*block)(name, doubleDollar, query);
    } else if (n == "ent_crddays" && !doubleDollar && !m_bEditing && m_pEntity->GetInt("ent_crddays") == -1) {
        // A value of -1 credit days is shown as a red word when viewing. While editing, the column
        // is drawn as usual so that the number can be changed.
        cgiout("<span style=\"color:red\">%s</span>", Text("_sBlocked"));
    } else {
        DrawColumn(name, doubleDollar);
    }
    return true;
}

bool CEntRecordForm::DrawContactsBlock(const char*, bool, bool)
{
    ContactsBlock();
    return true;
}

bool CEntRecordForm::DrawAddressesBlock(const char*, bool, bool)
{
    AddressesBlock();
    return true;
}

bool CEntRecordForm::DrawKindTitle(const char*, bool, bool)
{
    Escaped(Text(m_pEntity->TitleSingular()));
    return true;
}

// A record being edited gets its stamp when saved.
bool CEntRecordForm::DrawStamp(const char*, bool, bool)
{
    if (!m_bEditing)
        StampBlock();
    return true;
}

bool CEntRecordForm::DrawUserLink(const char*, bool, bool)
{
    UserLink();
    return true;
}

// Does two jobs. With output off it adds the column to m_Cols and ignores unknown names; with
// output on it draws the label or the value, and an unknown name is reported.
void CEntRecordForm::DrawColumn(const char* name, bool label)
{
    CCol* column = GetCol(name);
    if (!DoOutput()) {
        if (column) {
            bool listed = false;
            for (CCol* drawn : m_Cols)
                listed = listed || drawn == column;
            if (!listed)
                m_Cols.push_back(column);
        }
        return;
    }
    if (!column) {
        TrackError(errInvalidInput, "%s not found in %s", name, _GetFileName());
        return;
    }
    m_sLastCol = name;
    // The reference is bound to the table that owns the column, so the label and value come from
    // the same record that GetCol found.
    CKelmTable& table = m_pEntity->GetCol(name) ? static_cast<CKelmTable&>(*m_pEntity) : *m_pBilling;
    if (label) {
        table.DrawFieldLabel(name);
        return;
    }
    // A template may show a column twice; it is listed once, so GetFormData passes it on once.
    bool listed = false;
    for (CCol* drawn : m_Cols)
        listed = listed || drawn == column;
    if (!listed)
        m_Cols.push_back(column);
    // The span marks a value being viewed; an input drawn for editing goes without it.
    if (!m_bEditing)
        SpanBegin("d");
    table.DrawFieldData(name, false, false, nullptr);
    if (!m_bEditing)
        SpanEnd();
}

void CEntRecordForm::StampBlock()
{
    cgiout("<div class=\"lfoo\">%s: ", Text("_sCreated"));
    Escaped(m_pEntity->GetStr("dt_created"));
    if (*m_pEntity->GetStr("dt_modified")) {
        cgiout("<br />%s: ", Text("_sModified"));
        Escaped(m_pEntity->GetStr("dt_modified"));
    }
    cgiouts("</div>");
}

void CEntRecordForm::UserLink()
{
    CMyDB* db = ::GetDatabase();
    const unsigned long id = m_pEntity->GetCurrentRFI();
    // A record not yet saved has number 0 and gets no lookup, so it cannot match users whose
    // usr_srep is 0.
    if (!db || id == 0 ||
        !db->Open("SELECT usr_code FROM sys_users WHERE usr_srep=%lu AND usr_disabled<>'1'", id))
        return;
    // One name is shown even if several enabled users point to this record: the first row the
    // query gives.
    if (db->Fetch())
        Escaped(db->GetColValue(1));
    db->Close();
}

// ---- The contacts sub-form ------------------------------------------------------------------------------------

void CEntRecordForm::ContactForm(CKelmTable& contact, unsigned suffix)
{
    // Blank forms are posted along with the filled ones, so an empty name must not be refused;
    // AnyText decides later what counts as a contact.
    contact.SetRequired("cnt_name", false);
    contact.SetMode(m_bEditing ? modeModify : modeDetails);
    // The hidden number links the posted form to its row. A blank form gets none, and
    // SaveEntityContacts then treats it as a new contact.
    if (m_bEditing && contact.GetCurrentRFI() != 0)
        cgiHiddenInput(strfmt("cnt_rfi_%u", suffix), std::to_string(contact.GetCurrentRFI()).c_str());
    cgiouts("<table id=\"Cnt\"><tr valign=\"top\"><td align=\"left\">\n");
    for (const char* column : {"cnt_name", "cnt_mobile", "cnt_email"})
        LabelledValue(contact, column);
    // One label stands for two inputs here, cnt_login and cnt_code, just as cnt_phone's label
    // further down covers cnt_ext.
    cgiouts("<p class=\"t\">");
    contact.DrawFieldLabel("cnt_code");
    cgiouts("</p><p class=\"d\">");
    contact.DrawFieldData("cnt_login", false, false, nullptr);
    cgiouts("&nbsp;");
    contact.DrawFieldData("cnt_code", false, false, nullptr);
    cgiouts("</p>\n</td><td align=\"left\">\n<p class=\"t\">");
    contact.DrawFieldLabel("cnt_phone");
    cgiouts("</p><p class=\"d\">");
    contact.DrawFieldData("cnt_phone", false, false, nullptr);
    contact.DrawFieldData("cnt_ext", false, false, nullptr);
    cgiouts("</p>\n");
    for (const char* column : {"cnt_pos", "cnt_birth"})
        LabelledValue(contact, column);
    cgiouts("<p class=\"t\">");
    contact.DrawFieldLabel("cnt_pw");
    // The stored hash never reaches the page: the input starts empty, and an empty post keeps it.
    cgiout("</p><p class=\"d\"><input type=\"password\" name=\"cnt_pw_%u\" value=\"\" autocomplete=\"new-password\" "
           "/></p>\n",
           suffix);
    cgiouts("</td></tr></table>\n");
}

// Lists the stored contacts as a table when viewing, or as numbered forms when editing, followed
// by three blank ones. With two stored contacts the forms are 1 to 5 and cnt_max is 5, which tells
// SaveEntityContacts how far to read.
void CEntRecordForm::ContactsBlock()
{
    const EntTypeEnum kind = m_pEntity->GetEntType();
    const unsigned long id = m_pEntity->GetCurrentRFI();
    unsigned suffix = 0;
    bool tableOpen = false;
    if (id != 0) {
        const std::string query =
            strfmt("SELECT rfi FROM ent_%c_cnt WHERE cnt_ent=%lu ORDER BY cnt_name, rfi", static_cast<char>(kind), id);
        {
            for (unsigned long row : RowNumbers(query)) {
                CEntityContact contact(nullptr, kind);
                // Set before the row is loaded, but suffix itself moves on after a successful
                // load. A row that cannot be loaded therefore leaves no gap in the numbering.
                contact.SetColIDSuffix(suffix + 1);
                if (!contact.RowLoad(row))
                    continue;
                ++suffix;
                if (m_bEditing) {
                    EditForm(contact, suffix);
                    continue;
                }
                // Opened by the first contact that loads, so an entity without contacts gets no
                // empty table. The heading labels come from that contact's columns.
                if (!tableOpen) {
                    tableOpen = true;
                    cgiouts("<table id=\"Cnt2\"><tr><td class=\"FmTtl\">");
                    contact.DrawFieldLabel("cnt_name");
                    cgiouts(" / ");
                    contact.DrawFieldLabel("cnt_pos");
                    cgiouts("</td><td class=\"FmTtl\">");
                    contact.DrawFieldLabel("cnt_phone");
                    cgiouts(" / ");
                    contact.DrawFieldLabel("cnt_mobile");
                    cgiouts("</td></tr>\n");
                }
                cgiout("<tr class=\"%s\"><td>", suffix % 2 == 1 ? "LstOdd" : "LstEvn");
                Escaped(contact.GetStr("cnt_name"));
                if (*contact.GetStr("cnt_pos")) {
                    cgiouts(" (");
                    Escaped(contact.GetStr("cnt_pos"));
                    cgiouts(")");
                }
                cgiouts(" &nbsp; ");
                Escaped(contact.GetStr("cnt_birth"));
                if (*contact.GetStr("cnt_email")) {
                    cgiouts("<br />");
                    Escaped(contact.GetStr("cnt_email"));
                }
                // The code is shown for a contact whose cnt_login is set; an empty value and "0"
                // both count as not set.
                if (*contact.GetStr("cnt_login") && std::strcmp(contact.GetStr("cnt_login"), "0") != 0) {
                    cgiouts("<br />");
                    Escaped(contact.GetStr("cnt_code"));
                }
                cgiouts("</td><td>");
                Escaped(contact.GetStr("cnt_phone"));
                if (*contact.GetStr("cnt_ext")) {
                    cgiouts("-");
                    Escaped(contact.GetStr("cnt_ext"));
                }
                // The break is written between two numbers, not after a lone one.
                if (*contact.GetStr("cnt_phone") && *contact.GetStr("cnt_mobile"))
                    cgiouts("<br />");
                Escaped(contact.GetStr("cnt_mobile"));
                cgiouts("</td></tr>\n");
            }
        }
    }
    if (tableOpen)
        cgiouts("</table>\n");
    if (m_bEditing) {
        for (int i = 0; i < 3; ++i) {
            CEntityContact contact(nullptr, kind);
            // Counts on from the stored rows, so the numbers of the blank forms do not clash with
            // theirs.
            contact.SetColIDSuffix(++suffix);
            // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
            (void)contact.RowAdd();
            EditForm(contact, suffix);
        }
    } else if (suffix == 0) {
        // With no contact to view, the script hides the whole block.
        CAppStatus::AddToOnLoadAddIns("HideById('PersonalContacts',true)");
    }
    // Must come after the loops, when suffix holds the number of the last form written.
    cgiHiddenInput("cnt_max", std::to_string(suffix).c_str());
}

// An edit form of a contact or an address in its alternating block.
void CEntRecordForm::EditForm(CKelmTable& row, unsigned suffix)
{
    // Odd forms get the class Cnt0 and even ones Cnt1, which gives the alternating look.
    cgiout("<div class=\"Cnt%u\">\n", suffix % 2 == 1 ? 0u : 1u);
    // The table's ID tells the two kinds of row apart; whatever is not "cnt" is drawn as an
    // address.
    if (std::strcmp(row.ID(), "cnt") == 0)
        ContactForm(row, suffix);
    else
        AddressForm(row, suffix);
    cgiouts("</div>\n");
}

// ---- The addresses sub-form -----------------------------------------------------------------------------------

void CEntRecordForm::AddressForm(CKelmTable& address, unsigned suffix)
{
    // Blank address forms are posted as well, so the first line may be empty; AddressGiven makes
    // the decision on saving.
    address.SetRequired("adr_1", false);
    address.SetMode(m_bEditing ? modeModify : modeDetails);
    // As with contacts, the presence of this number is what separates a change to a stored address
    // from a new one.
    if (m_bEditing && address.GetCurrentRFI() != 0)
        cgiHiddenInput(strfmt("adr_rfi_%u", suffix), std::to_string(address.GetCurrentRFI()).c_str());
    cgiouts("<table id=\"Cnt\"><tr valign=\"top\"><td class=\"t1\" width=\"60%\" align=\"left\">\n");
    LabelledValue(address, "adr_name");
    LabelledValue(address, "adr_1");
    // adr_2 continues adr_1 and is drawn without a label of its own.
    cgiouts("<p class=\"d\">");
    address.DrawFieldData("adr_2", false, false, nullptr);
    cgiouts("</p>\n");
    LabelledValue(address, "adr_3");
    LabelledValue(address, "adr_4");
    cgiouts("</td><td class=\"t2\" width=\"40%\" align=\"left\">\n");
    for (const char* column : {"adr_edi_id", "adr_courier", "adr_account"})
        LabelledValue(address, column);
    cgiouts("</td></tr></table>\n");
}

// Works like ContactsBlock, for the addresses other than type B1; the entity's template draws its
// address columns from the billing table instead. Editing adds ten blank forms: two stored
// addresses give forms 1 to 12 and an adr_max of 12.
void CEntRecordForm::AddressesBlock()
{
    const EntTypeEnum kind = m_pEntity->GetEntType();
    const unsigned long id = m_pEntity->GetCurrentRFI();
    unsigned suffix = 0;
    bool tableOpen = false;
    if (id != 0) {
        const std::string query = strfmt("SELECT rfi FROM ent_%c_adr WHERE adr_ent=%lu AND adr_type<>'B1' ORDER BY "
                                         "adr_type, rfi",
                                         static_cast<char>(kind), id);
        {
            for (unsigned long row : RowNumbers(query)) {
                CEntityAddr address(nullptr, kind);
                address.SetColIDSuffix(suffix + 1);
                // A row that fails to load is passed over without using up its number.
                if (!address.RowLoad(row))
                    continue;
                ++suffix;
                if (m_bEditing) {
                    EditForm(address, suffix);
                    continue;
                }
                if (!tableOpen) {
                    tableOpen = true;
                    cgiout("<table id=\"Cnt2\"><tr><td class=\"FmTtl\">%s</td><td class=\"FmTtl\">%s</td></tr>\n",
                           Text("_sAddress"), Text("_sCourier"));
                }
                cgiout("<tr class=\"%s\"><td>", suffix % 2 == 1 ? "LstOdd" : "LstEvn");
                bool first = true;
                for (const char* column : {"adr_name", "adr_1", "adr_2", "adr_3", "adr_4"}) {
                    // The break goes before every line but the first. Empty columns still take a
                    // line, so the five keep their places.
                    if (!first)
                        cgiouts("<br />");
                    first = false;
                    Escaped(address.GetStr(column));
                }
                cgiouts("</td><td>");
                Escaped(address.GetStr("adr_edi_id"));
                cgiouts("<br />");
                Escaped(address.GetStr("adr_courier"));
                cgiouts("<br />");
                Escaped(address.GetStr("adr_account"));
                cgiouts("</td></tr>\n");
            }
        }
    }
    if (tableOpen)
        cgiouts("</table>\n");
    if (m_bEditing) {
        for (int i = 0; i < 10; ++i) {
            CEntityAddr address(nullptr, kind);
            address.SetColIDSuffix(++suffix);
            // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
            (void)address.RowAdd();
            EditForm(address, suffix);
        }
    } else if (suffix == 0) {
        // When viewing an entity without further addresses, one blank form is shown. It has the
        // number 0 and adr_max stays 0, so it is not counted as a form to read.
        CEntityAddr address(nullptr, kind);
        address.RowClear();
        AddressForm(address, 0);
    }
    cgiHiddenInput("adr_max", std::to_string(suffix).c_str());
}

// ---- Storing the posted sub-forms -------------------------------------------------------------------------------

bool SaveEntityContacts(CEntityFile& entity)
{
    const long count = SubFormCount("cnt_max");
    if (count < 0)
        return false;
    const unsigned long owner = entity.GetCurrentRFI();
    const size_t texts = sizeof kContactText / sizeof kContactText[0];
    const size_t posted = sizeof kContactPosted / sizeof kContactPosted[0];
    for (long n = 1; n <= count; ++n) {
        CEntityContact contact(nullptr, entity.GetEntType());
        contact.SetColIDSuffix(static_cast<unsigned>(n));
        // Zero means a blank form. A negative number is not zero, so it is refused below as a bad
        // row instead of being added.
        const long row = GetCGILong(strfmt("cnt_rfi_%ld", n));
        bool started;
        if (row != 0) {
            // Only a contact of this entity may be changed or removed through its form.
            started = row > 0 && owner != 0 && contact.RowLoad(strfmt("rfi=%ld AND cnt_ent=%lu", row, owner)) &&
                      contact.RowModifyLoaded();
            if (!started) {
                TrackError(errInvalidInput, "%s: cnt_rfi_%ld", Text("_sFailed_to_load_item"), n);
                return false;
            }
        } else {
            started = contact.RowAdd();
            if (!started)
                return false;
        }
        // Reads over the loaded row or the fresh one, so the test below sees the contact as it
        // would be stored.
        ReadPosted(contact, kContactPosted, posted);
        // Gives four outcomes: with text, a stored contact is updated and a new one inserted;
        // without, a stored one is deleted and a blank form is passed over.
        if (AnyText(contact, kContactText, texts)) {
            // Set after the post has been read, so the owner comes from the entity and not from
            // the form.
            contact.Set("cnt_ent", owner);
            if (!contact.RowSave())
                return false;
        } else if (row != 0 && !contact.ExecDelete(strfmt("rfi=%ld", row))) {
            return false;
        }
    }
    return true;
}

// Takes the same course as SaveEntityContacts: the entity must already have its record number, and
// the first failure stops the loop without undoing earlier rows.
bool SaveEntityAddresses(CEntityFile& entity)
{
    const long count = SubFormCount("adr_max");
    if (count < 0)
        return false;
    const unsigned long owner = entity.GetCurrentRFI();
    const size_t posted = sizeof kAddressPosted / sizeof kAddressPosted[0];
    for (long n = 1; n <= count; ++n) {
        CEntityAddr address(nullptr, entity.GetEntType());
        address.SetColIDSuffix(static_cast<unsigned>(n));
        const long row = GetCGILong(strfmt("adr_rfi_%ld", n));
        if (row != 0) {
            // Only a further address of this entity: its business address has a form of its own.
            if (row < 0 || owner == 0 ||
                !address.RowLoad(strfmt("rfi=%ld AND adr_ent=%lu AND adr_type<>'B1'", row, owner)) ||
                !address.RowModifyLoaded()) {
                TrackError(errInvalidInput, "%s: adr_rfi_%ld", Text("_sFailed_to_load_item"), n);
                return false;
            }
        } else if (!address.RowAdd()) {
            return false;
        }
        ReadPosted(address, kAddressPosted, posted);
        // A stored address emptied down to the company's country counts as not given, and is
        // deleted by the branch below.
        if (AddressGiven(address)) {
            // A new address gets its type from the form's number: form 3 is stored as S3, which
            // keeps it apart from the business address B1. A stored address keeps the type it has.
            if (row == 0)
                address.Set("adr_type", strfmt("S%ld", n));
            address.Set("adr_ent", owner);
            if (!address.RowSave())
                return false;
        } else if (row != 0 && !address.ExecDelete(strfmt("rfi=%ld", row))) {
            return false;
        }
    }
    return true;
}

// ---- CSupplierArticleTerms ------------------------------------------------------------------------------------

bool CSupplierArticleTerms::OnRSOpen()
{
    // Both filters are needed: det_ety says what kind of party det_ent refers to, and a number
    // alone could match a party of another kind. m_nSupplier must be set before the record set is
    // opened.
    SetFilterN("det_ent", m_nSupplier);
    SetFilterCh("det_ety", 's');
    return true;
}

// Fills in the same two values that OnRSOpen filters by; a row without them would not show up in
// this list after being saved.
bool CSupplierArticleTerms::OnRowAdd()
{
    SetReadonly("det_ent", true);
    Set("det_ent", m_nSupplier);
    Set("det_ety", "s");
    return true;
}

bool CSupplierArticleTerms::OnRowModify()
{
    // An existing row has its supplier already, so it is just locked here and not set again.
    SetReadonly("det_ent", true);
    return true;
}
