// doc_<t>_dci: the reasons entered for a voided document, a whole document or one line.

#include "docitems.h"

#include "cgi_output.h"
#include "column_name.h"
#include "controls.h"
#include "errors.h"
#include "resources.h"
#include "textlines.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using columnname::Is;

bool ValidKind(char kind)
{
    return kind == CDocLineReason::reasonVoided || kind == CDocLineReason::reasonDocument ||
           kind == CDocLineReason::reasonLine;
}

// Cuts blanks, tabs and line ends at both ends.
std::string Trimmed(const char* text)
{
    std::string value = text ? text : "";
    const char* space = " \t\r\n";
    size_t first = value.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    size_t last = value.find_last_not_of(space);
    return value.substr(first, last - first + 1);
}

// The condition of the rows of one document, line and kind.
std::string ReasonCondition(unsigned long document, unsigned long line, char kind)
{
    char where[128];
    std::snprintf(where, sizeof where, "dci_dhd=%ld AND dci_dit=%ld AND dci_type='%c'", static_cast<long>(document),
                  static_cast<long>(line), kind);
    return where;
}

}  // namespace

CDocLineReason::CDocLineReason(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dci", letter)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kDispFlagsDefaultList, "dci_type", ftHidden, fdtChar, 1);
    AddCol(1, dfExplicit | dfView | dfList, "dci_dhd", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, dfExplicit | dfView | dfList, "dci_dit", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
    AddCol(0, kDispFlagsDefaultList, "dci_reason", ftText, fdtChar, 50, "_sReason");
    AddCol(0, kDispFlagsDefaultList, "dci_text", ftTextArea, fdtText, 8192, "_sComments");
    AddCol(0, kDispFlagsDefaultList, "dci_pri", ftHidden, fdtShort, 0);
    SetOrderBy("dci_pri");
}

bool CDocLineReason::OnRowSave()
{
    const char kind = GetStr("dci_type")[0];
    if (!ValidKind(kind)) {
        TrackError(errProgram, "Invalid dci_type: '%c'", kind);
        return false;
    }
    // A reason of blanks only is no reason (it reads back empty).
    return !Trimmed(GetStr("dci_reason")).empty();
}

bool CDocLineReason::OnAddOptions(const char* name, COptions& options)
{
    if (!Is(name, "dci_reason"))
        return false;
    CTextLines lines(m_sChoices);
    lines.ToOptions(options);
    return true;
}

bool CDocLineReason::LoadReason(unsigned long document, unsigned long line, ReasonType kind)
{
    RowClear();
    if (!ValidKind(kind))
        return false;
    std::string where = "dci_dhd=" + std::to_string(static_cast<long>(document)) + " AND dci_type='" +
                        static_cast<char>(kind) + "'";
    if (line != kAnyLine)
        where += " AND dci_dit=" + std::to_string(static_cast<long>(line));
    if (!RowLoad(where.c_str()))
        return false;
    std::string reason = Trimmed(GetStr("dci_reason"));
    if (reason.empty()) {
        RowClear();
        return false;
    }
    Set("dci_reason", reason.c_str());
    return true;
}

void CDocLineReason::InputReason(const char* titleKey, unsigned, unsigned suffix, ReasonType kind,
                                 const char* reason, bool saveButton, const char* choices)
{
    if (choices) {
        m_sChoices = choices;
        if (CCol* column = GetCol("dci_reason"))
            column->SetInputType(ftDropDown);
        // The fields are made again so that dci_reason becomes a list.
        ResetFormCGI();
    }
    RowClear();
    Set("dci_reason", reason ? reason : "");
    EnableAllFields();
    SetChar("dci_type", static_cast<char>(kind));
    SetColIDSuffix(suffix);

    DivBegin("LineRsn");
    SpanBegin("title");
    cgiData(qvString2(nullptr, titleKey));
    SpanEnd();
    if (CCol* column = GetCol("dci_reason"); column && column->GetInputType() == ftDropDown) {
        COptions& options = column->GetOptions();
        options.clear();
        OnAddOptions("dci_reason", options);
        options.m_sSelected = column->GetString();
    }
    DrawFieldData("dci_reason", true, false, nullptr);
    const char kindText[2] = {static_cast<char>(kind), '\0'};
    std::string hiddenName = GetColIDSuffixed("dci_type");
    cgiHiddenInput(hiddenName.c_str(), kindText);
    if (saveButton) {
        cgiouts("&nbsp;");
        DrawControl("_sSave");
    }
    DivEnd();
}

// The new row is stored before the older ones go, so that a failure at any step leaves the
// document with a reason: a failed save keeps the old rows, and when the old rows cannot be
// removed the new row is taken back.
bool CDocLineReason::SaveReason(unsigned long document, unsigned long line, ReasonType kind)
{
    const std::string reason = GetStr("dci_reason");
    const std::string text = GetStr("dci_text");
    if (Trimmed(reason.c_str()).empty() || !ValidKind(kind))
        return false;

    if (!RowAdd())
        return false;
    bool ok = SetChar("dci_type", static_cast<char>(kind));
    ok = ok && Set("dci_dhd", document);
    ok = ok && Set("dci_dit", line);
    ok = ok && Set("dci_reason", reason.c_str());
    ok = ok && Set("dci_text", text.c_str());
    if (!ok || !RowSave())
        return false;

    const unsigned long added = GetCurrentRFI();
    std::string older = ReasonCondition(document, line, static_cast<char>(kind)) + " AND rfi<>" +
                        std::to_string(static_cast<long>(added));
    if (ExecDelete(older.c_str()))
        return true;
    std::string addedRow = "rfi=" + std::to_string(static_cast<long>(added));
    ExecDelete(addedRow.c_str());
    return false;
}
