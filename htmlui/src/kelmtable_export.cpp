// A table's current row as one delimited line (RowExport / RowImport), column titles and formatted
// values for CSV downloads (ExportTitle / ExportData, also in a JSON form), and imported texts set
// into columns with the import formats (SetFromImport).

#include "kelmtable.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "numfmt.h"
#include "datetime.h"
#include "decimal.h"
#include "httpclient.h"
#include "kelmtable_json.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The longest line, and the longest field, that an import reads.
constexpr int kImportLineMax = 32767;

// Shared by both exits of ExportData, so a field of an unknown column ends the same way as a known
// one. During an Ajax request nothing is written, neither separator nor line end.
void WriteFieldEnd(bool last, char separator)
{
    if (AjaxRunning())
        return;
    if (last)
        cgiouts("\r\n");
    else
        cgiout("%c", separator);
}

}  // namespace

// ---- one row as one line ------------------------------------------------------------------------------

bool CKelmTable::RowExport(FILE* file)
{
    // A null file means the program's own output stream fpOut; only when that is null too, or
    // already in error, is the row refused.
    if (!file)
        file = fpOut;
    if (!file || ferror(file))
        return false;
    std::string line;
    for (size_t i = 0; i < m_Cols.size(); ++i) {
        CCol& col = m_Cols[i];
        // Lookup columns are left out here and passed over in RowImportFromString as well, so both
        // sides count the same fields.
        if (col.Lookup())
            continue;
        std::string value = ExportFieldText(col.GetString());
        if (m_bExportQuote)
            line += "\"" + value + "\"";
        else
            line += value;
        if (i + 1 < m_Cols.size())
            line += m_cExportSeparator;
    }
    line += "\n";
    return fputs(line.c_str(), file) >= 0 && !ferror(file);
}

bool CKelmTable::RowImport(FILE* file)
{
    if (!file)
        return false;
    std::vector<char> line(kImportLineMax + 1);
    // The caller gets true here as well, with the columns unchanged, so the result alone does not
    // tell a read row from the end of the file.
    if (!rs_read(file, line.data(), kImportLineMax))
        return true;   // the end of the file: nothing to import
    return RowImportFromString(line.data());
}

// Fields are matched to columns by position alone, in the order RowExport writes them. The first
// column that refuses its value ends the import with false, and the columns before it keep what
// they were given.
bool CKelmTable::RowImportFromString(const char* line)
{
    std::string text = line ? line : "";
    // After this cut no field can outgrow the field buffer, which has one byte more than the limit
    // for the terminator.
    if (text.size() > static_cast<size_t>(kImportLineMax))
        text.resize(kImportLineMax);
    std::vector<char> field(kImportLineMax + 1);
    const char* cursor = text.c_str();
    bool more = true;
    for (CCol& col : m_Cols) {
        if (col.Lookup())
            continue;
        if (!more)
            break;   // surplus columns keep their values
        // The start is remembered because the end of the field is looked up from it after the
        // call, when cursor may have moved on.
        const char* start = cursor;
        int read = DBParseColumnRaw(field.data(), kImportLineMax, cursor, m_cExportSeparator);
        // A terminator at that place means the line is used up. With the line "a;b", separator ';'
        // and three columns, the third is not set.
        more = start[read] != '\0';
        if (!col.Set(field.data()))
            return false;
    }
    return true;
}

// ---- CSV and JSON downloads -------------------------------------------------------------------------------

void CKelmTable::ExportTitle(const char* name, bool last)
{
    // An unknown name writes no title but still its separator, so the titles stay in line with the
    // empty place ExportData leaves for it.
    if (CCol* col = GetCol(name))
        cgiout("\"%s\"", qvString2(nullptr, col->GetTitle(2)));
    if (last)
        cgiouts("\r\n");
    else
        cgiout("%c", m_cExportSeparator);
}

void CKelmTable::ExportData(const char* name, bool last)
{
    CCol* col = GetCol(name);
    if (!col) {
        WriteFieldEnd(last, m_cExportSeparator);
        return;
    }
    bool json = m_bJsonExport;
    std::string value = TrimLeft(col->GetString());
    std::string shown;
    fdtType kind = col->GetDataType();
    // Tested before the data types: a drop-down with a numeric key shows its label, not the
    // number.
    if (col->GetInputType() == ftDropDown) {
        const std::string& label = ExportLabel(name, col->GetOptions(), value);
        shown = QuotesAsReferences(json ? rawConvertToUTF8(label.c_str()) : label.c_str());
    } else if (kind == fdtText && json) {
        // Only the JSON form encodes long text as base64; in a CSV it takes the last branch like
        // plain characters.
        encode64(value.data(), value.size(), shown);
    } else if (kind == fdtDate || kind == fdtDateTime) {
        CMyDateTime* date = static_cast<CMyDateTime*>(col->Buffer());
        shown = date ? date->Format(kind == fdtDate ? 0 : 1) : "";
    } else if (kind == fdtBigInt) {
        // An empty value comes out as 0, since atol finds no digits in it.
        shown = strfmt("%ld", std::atol(value.c_str()));
    } else if (kind == fdtLong || kind == fdtRfi) {
        shown = strfmt("%d", static_cast<int>(std::atol(value.c_str())));
    } else if (kind == fdtShort) {
        shown = strfmt("%d", std::atoi(value.c_str()));
    } else if (kind == fdtMoney) {
        shown = fmtnum(CDecimal(value.c_str()), 0, 0, fmtMoney | fmtThousands);
    } else if (kind == fdtUnitPrice) {
        shown = fmtnum(CDecimal(value.c_str()), 0, 0, fmtMoney | fmtThousands | fmtCalcDecimals);
    } else if (kind == fdtQty) {
        shown = fmtnum(CDecimal(value.c_str()), 0, 5, fmtThousands | fmtCutZeros);
    } else if (kind == fdtPercent) {
        shown = fmtnum(CDecimal(value.c_str()), 0, 3, fmtThousands | fmtCutZeros);
    } else if (kind == fdtXRate) {
        shown = fmtnum(CDecimal(value.c_str()), 0, 8, fmtThousands);
    } else if (kind == fdtImage) {
        shown.clear();
    } else {
        shown = json ? QuotesAsReferences(rawConvertToUTF8(value.c_str())) : ExportFieldText(value.c_str());
    }
    if (json) {
        // Every JSON value is written as a string, numbers included: "name": "12". The braces
        // around a row are not written here, and the separator is the table's own, so JSON needs a
        // comma there.
        cgiout("\"%s\": ", name);
        shown = JsonStringText(shown);
    }
    cgiouts("\"");
    cgiouts(shown.c_str());
    cgiouts("\"");
    WriteFieldEnd(last, m_cExportSeparator);
}

// Labels are kept per column name, so a list is asked for once and not for each row. The returned
// reference stays good while further labels are added, because a std::map does not move its
// entries.
const std::string& CKelmTable::ExportLabel(const char* name, COptions& options, const std::string& key)
{
    std::map<std::string, std::string>& labels = m_ExportLabels[name];
    if (const auto known = labels.find(key); known != labels.end())
        return known->second;
    // The column's own list, as the cells of a page ask it; a key it does not hold either shows no
    // label, and is not asked again.
    options.m_sSelected = key;
    OnAddOptions(name, options);
    for (const OptionEntry* entry : options.GetValues())
        labels[entry->first] = entry->second;
    // emplace leaves an existing entry alone: a key the list has just supplied returns its label,
    // and only a missing one gets the empty text.
    return labels.emplace(key, std::string()).first->second;
}

// ---- import formats ---------------------------------------------------------------------------------------

void CKelmTable::SetImportFormat(const char* dateFormat, const char* decimalMark)
{
    m_sImportDateFormat = dateFormat ? dateFormat : "";
    // Only the first character counts; anything but '.' or ',' falls back to '.'.
    char mark = decimalMark ? decimalMark[0] : '\0';
    m_cImportDecimalMark = (mark == '.' || mark == ',') ? mark : '.';
}

bool CKelmTable::SetFromImport(const char* name, const char* text)
{
    CCol* col = GetCol(name);
    if (!col)
        return false;
    return col->SetFromImport(text, m_cImportDecimalMark, m_sImportDateFormat.c_str());
}

// The text is kept in m_sImportRaw as it came, before any shortening or conversion, even if it is
// then refused. Blank numbers and dates empty the column; false means the value was not taken.
bool CCol::SetFromImport(const char* text, char decimalMark, const char* dateFormat)
{
    std::string raw = text ? text : "";
    m_sImportRaw = raw;
    if (FieldTypeIsNumeric(m_eDataType)) {
        if (TrimLeft(raw.c_str())[0] == '\0')
            return Set("");
        // A text without any digit is no number: refused rather than read as 0.
        if (raw.find_first_of("0123456789") == std::string::npos)
            return false;
        CDecimal number = ParseDecimal(raw.c_str(), decimalMark);
        return Set(number.ToString(-1));
    }
    if (m_eDataType == fdtChar || m_eDataType == fdtText) {
        // Too long a text is shortened, not refused: with a length of 10, a text of 12 bytes loses
        // its last two.
        if (raw.size() > m_nBufferLength)
            raw.resize(m_nBufferLength);
        return Set(raw.c_str());
    }
    if (m_eDataType == fdtDate || m_eDataType == fdtDateTime) {
        const char* trimmed = TrimLeft(raw.c_str());
        // Too short for a date counts as empty: "1.1.2" has five characters and clears the column,
        // while "1.1.24" has six and goes on to be parsed.
        if (std::strlen(trimmed) < 6)
            return Set("");
        uint32_t day = 0;
        int result = rdefmtdate(&day, dateFormat ? dateFormat : "", trimmed);
        // Three outcomes: 1 empties the column, any other nonzero result refuses the text, and 0
        // leaves a usable day number.
        if (result == 1)
            return Set("");
        if (result != 0)
            return false;
        // Only the day number is carried over, for date-time columns too, and it is set in one
        // fixed form whatever the import format was.
        std::string ymd = CMyDateTime(day).GetY4MD();
        return Set(ymd.c_str());
    }
    return Set(raw.c_str());
}

// ---- interface members that do nothing ---------------------------------------------------------------------

void CKelmTable::RowDump(const char*, unsigned) {}
// The buffer is left untouched, so a caller must not expect even a terminator in it.
void CKelmTable::RowExportToString(char*, unsigned) {}
// The separator and quoting that RowExport uses are not changed by this call.
void CKelmTable::RowImportExportSetSep(char, const char*) {}
