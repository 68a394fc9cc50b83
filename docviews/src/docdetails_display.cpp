// The read-only page of a stored document (state 110) and the choice of its header and totals
// templates by mode, kind and side.
#include "docdetails.h"

#include "docforms.h"

#include "basicapp.h"
#include "privileges.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "resources.h"
#include "session.h"
#include "cgi_output.h"
#include "currencies.h"
#include "dockinds.h"
#include "htmltable.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <cstring>
#include <string>

namespace {

// The header fields an in-place edit may store one at a time (the shell's "dy1" accepts only these).
const char* const kDynamicHeader[] = {"dhd_pay_type", "dhd_ref", "dhd_yref", "dhd_srep", "dhd_dt_ef",
                                      "dhd_r_2",      "dhd_courier", "dhd_prj", "dhd_wrk", "dhd_descr"};

// strchr also finds the closing zero of the set, so without the first test an empty type code
// would match every set.
bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

}  // namespace

void CDocDetails::DisplayForm()
{
    // Read again, since DisplayObject first asked before the document was loaded.
    m_bBatch = m_Doc.HasBatch();
    CAppStatus::AddClientScript("app_docdetails.js");
    CDocHeadForm& head = m_Doc.HeadTable();
    // Set before the forms and lines are drawn, so that amounts follow the document's currency.
    MoneyConfig(head.GetStr("dhd_cur"));

    std::string subtitle = m_Doc.GetDocName();
    if (head.IsDraft())
        subtitle += std::string(" (") + qvString2(nullptr, "_sDraft") + ")";
    else
        // The page frame writes the subtitle as text, so the ordinal sign goes in as a character of
        // the page's encoding rather than as an entity.
        subtitle += std::string(" N") + (IsQuorinUTF8() ? "\xC2\xBA " : "\xBA ") + head.GetStr("dhd_ser") + " " +
                    TrimLeft(head.GetStr("dhd_sqno"));
    AppSubtitle(subtitle.c_str());

    head.SetMode(static_cast<modeType>(120));
    const char* status = head.GetStr("dhd_s_stt");
    // Open means a first status character '0' or '2', or a type that DocClosing accepts.
    // Administrators get in-place editing whatever the status.
    const bool open = status[0] == '0' || status[0] == '2' || DocClosing(head.GetStr("dhd_typcod"));
    if ((open && CheckModulePermission('e')) || CQuorinUser::IsAdmin()) {
        // The page's in-place editing posts the tables' side letter, by which the shell finds them.
        head.SetEntity(head.GetLetter());
        m_Doc.SignatureTable().SetEntity(head.GetLetter());
        for (const char* name : kDynamicHeader)
            head.AddDyn(name);
        // Once the signature row has a dsg_idcode, these three fields are no longer offered for
        // in-place editing.
        if (!*m_Doc.SignatureTable().GetStr("dsg_idcode")) {
            head.AddDyn("dhd_board");
            head.AddDyn("dhd_board_dt");
            m_Doc.SignatureTable().AddDyn("dsg_idcode");
        }
    }

    // The argument closes the class attribute itself and opens the id, whose closing quote comes
    // from the format. A changed quote in either string breaks the tag. The element is closed
    // after the totals.
    cgiout("<div class=\"%s\">", DocMode() == 6 ? "production docviewForm\" id=\"pos_cli_view"
                                                 : "document docviewForm\" id=\"pos_cli_view");
    CDocFormHead* form = FormHead();
    form->SetupControlFlags();
    form->DoForm();
    // Counts the lines kept out of view too, in step with the numbers given to DocRow.
    cgiHiddenInput("NumDocLines", static_cast<long>(m_Doc.GetRows().size()));

    CHtml& table = Html();
    table.TableBegin("ItRows", 100);
    DocRowTitle(table, "FmTtl", false);
    int number = 0;
    {
        // The inner block ends the pass as soon as the last line is drawn, before the table is
        // closed.
        const LinesPass pass(*this);
        for (dit_stru& line : m_Doc.GetRows()) {
            ++number;
            // A status shorter than six characters counts as '0', so the line is shown. With the
            // second of three lines hidden, the rows drawn carry the numbers 1 and 3.
            const char sixth = std::strlen(line.dit_s_stt) > 5 ? line.dit_s_stt[5] : '0';
            if ((sixth - '0') & 1)
                continue;   // a line kept out of view (its sixth status character odd) still counts
            DocRow(number, line, table);
        }
    }
    table.TableEnd();

    cgiouts("<br />");
    CKelmFormTotals* totals = FormTotals();
    totals->SetupControlFlags();
    totals->DoForm();
    cgiouts("<div class=\"clear\"></div></div>");
    // The state is 110 for a plain display but still 302 while DeleteObject asks for the reason
    // above the document.
    DrawCommands(m_State.GetState());
}

// The mode decides before the type code: mode 6 gives form_man_hd.html for any type, while modes
// without a template of their own, such as 0 or 2, go by the code's first two letters. "Fs" gives
// form_purchase.html and "1a" form_inc_hd.html; an empty code ends at form_delivery.html.
const char* CDocDetails::FormHeadHtml()
{
    // A template name set beforehand overrides the whole choice.
    if (!m_sHeadHtml.empty())
        return m_sHeadHtml.c_str();
    const unsigned mode = DocMode();
    const char* typcod = m_Doc.HeadTable().GetStr("dhd_typcod");
    const char k = typcod[0];
    // The second character is read only if there is a first, as an empty code ends right there.
    const char e = k ? typcod[1] : 0;
    const char* name = nullptr;
    if (mode == 1)
        name = "form_rec_hd.html";
    else if (mode == 6)
        name = "form_man_hd.html";
    else if (mode == 7)
        name = "form_trx_hd.html";
    else if (mode == 8)
        name = "form_fin_hd.html";
    else if (OneOf(k, "EFOQ") && e == 's')
        name = "form_purchase.html";
    else if (OneOf(k, "EFOQ")) {
        // Returns at once because this path already names its directory, while the names chosen in
        // the other branches get dirIncludes in front.
        m_sPath = DirPath(VarGetBool("ind.SDI") ? "www/includes/form_f110.html" : "www/includes/form_ord_hd.html");
        return m_sPath.c_str();
    } else if (k == 'A')
        name = "form_rma_hd.html";
    else if (k == '1')
        name = e == 'a' ? "form_inc_hd.html" : "form_delivery.html";
    else if (k == '2')
        name = e == 'a' ? "form_dec_hd.html" : "form_delivery.html";
    else if (k == 'G')
        name = "form_delivery.html";
    else if (OneOf(k, "LP"))
        name = e == 's' ? "form_delivery.html" : "form_rec_hd.html";
    else if (k == 'R')
        name = e == 's' ? "form_delivery.html" : "form_ord_hd.html";
    else
        name = e == 's' ? "form_purchase.html" : "form_delivery.html";
    m_sPath = DirPath(dirIncludes, name);
    // The pointer leads into m_sPath, which FormTotalsHtml also writes: use or copy it before
    // calling either method again.
    return m_sPath.c_str();
}

const char* CDocDetails::FormTotalsHtml()
{
    // As with the header, a name set beforehand wins.
    if (!m_sTotalsHtml.empty())
        return m_sTotalsHtml.c_str();
    // Modes 1 and 8 share one totals template although their headers differ. Among the type codes
    // only A, 1 and 2 are treated apart: "Rs" gives total_purchase.html, "1a" total_f100.html and
    // "1s" total_delivery.html.
    const unsigned mode = DocMode();
    const char* typcod = m_Doc.HeadTable().GetStr("dhd_typcod");
    const char k = typcod[0];
    const char e = k ? typcod[1] : 0;
    const char* name = nullptr;
    if (mode == 1 || mode == 8)
        name = "total_account.html";
    else if (mode == 6)
        name = "total_f120.html";
    else if (mode == 7)
        name = "total_f110.html";
    else if (OneOf(k, "EFOQ") || !OneOf(k, "A12"))
        name = e == 's' ? "total_purchase.html" : "total_delivery.html";
    else if (k == 'A')
        name = "total_f130.html";
    else
        name = e == 'a' ? "total_f100.html" : "total_delivery.html";
    // Overwrites the path FormHeadHtml may have returned before.
    m_sPath = DirPath(dirIncludes, name);
    return m_sPath.c_str();
}
