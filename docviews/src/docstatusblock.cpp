// The status block under a document on its record screen: reasons, state, related documents and
// payments, operator, print count, creation and saving. Every text that comes from stored rows is
// written escaped: reasons and names are typed by users.
#include "printabledoc.h"

#include "dockinds.h"

#include "numfmt.h"
#include "privileges.h"
#include "querylink.h"

#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "shortread.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Translated(const char* key) { return qvString2(nullptr, key); }
std::string Escaped(const char* text) { return HtmlEscaped(text); }

// A document link of the block: the document view in the pop-up window.
void DocumentLink(const char* typcod, unsigned long id, const std::string& text)
{
    // Starts a new line for each link. The text is written as it comes, so callers must pass it
    // already escaped.
    cgiouts("<br />");
    const std::string address = strfmt("%s?pop_up=docview&typcod=%s&view_rfi=%ld", GetScriptFileName(), typcod,
                                       static_cast<long>(id));
    // The first argument closes the address attribute itself, right after the number sign, and
    // opens onclick. Its own last quote is missing on purpose of the call: LinkBegin has to supply
    // it.
    LinkBegin("iLnk",
              strfmt("#\" onclick=\"javascript: return qvWindow('%s');", ScriptStringInAttribute(address.c_str()).c_str()));
    cgiouts(text.c_str());
    LinkEnd();
}

// The formatted number may carry leading blanks, which are cut so that it can follow other words
// in a line.
std::string MoneyText(const CDecimal& value) { return TrimLeft(fmtnum(value, 0, 0, fmtMoney | fmtThousands)); }

// A stored header read for a link: series, number, date and total; false for a voided or temporary one.
bool LinkedHeader(CDocHead& head, unsigned long id, std::string& text)
{
    // The same header object is loaded again for each link, so its fields are valid only until the
    // next call. On false the text keeps its former value, and callers must not use it.
    if (!head.RowLoad(id))
        return false;
    if (head.GetStr("dhd_s_stt")[0] == 'n' || head.IsTemporary())
        return false;
    text = Escaped(head.GetStr("dhd_ser")) + " " + Escaped(TrimLeft(head.GetStr("dhd_sqno"))) + " " +
           Escaped(head.GetDateTime("dhd_dt").FormatDate()) + " " + MoneyText(head.GetMoney("dhd_tot"));
    return true;
}

}  // namespace

// Draws the block from top to bottom, in a long form for a saved document and a single line for an
// unsaved one. It returns false only when the helper object for reading related documents is not
// usable.
bool CPrintableDocument::printStatusInfo()
{
    // Copies the header's fields into m_Header, from which nearly everything below reads, so it
    // has to come first.
    m_Head.GetData(m_Header);
    const char* status = m_Header.dhd_s_stt;
    const char letter = m_Header.dhd_typcod[0];
    const char side = static_cast<char>(GetEntType());
    // A document is a draft by its stored state or by what the header object reports. Either is
    // enough to suppress the delivery, payment and change lines.
    const bool draft = status[0] == 'D' || m_Head.IsDraft();
    const bool voided = status[0] == 'n';
    // The fifth character of the state is a digit used as a set of bits: '3' gives 3, which has
    // both bit 1 and bit 2. An empty state gives 0.
    const int processing = status[0] ? status[4] - '0' : 0;
    DivBegin("DocInfo");

    std::string key, reason;
    // Stands before the test for a saved document, so reasons are also shown on one that is not
    // saved yet.
    for (bool more = m_HeadReasons.GetFirst(key, reason); more; more = m_HeadReasons.GetNext(key, reason)) {
        const char* title = key[0] == 'A' ? "_sReason_for_Voiding" : key[0] == 'C' ? "_sReason_for_Credit" : "";
        par("reason", "%s: %s", *title ? qvString2(nullptr, title) : "", Escaped(reason.c_str()).c_str());
    }

    // The document type decides whether it is signed, except in the draft state. Both the saved
    // and the unsaved form use the result.
    const bool isSigned = IsDocSigned(m_Header.dhd_typcod) && status[0] != 'D';
    if (m_nRFI != 0 && !m_Head.IsTemporary()) {
        CDocProcessHelper helper(GetEntType());
        if (!helper.OK()) {
            TrackError(errSystem, "%s", qvString2(nullptr, "_sMemory"));
            return false;
        }
        // Types for which DocClosing holds show no state text here.
        if (!DocClosing(m_Header.dhd_typcod))
            cgiouts(Translated(GetDocStatus(status, true)).c_str());

        if (!voided && !draft) {
            if (processing & 1)
                par("", "%s", qvString2(nullptr, "_sDelayed_Delivery"));
            // The letter is tested first because strchr also finds the terminating zero, so an
            // empty type code would otherwise match the list.
            if (letter && std::strchr("IRWDCYK", letter)) {
                if (letter == 'R' && ClassifiedOrgType() == 'N')
                    par("", "%s", qvString2(nullptr, "_sReturned_Consignment"));
                else
                    par("", "%s %s", Translated(status[1] == '1' ? "_sCredit" : "_sDebit").c_str(),
                        status[2] == '1' || status[2] == '2' ? qvString2(nullptr, "_sto_invoice") : "");
            }
            if (letter && std::strchr("ISM", letter) && std::atoi(m_Header.dhd_f_2) != 0) {
                const char* shipped = m_Header.dhd_shp_dt.FormatDate();
                par("", "%s: %s", Translated("_sShipping_Confirmation").c_str(),
                    *shipped ? shipped : qvString2(nullptr, "_sNo"));
            }
            if ((status[2] == '1' || status[2] == '2') && letter != 'P' && letter != 'L')
                cgiout(" - %s (%s): %s", Translated("_sPaid").c_str(), Escaped(m_Header.dhd_cur).c_str(),
                       MoneyText(m_Header.dhd_ok).c_str());
        }

        CDocHead& related = *helper.GetDhd();
        std::string text;
        std::vector<unsigned long> made;
        {
            CShortRead db;
            if (db->Open("SELECT rfi FROM %s WHERE dhd_org=%ld ORDER BY rfi", m_Head.TableName(),
                         static_cast<long>(m_nRFI)))
                while (db->Fetch())
                    made.push_back(std::strtoul(db->GetColValue(1), nullptr, 10));
            db->Close();
        }
        for (unsigned long id : made)
            if (LinkedHeader(related, id, text))
                DocumentLink(related.GetStr("dhd_typcod"), id, text);

        if (status[2] == '1' || status[2] == '2') {
            if (status[2] == '2') {
                cgiouts("<br />");
                cgiouts(qvString2(nullptr, "_sVAT_Cash_Accounting"));
            }
            DOCDEDSTRU payments[64];
            int count = 64;
            CDecimal total(0);
            if (GetPreviousPayments(m_nRFI, 0, m_Header.dhd_cur, &total, payments, &count))
                for (int i = 0; i < count && i < 64; ++i) {
                    const DOCDEDSTRU& payment = payments[i];
                    DocumentLink(payment.dhd_typcod, payment.dit_dhd,
                                 Escaped(payment.dhd_ser) + " " + Escaped(TrimLeft(payment.dhd_sqno)) + " " +
                                     Escaped(payment.dhd_dt.FormatDate()) + " " + MoneyText(payment.dit_up));
                }
        } else {
            std::vector<unsigned long> referring;
            {
                CShortRead db;
                if (db->Open("SELECT dit_dhd FROM doc_%c_dit WHERE dit_type='%c' AND dit_itm=%ld ORDER BY dit_dt", side,
                             'D', static_cast<long>(m_nRFI)))
                    while (db->Fetch())
                        referring.push_back(std::strtoul(db->GetColValue(1), nullptr, 10));
            }
            for (unsigned long id : referring)
                if (LinkedHeader(related, id, text))
                    DocumentLink(related.GetStr("dhd_typcod"), id, text);
        }

        // Closing and reopening by hand: administrators and holders of the module's change permission.
        if ((CQuorinUser::IsAdmin() || CheckModulePermission('M')) && !voided && !draft) {
            cgiouts("<br />");
            // The change state of this document with the step; the link posts it (a GET changes nothing).
            const auto step = [this](const char* name) {
                return BuildPostLink("DDet:stt=202&DDet:rfi=" + std::to_string(m_nRFI) + "&DDet:step=" + name);
            };
            if (status[0] == '1')
                LinkBegin("iLnk", step("open").c_str(), qvString2(nullptr, "_aOpen"));
            else if (status[0] == '0' || status[0] == '2')
                LinkBegin("iLnk", step("close").c_str(), qvString2(nullptr, "_sClose"));
            if (status[0] == '1')
                cgiouts(qvString2(nullptr, "_sOpen"));
            else if (status[0] == '0' || status[0] == '2')
                cgiouts(qvString2(nullptr, "_sClose"));
            LinkEnd();
        }

        std::string operatorName;
        {
            CShortRead db;
            if (db->Open("SELECT usr_name FROM sys_users WHERE rfi=%ld", m_Header.dhd_pos) && db->Fetch())
                operatorName = db->GetColValue(1);
            db->Close();
        }
        par("", "%s: %s", Translated("_sOperator").c_str(), Escaped(operatorName.c_str()).c_str());
        if (!draft)
            par("", "%s: %d", Translated("_sPrint_Count").c_str(), static_cast<int>(m_Header.dhd_n_print));
        if (processing & 2)
            par("", "%s: %s/%ld", Translated("_sImported").c_str(), Escaped(m_Header.dt_created.FormatDate()).c_str(),
                static_cast<long>(m_nRFI));
        else
            par("", "%s: %s", Translated("_sCreated").c_str(), Escaped(m_Header.dt_created.Format(1)).c_str());
        if (voided)
            par("", "%s: %s", Translated("_sVoided").c_str(), Escaped(m_Header.dt_modified.Format(1)).c_str());
        else if (!draft)
            par("", "(%s %s)", Translated("_sSaved").c_str(),
                qvString2(nullptr, isSigned ? "_sDigitally_Signed" : "_sNot_digitally_Signed"));
        if (m_Header.dhd_r_4 != 0) {
            CShortRead db;
            if (db->Open("SELECT dhd_ser,dhd_sqno FROM doc_%c_dhd WHERE rfi=%ld", side, m_Header.dhd_r_4) && db->Fetch())
                par("", "%s %s%s", Translated("_sReplaces").c_str(), (Escaped(db->GetColValue(1)) + " ").c_str(),
                    Escaped(TrimLeft(db->GetColValue(2))).c_str());
            db->Close();
        }
    } else {
        cgiout("<p class=\"Sm\">(%s", Escaped(GetDocName()).c_str());
        if (isSigned)
            cgiout(" %s", qvString2(nullptr, "_sDigitally_Signed"));
        cgiout(" %s)</p>", qvString2(nullptr, "_sNot_saved"));
    }

    if (DiagnosticsMode() > '0') {
        const unsigned mode = ModeDigit();
        cgiout("<br><br><p class=\"Sm\">Version %s - %s %s %s (%s)", Escaped(m_Header.dhd_ver).c_str(),
               qvString2(nullptr, m_Entity.TitleSingular()), Escaped(status).c_str(),
               Escaped(m_Header.dhd_ent_id).c_str(), MoneyText(m_Header.dhd_tot).c_str());
        cgiout("<br>%s %s - ", Translated(status[3] == '1' || status[3] == '2' ? "_sTax_Included" : "_sTax_Excluded").c_str(),
               qvString2(nullptr, processing & 1 ? "_sProcessed" : "_sNot_processed"));
        cgiout("<br>%s: %d (%s) - ", Translated("_sMode").c_str(), static_cast<int>(mode),
               qvString2(nullptr, "_sRelated_Doc"));
        if (mode == 2)
            cgiouts("Regular; ");
        if (ClassifiedFinancial())
            cgiouts("Financial; ");
        if (ClassifiedPayment())
            cgiouts("Payment; ");
        if (ClassifiedInvoiceFromDelivery())
            cgiouts("Invoice from Delivery; ");
        if (mode != 2 && !ClassifiedFinancial() && !ClassifiedPayment() && !ClassifiedInvoiceFromDelivery() &&
            ClassifiedMoveType() == 0)
            cgiouts("Pro-formas; ");
        cgiouts("</p>");
    }
    DivEnd();
    return true;
}
