// New record codes: a table that numbers its rows proposes the next code when a row is started
// and makes it unique when the row is saved. The last code per table is the company parameter
// "numr" followed by the table's prefix.
#include "kelmform.h"

#include "params.h"
#include "recordcodes.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"

#include <string>
#include <vector>

namespace {

// Increments after which a proposed code is given up.
constexpr int kMaxCodeTries = 100;

// The width of a code column's buffer, its terminator included: codes take width - 1 characters,
// the width in which the column's form field right-aligns them too.
unsigned CodeWidth(CCol& column) { return column.GetBufferLength() + 1; }

std::string LastCodeParameter(const char* prefix) { return std::string("numr") + (prefix ? prefix : ""); }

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
    CParams::Save(LastCodeParameter(ID()).c_str(), code.data());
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
