#include "posprint.h"

#include "posapp.h"

#include "printabledoc.h"

#include "appshell.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "company.h"
#include "currencies.h"
#include "errors.h"
#include "params.h"
#include "pdfoutput.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The point of sale's sentinels of the series' print settings.
constexpr unsigned kNoLineLimit = 999;    // ser_p_lines: print every line on one run
constexpr unsigned kPOSLogo = 9;          // ser_p_logo: logo option 1
constexpr unsigned kPOSModel = 99;        // ser_p_model: template selection 4
constexpr const char* kUserLanguage = ".";

// The document letters of the sale screens' documents (document menu 12).
bool IsPOSDocument(const char* typcod) { return typcod && typcod[0] != '\0' && std::strchr("MSW", typcod[0]); }

// A customer document printed without a record screen; the series row is read here.
class CPOSPrintDocument : public CPrintableDocument {
public:
    CPOSPrintDocument() : CPrintableDocument(etCustomer, nullptr) {}

    // The loaded document's series (dhd_ser) and its row; false when it cannot be opened.
    bool OwnSeries(ser_stru& series)
    {
        const std::string id = m_Head.GetStr("dhd_ser");
        if (!InitSeries(0, 0, id.c_str()))
            return false;
        m_Series.GetData(series);
        return true;
    }
    const char* Header(const char* column) { return m_Head.GetStr(column); }
};

// The series the cashier sells with: sent, else the session's, else the user's default.
unsigned long SaleSeries()
{
    ExportIfSet(Session, "lDocument");
    unsigned long series = static_cast<unsigned long>(Session.GetN("lDocument"));
    if (series == 0)
        series = static_cast<unsigned long>(UserProfile.GetN("lDocument"));
    SetProfileDftN("lDocument", series);
    return series;
}

}  // namespace

unsigned ApplyPOSPrintSettings(CPrintableDocument& doc, const ser_stru& series, const char* currency)
{
    const unsigned lines = static_cast<unsigned>(series.ser_p_lines);
    doc.SetDocLinesPerPage(lines == kNoLineLimit ? 0 : lines);
    const unsigned logo = static_cast<unsigned>(std::atoi(series.ser_p_logo));
    doc.SetDocPrintLogoOption(logo == kPOSLogo ? 1 : logo);

    std::string language = series.ser_p_lang;
    if (language == kUserLanguage) {
        language = UserProfile.Get("prtlang");
        if (language.empty())
            language = GetLangID();
    }
    if (!language.empty() && IsValidLanguage(language.c_str()))
        SetLangID(language.c_str());

    doc.SetDocCopiesPerPage(static_cast<unsigned>(series.ser_p_copies));
    MoneyConfig(currency);
    if (CSysCompany* company = GetCompany()) {
        SetPageSize(company->GetStr("cmp_pagesize_doc"));
        SetFontSize(static_cast<float>(std::atof(company->GetStr("cmp_fontsize_doc"))));
    }
    // Copies below 1 (a series' 0, or a negative number) print once.
    const long copies = static_cast<long>(series.ser_copies);
    doc.SetDocPrintCopies(copies < 1 ? 1u : static_cast<unsigned>(copies));

    const unsigned model = static_cast<unsigned>(std::atoi(series.ser_p_model));
    doc.SetDocTemplateSelect(model == kPOSModel ? 4 : model);
    return model;
}

bool PrintPOSDocument()
{
    if (!CAppStatus::IsPrinting())
        return false;
    const long number = GetCGILong("doc_prt");
    if (number <= 0)
        return false;

    CPOSPrintDocument doc;
    const unsigned long saleSeries = SaleSeries();
    if (!doc.SetDocStatusAndSeries(0, saleSeries, POSPricesIncludeTax() ? 1 : 0, nullptr)) {
        TrackError(errProgram, "No Series");
        return false;
    }
    if (!doc.LoadObject(static_cast<unsigned long>(number)) || !IsPOSDocument(doc.Header("dhd_typcod")))
        return false;
    ser_stru series{};
    if (!doc.OwnSeries(series))
        return false;
    const unsigned rawModel = ApplyPOSPrintSettings(doc, series, doc.Header("dhd_cur"));
    unsigned select = doc.GetDocTemplateSelect();
    const char* status = doc.GetStt();
    const unsigned mode =
        std::strlen(status) >= 6 && status[5] > '0' && status[5] <= '9' ? static_cast<unsigned>(status[5] - '0') : 0;

    std::string path;
    if (!GetDocPrintTemplate(series.ser_print, select, doc.Header("dhd_typcod"), mode, doc.Header("dhd_f_go")[0], path,
                             rawModel)) {
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_eMissing_file"), path.c_str());
        return true;
    }
    doc.SetDocTemplateSelect(select);
    CAppStatus::SetPrintingDoc(true);
    doc.DocPrintNormal(path.c_str());
    return true;
}
