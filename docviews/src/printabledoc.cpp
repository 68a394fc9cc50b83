// The printable document: its defaults, the print settings of its series and the print request.
#include "printabledoc.h"

#include "currencies.h"
#include "dockinds.h"
#include "docvalidation.h"
#include "languagehelper.h"
#include "paytypes.h"

#include "company.h"
#include "pdfoutput.h"

#include "appstatus.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kMaxCopies = 16;
constexpr unsigned kUserLines = 999;     // ser_p_lines: the user's choice
constexpr unsigned kUserLogo = 9;        // ser_p_logo: the user's choice
constexpr unsigned kCompanyModel = 99;   // ser_p_model: the company's choice

// The language ids documents may be printed in.
bool IsPrintLanguage(const char* language)
{
    COptions languages;
    CLanguageHelper helper(languages);
    return *language && languages.LookupKeyUnsafe(language) != nullptr;
}

}  // namespace

// Delivery and consignment papers, and the internal stock papers of the letters 1 and 2 other than
// the stock side's.
bool MayHidePrices(const char* typcod)
{
    const char letter = typcod[0];
    if (letter == 'G' || letter == 'N' || letter == 'T')
        return true;
    // So "1a" and "2a" keep their prices, while "1b" may hide them.
    return (letter == '1' || letter == '2') && typcod[1] != 'a';
}

CPrintableDocument::CPrintableDocument(EntTypeEnum type, CRenderVar* owner) : CKelmDoc(type), m_pOwner(owner)
{
    const CSysCompany* company = GetCompany();
    if (company) {
        m_bHasAuxPrice1 = company->HasAuxPrice1();
        m_bHasAuxPrice2 = company->HasAuxPrice2();
        m_bHasAuxQty1 = company->HasAuxQty1();
        m_bHasAuxQty2 = company->HasAuxQty2();
        m_bHasBestBefore = company->HasBestBefore();
        m_bHasAuxDate1 = company->HasAuxDate1();
        m_bHasAuxDate2 = company->HasAuxDate2();
    }
    // Calls the base version directly and then sets the batch flag, the same two steps as the
    // override below.
    CKelmDoc::SetDiscountsAndFiscalities(true, false, false, true, true, false, company && company->HasOption1(),
                                         company && company->HasOption2(), false);
    ResetBatchFlag();
}

CPrintableDocument::~CPrintableDocument() = default;

bool CPrintableDocument::RenderVar(const char* name, bool label, bool query)
{
    return RenderDocVar(name, label, query, nullptr, true, nullptr);
}

void CPrintableDocument::SetDiscountsAndFiscalities(bool discount1, bool discount2, bool discount3, bool tax1,
                                                    bool tax2, bool tax3, bool option1, bool option2, bool option3)
{
    CKelmDoc::SetDiscountsAndFiscalities(discount1, discount2, discount3, tax1, tax2, tax3, option1, option2,
                                         option3);
    ResetBatchFlag();
}

// The batch column needs a company that keeps batches and a classified move type other than C and
// P; without a company, or with move type 0, the flag is cleared.
void CPrintableDocument::ResetBatchFlag()
{
    const CSysCompany* company = GetCompany();
    const char move = ClassifiedMoveType();
    m_bBatch = company && move != 0 && move != 'C' && move != 'P' && company->HasBatch();
}

void CPrintableDocument::SetDocPrintCopies(unsigned copies)
{
    const int n = static_cast<int>(copies);
    // The signed comparison brings a negative ser_copies, passed in as a huge unsigned number,
    // back to one copy: -1 and 0 give 1, 5 stays 5 and 20 becomes 16.
    m_nCopies = n > static_cast<int>(kMaxCopies) ? kMaxCopies : n >= 2 ? static_cast<unsigned>(n) : 1;
}

const char* CPrintableDocument::GetDocPrintFileName()
{
    return GetPrintFileName(m_Head, m_sPrintFileName);
}

// Copies the header on each call but reads the series row only while none is loaded, by the
// document's series, type and language. After a failure the flag stays false, so the next call
// tries again.
bool CPrintableDocument::LoadDocSeries()
{
    m_Head.GetData(m_Header);
    if (!m_bSeriesLoaded || !m_Series.IsRowLoaded()) {
        CMyDB* db = m_Series.GetDatabase();
        // The values go into the SQL text inside quotes, so each is escaped first; without a
        // database the clause stays empty and is not used.
        const std::string where = db ? std::string("ser_id='") + db->EscapeSQLString(m_Header.dhd_ser) +
                                           "' AND ser_typcod='" + db->EscapeSQLString(m_Header.dhd_typcod) +
                                           "' AND ser_lang='" + db->EscapeSQLString(GetDocLangID()) + "'"
                                     : std::string();
        m_bSeriesLoaded = db && m_Series.RowLoad(where.c_str());
        if (!m_bSeriesLoaded) {
            TrackError(errProgram, "%s", qvString2(nullptr, "_sDocument_Series_not_loaded"));
            return false;
        }
    }
    return true;
}

bool CPrintableDocument::GetDocSeries(ser_stru& series)
{
    if (!LoadDocSeries())
        return false;
    m_Series.GetData(series);
    return true;
}

bool CPrintableDocument::printDocument()
{
    if (!LoadDocSeries())
        return false;
    // Either header value being nonzero is enough; this is set before the template lines are
    // scanned.
    m_bOpt3 = !(m_Header.dhd_sh == 0) || !(m_Header.dhd_irsnet == 0);
    if (!checkSettingsAndPrint())
        return false;
    const std::string title = GetDocName();
    // Reached only after a successful print; checkSettingsAndPrint has set printFile on the way.
    LogAction(501, "_sDocument_printed", m_Head.TableName(), static_cast<long>(m_nRFI),
              strfmt("%s %s %s", title.c_str(), m_Header.dhd_ser, m_Header.dhd_sqno), VarGet("printFile"));
    return true;
}

unsigned CPrintableDocument::ModeDigit()
{
    const char* status = GetStt();
    // The sixth character of the status, read only when the status is long enough: '4' gives 4,
    // while '0' or a status of five characters gives 0.
    return std::strlen(status) > 5 && status[5] > '0' ? static_cast<unsigned>(status[5] - '0') : 0;
}

// Turns the series row, loaded beforehand by printDocument, into the settings of this print.
// Values that stand for a user's or the company's choice are replaced from the profiles before the
// template is looked up and run.
bool CPrintableDocument::checkSettingsAndPrint()
{
    m_Head.GetData(m_Header);
    ser_stru series;
    m_Series.GetData(series);

    m_nLinesPerPage = static_cast<unsigned>(series.ser_p_lines);
    // A result of 0 leaves the number of rows to the template's own keywords, see ReadKeywords.
    if (m_nLinesPerPage == kUserLines)
        m_nLinesPerPage = static_cast<unsigned>(UserProfile.GetN("prtlin"));

    m_nLogoOption = static_cast<unsigned>(std::atoi(series.ser_p_logo));
    if (m_nLogoOption == kUserLogo) {
        m_nLogoOption = static_cast<unsigned>(UserProfile.GetN("prtopt"));
        // A choice of 0 becomes 1, the one the toolbar shows when nothing is stored.
        if (m_nLogoOption == 0)
            m_nLogoOption = 1;
    }

    // Keeps the series' own value next to the resolved one: with ser_p_model 99 and a company
    // choice of 3, rawModel is 99 and m_nTemplateSelect is 3. Kinds with a default layout keep 0
    // in both.
    unsigned rawModel = 0;
    m_nTemplateSelect = 0;
    if (!DocUsesDefaultLayout(m_Header.dhd_typcod)) {
        rawModel = static_cast<unsigned>(std::atoi(series.ser_p_model));
        m_nTemplateSelect = rawModel == kCompanyModel ? static_cast<unsigned>(CompanyProfile.GetN("prtsel")) : rawModel;
    }

    // "prtlang" is any user's profile value: only a language documents are printed in becomes the
    // language of the request.
    const char* language = series.ser_p_lang;
    if (std::strcmp(language, ".") == 0) {
        language = UserProfile.Get("prtlang");
        if (!IsPrintLanguage(language))
            language = GetDocLangID();
    }
    // Set before any template line is rendered, so that the texts of the whole print share one
    // language.
    SetLangID(language);

    m_nCopiesPerPage = static_cast<unsigned>(series.ser_p_copies);

    MoneyConfig(m_Header.dhd_cur);
    if (CSysCompany* company = GetCompany()) {
        SetPageSize(company->GetStr("cmp_pagesize_doc"));
        SetFontSize(static_cast<float>(std::atof(company->GetStr("cmp_fontsize_doc"))));
    }

    SetDocPrintCopies(static_cast<unsigned>(series.ser_copies));
    m_nHidePrices = MayHidePrices(m_Header.dhd_typcod) ? static_cast<unsigned char>(UserProfile.GetN("hideprice")) : 0;

    std::string path;
    if (!GetDocPrintTemplate(series.ser_print, m_nTemplateSelect, m_Header.dhd_typcod, ModeDigit(), m_Header.dhd_f_go[0],
                             path, rawModel)) {
        TrackError(errInvalidInput, "%s: %s (1)", qvString2(nullptr, "_eMissing_file"), path.c_str());
        return false;
    }
    VarSet("printFile", path.c_str());
    SetPDFDownloadFileName(GetDocPrintFileName());
    CAppStatus::SetPrintingDoc(true);
    // Selections 0 to 9 are page layouts with article rows; from 10 on the template is run as
    // labels.
    return m_nTemplateSelect < 10 ? DocPrintNormal(path.c_str()) : DocPrintLabel(path.c_str());
}

// Resolves the template much as checkSettingsAndPrint does, but changes neither the language, the
// page size nor the print settings, so the toolbar can ask while it draws a page.
bool CPrintableDocument::CheckPrintFile()
{
    m_Head.GetData(m_Header);
    ser_stru series;
    m_Series.GetData(series);
    unsigned select = 0;
    if (!DocUsesDefaultLayout(m_Header.dhd_typcod)) {
        select = static_cast<unsigned>(std::atoi(series.ser_p_model));
        if (select == kCompanyModel)
            select = static_cast<unsigned>(CompanyProfile.GetN("prtsel"));
    }
    std::string path;
    return GetDocPrintTemplate(series.ser_print, select, m_Header.dhd_typcod, ModeDigit(), m_Header.dhd_f_go[0], path,
                               select, false);
}
