// The target-series form of automatic billing and the check of a target series.

#include "autobilling.h"

#include "topmenu.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstring>
#include <string>

namespace {

// The invoicing series of the document menu 8 that may receive billed documents.
constexpr DocMenuEnum kTargetMenu = static_cast<DocMenuEnum>(8);

void LoadTargetSeries(COptions& options)
{
    CDocSeriesByMenu series(kTargetMenu, Frame.GetEntType());
    if (!series.OpenSeries())
        return;
    while (series.FetchSeries()) {
        const char kind = series.GetStr("ser_doc")[0];
        // The test for a zero character is needed because strchr would find it at the end of "IMS"
        // and offer a series without a kind.
        if (kind && std::strchr("IMS", kind))
            options.Add(static_cast<long>(series.GetCurrentRFI()), series.GetStr("ser_title"));
    }
    series.CloseSeries();
}

}  // namespace

bool AutoBillingSeriesAllowed(unsigned long id)
{
    if (id == 0)
        return false;
    COptions offered;
    LoadTargetSeries(offered);
    // The id must be among the series the form offers and must not be denied to the user. The list
    // is read anew on each call; if it cannot be opened it stays empty and the id is refused.
    return offered.LookupKeyUnsafe(std::to_string(id).c_str()) != nullptr &&
           !PrivilegeDenied('D', static_cast<long>(id), nullptr);
}

CAutoBillingForm::CAutoBillingForm() { LoadTargetSeries(m_series); }

CAutoBillingForm::~CAutoBillingForm() = default;

const char* CAutoBillingForm::_GetFileName()
{
    // Kept in a member because the caller receives a pointer into the string, which must outlive
    // this call.
    m_sPath = DirPath(dirIncludes, "form_auto.html");
    return m_sPath.c_str();
}

bool CAutoBillingForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (!doubleDollar && !query && std::strcmp(name, "auto_serrfi") == 0) {
        // True is returned even when output is off, since the name is known here and must not fall
        // through to the base parser.
        if (DoOutput()) {
            m_series.m_sSelected = std::to_string(UserProfile.GetN("auto_serrfi"));
            cgiSelectBegin(nullptr, "auto_serrfi", "auto_serrfi", true, 1, 0, nullptr, nullptr);
            cgiSelectOptions(&m_series);
            cgiSelectEnd();
        }
        return true;
    }
    if (!doubleDollar && !query && std::strcmp(name, "inc_tr") == 0) {
        if (DoOutput()) {
            JavaBegin();
            // A click on the box submits the form at once, and the new page takes the box's state
            // from whether inc_tr was posted.
            cgiouts("function oc_inc_tr() { document.forms['form1'].submit(); }");
            JavaEnd();
            cgiInput(ftCheckBox, nullptr, "inc_tr", "inc_tr", true, 0, 0, 0, PresentInCGI("inc_tr") ? "1" : "0",
                     "onclick=\"oc_inc_tr()\"", nullptr);
        }
        return true;
    }
    return CTemplateParser::RenderVar(name, doubleDollar, query);
}
