// New record codes: a table that numbers its rows proposes the next code when a row is started
// and makes it unique when the row is saved. The last code per table is the company parameter
// "numr" followed by the table's prefix.
#include "kelmform.h"

#include "params.h"
#include "recordcodes.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Increments after which a proposed code is given up.
constexpr int kMaxCodeTries = 100;

// The width of a code column's buffer, its terminator included: codes take width - 1 characters,
// the width in which the column's form field right-aligns them too.
unsigned CodeWidth(CCol& column) { return column.GetBufferLength() + 1; }

std::string LastCodeParameter(const char* prefix) { return std::string("numr") + (prefix ? prefix : ""); }

// A code as it sorts among issued ones: without blanks, and an all-digit code without its
// leading zeros, so that ordering by length, then by text, orders numbers by their value and
// keeps "C9" before "C10" as IncrementString issues them.
std::string IssuingKey(std::string code)
{
    TrimWhiteSpace(code);
    if (code.find_first_not_of("0123456789") == std::string::npos)
        code.erase(0, std::min(code.find_first_not_of('0'), code.size()));
    return code;
}

// True when `code` comes after `last` in issuing order.
bool IssuedAfter(const std::string& code, const std::string& last)
{
    std::string a = IssuingKey(code), b = IssuingKey(last);
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

}  // namespace

void CKelmForm::SetNewID(const char* column, unsigned)
{
    m_sNewIDColumn = column ? column : "";
    m_bNewIDPending = true;

    CCol* col = GetCol(m_sNewIDColumn.c_str());
    if (!col) {
        ReportUnknownColumn(m_sNewIDColumn.c_str(), errProgram, TableName());
        return;
    }
    CParams::LoadParams();
    std::string last;
    CParams::Restore(LastCodeParameter(ID()).c_str(), last);
    if (last.empty())
        last = "0";

    unsigned width = CodeWidth(*col);
    std::vector<char> code(width + last.size() + 1, '\0');
    last.copy(code.data(), last.size());
    if (width > 1 && IncrementString(code.data(), width - 1, "1", nullptr))
        col->Set(code.data());
}

bool CKelmForm::CodeExists(const char* code)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    std::string literal = db->EscapeSQLTextData(code);
    return db->ExistAny("%s WHERE %s='%s'", TableName(), m_sNewIDColumn.c_str(), literal.c_str());
}

bool CKelmForm::CheckUpdateNewID()
{
    if (!m_bNewIDPending)
        return true;
    m_bNewIDPending = false;

    CCol* col = GetCol(m_sNewIDColumn.c_str());
    if (!col) {
        ReportUnknownColumn(m_sNewIDColumn.c_str(), errProgram, TableName());
        return false;
    }
    unsigned width = CodeWidth(*col);
    if (width < 2) {
        TrackError(errProgram, "IncrementString");
        return false;
    }
    std::string text = col->GetString();
    std::vector<char> code(width + text.size() + 1, '\0');
    text.copy(code.data(), text.size());
    TrimAdjust(code.data(), static_cast<int>(width - 1));

    int tries = 0;
    while (CodeExists(code.data())) {
        if (++tries > kMaxCodeTries || !IncrementString(code.data(), width - 1, "1", nullptr)) {
            TrackError(errProgram, "IncrementString");
            return false;
        }
    }
    col->Set(code.data());
    // The counter only moves forward: a lower code typed over the proposal, or none at all, leaves
    // it where it is, so that later proposals stay above the codes already taken.
    std::string parameter = LastCodeParameter(ID());
    std::string last;
    CParams::Restore(parameter.c_str(), last);
    if (IssuedAfter(code.data(), last))
        CParams::Save(parameter.c_str(), code.data());
    return true;
}

bool CKelmForm::OnRowSave()
{
    if (m_bNewIDPending && !CheckUpdateNewID()) {
        TrackError(errInvalidInput, "CheckUpdateNewID");
        return false;
    }
    return true;
}

void CKelmForm::OnRowFinish(bool saved)
{
    if (saved && m_bNewIDPending)
        TrackError(errProgram, "NewRecordID failed");
}
