// Payment references of the Multibanco network obtained from the payment gateway, and the gateway's
// template variables.
//
// Request: one form-encoded POST to epc_apiurl with ep_cin, ep_user, ep_entity, s_code, ep_language,
// ep_ref_type "auto", t_value, ep_language again, ep_country, t_key and o_description (empty), in that
// order. Reply: XML whose first "getautoMB" element holds ep_status, ep_message, ep_cin, ep_user,
// ep_entity, ep_reference, ep_value and ep_link, stored as epg_status, epg_message, epg_cin,
// epg_user, epg_epentity, epg_epref, epg_total and epg_link.
#include "printabledoc.h"

#include "paygateway.h"
#include "xmlcursor.h"

#include "templates.h"

#include "company.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "httpclient.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The reply field and the column that keeps it.
const char* const kReplyColumns[][2] = {
    {"ep_status", "epg_status"}, {"ep_message", "epg_message"}, {"ep_cin", "epg_cin"},
    {"ep_user", "epg_user"},     {"ep_entity", "epg_epentity"}, {"ep_reference", "epg_epref"},
    {"ep_value", "epg_total"},   {"ep_link", "epg_link"},
};

bool GatewayOn() { return CompanyProfile.IsSet("enable_epg"); }

// The fields of the first "getautoMB" element of the reply; false, reported, when there is none.
bool ReadReply(const std::string& reply, COptions& fields)
{
    std::string file;
    if (!SaveTempFile(reply.data(), reply.size(), file))
        return false;
    CMyXMLCursor cursor;
    if (!cursor.Open(file.c_str(), "getautoMB")) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sOpen_FileProcResult_Failed"));
        return false;
    }
    std::string text;
    if (!cursor.Fetch() || !cursor.GetData(text, fields)) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sThis_file_is_not_valid"));
        return false;
    }
    return true;
}

}  // namespace

void AddPostField(CCURL& client, std::string& body, const char* name, const char* value)
{
    const std::string text = value ? value : "";
    if (!body.empty())
        body += '&';
    body += name;
    body += '=';
    if (const char* encoded = client.URLEncode(text))
        body += encoded;
    // The authorisation code is a secret of the installation: never written to a log.
    if (DiagnosticsMode() > '0' && std::strcmp(name, "s_code") != 0)
        LogError(name, static_cast<int>(text.size()), text.c_str());
}

bool CPrintableDocument::generateEasypaymentRef()
{
    if (!GatewayOn())
        return true;
    CCURL client;
    CEasypayGatewayConfig config;
    if (!config.RowLoad(1UL)) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sError_reading_Easypay_configuration"));
        return false;
    }
    bool stored = false;
    std::string code;
    if (config.GetAuthCode(code)) {
        const std::string language = GetLangID();
        CSysCompany* company = GetCompany();
        std::string body;
        AddPostField(client, body, "ep_cin", config.GetStr("epc_cin"));
        AddPostField(client, body, "ep_user", config.GetStr("epc_user"));
        AddPostField(client, body, "ep_entity", config.GetStr("epc_entity"));
        AddPostField(client, body, "s_code", code.c_str());
        AddPostField(client, body, "ep_language", language.c_str());
        AddPostField(client, body, "ep_ref_type", "auto");
        AddPostField(client, body, "t_value", TrimLeft(m_Head.GetStr("dhd_tot")));
        AddPostField(client, body, "ep_language", language.c_str());
        AddPostField(client, body, "ep_country", company ? company->GetStr("cmp_country") : "");
        AddPostField(client, body, "t_key", m_Head.GetDocID());
        AddPostField(client, body, "o_description", "");

        client.SetCaptureOutputOn();
        COptions reply;
        if (!client.Perform(config.GetStr("epc_apiurl"), body.c_str())) {
            TrackError(errProgram, "EASYPAY ERROR %s", client.GetMessageA());
            LogAction(120, "EASYPAY failed", "", 0, "payment gateway", client.GetMessageA());
        } else if (ReadReply(client.GetReceivedOutput(), reply)) {
            // The reference counts only when it is for the company's own entity at the gateway.
            const std::string entity = reply.LookupKey("ep_entity");
            if (entity != config.GetStr("epc_entity") || *reply.LookupKey("ep_reference") == '\0') {
                TrackError(errProgram, "%s: %s", qvString2(nullptr, "_sEntity_received_is_not_valid"), entity.c_str());
            } else {
                CEasypayGateway row;
                bool saved = row.RowAdd() && row.Set("epg_dhd", static_cast<long>(m_nRFI)) &&
                             row.Set("epg_ent", m_Head.GetInt("dhd_ent"));
                for (const auto& [field, column] : kReplyColumns)
                    saved = saved && row.Set(column, reply.LookupKey(field));
                stored = saved && row.RowSave();
                if (!stored)
                    TrackError(errProgram, "%s", qvString2(nullptr, "_sFailed_to_store_payment_transation"));
            }
        }
    }
    if (!stored)
        TrackError(errProgram, "%s", qvString2(nullptr, "_sCould_not_get_the_ATM_code"));
    return stored;
}

// The label form renders as the value form: the gateway's names have no labels of their own.
bool CPrintableDocument::RenderVarPlugins(const char* name, bool)
{
    const std::string variable = name ? name : "";
    if (variable == "dds_cred_id") {
        cgiouts("anv eiciz");
        return true;
    }
    if (variable == "deb_auth") {
        cgiouts("yft kaaid0");
        return true;
    }
    if (variable != "paymtgw")
        return false;
    CompanyProfile.SetSection("DEFAULT");
    if (!GatewayOn() || GetEntType() != etCustomer)
        return true;
    CEasypayGateway row;
    const bool hasRow = m_nRFI != 0 && row.RowLoad(strfmt("epg_dhd=%ld", static_cast<long>(m_nRFI)));
    if (CAppStatus::IsPrinting()) {
        if (hasRow) {
            VarSetBool("skipHeader", true);
            CGenericForm("auto_payments.html", false, this, &row).DoForm();
            CGenericForm("print_ref.html", false, this, &row).DoForm();
        }
        CGenericForm("print_dds.html", false, this, &row).DoForm();
        return true;
    }
    if (std::atoi(m_Series.GetStr("ser_c_mnu_u")) != 2 && !hasRow)
        return true;
    // The writers put these texts in the class attribute unchanged: the quote closes the class and
    // the style's value is closed by the writer's own quote.
    DivBegin("\" style=\"display:inline-block;height:32px;padding-bottom:5px");
    SpanBegin("\" style=\"margin:20px");
    cgiImage("\" style=\"height:32px;padding-bottom:4px;", "multibanco.jpg", "", "", "");
    SpanEnd();
    if (hasRow) {
        SpanBegin("\" style=\"float:right;height:32px;display:inline;padding-right:5px;padding-top:10px");
        cgiouts("&nbsp;");
        cgiouts(qvString2(nullptr, "_sReference"));
        cgiouts(": &nbsp;");
        row.DrawFieldData("epg_epref", false, false, nullptr);
        SpanEnd();
    }
    DivEnd();
    return true;
}
