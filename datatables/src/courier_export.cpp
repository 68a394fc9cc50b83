// The couriers' import files: one parcel row as one line. Chronopost and CTT read CSV lines whose
// every value is followed by the separator; DHL reads fixed-width lines of 567 characters. Both end
// their lines with "\r\n", so a CR or LF inside a value would split a parcel in two: they are
// removed from CSV values (as the separator is) and become blanks in the fixed-width texts.

#include "couriers.h"

#include "cgi_output.h"
#include "datetime.h"
#include "decimal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kLineEnd = "\r\n";

// The output of a row export: the given file, else the current output; null when there is none
// or it is already in error.
FILE* ExportTarget(FILE* file)
{
    if (!file)
        file = fpOut;
    return file && !ferror(file) ? file : nullptr;
}

bool WriteLine(FILE* file, const std::string& line)
{
    return std::fwrite(line.data(), 1, line.size(), file) == line.size() && !ferror(file);
}

std::string WithoutLineBreaksOr(const char* value, char separator)
{
    std::string text;
    for (const char* p = value; *p; ++p) {
        if (*p != separator && *p != '\r' && *p != '\n')
            text += *p;
    }
    return text;
}

// ---- fixed-width fields -------------------------------------------------------------------------------------

class FixedWidthWriter {
public:
    void Blanks(size_t width) { m_line.append(width, ' '); }
    void Literal(const char* text) { m_line += text; }
    // Left-aligned, cut to the width and padded with blanks.
    void Text(const char* value, size_t width)
    {
        std::string text(value ? value : "");
        if (text.size() > width)
            text.resize(width);
        for (char& c : text) {
            if (c == '\r' || c == '\n')
                c = ' ';
        }
        m_line += text;
        Blanks(width - text.size());
    }
    // printf-style numbers; one wider than its field is written in full.
    template <typename T>
    void Number(const char* format, T value)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, value);
        m_line += buffer;
    }
    const std::string& Line() const { return m_line; }

private:
    std::string m_line;
};

}  // namespace

// ---- CSV (Chronopost, CTT) ---------------------------------------------------------------------------------------

bool CShippingParcels::RowExport(FILE* file)
{
    FILE* target = ExportTarget(file);
    if (!target)
        return false;
    const char separator = GetExportSeparator();
    std::string line;
    for (CCol& column : GetCols()) {
        if (column.Hidden() || column.Lookup() || std::strcmp(column.GetName(), "shp1_id") == 0)
            continue;
        const std::string value = WithoutLineBreaksOr(column.GetString(), separator);
        if (GetExportQuote())
            line += "\"" + value + "\"";
        else
            line += value;
        line += separator;
    }
    line += kLineEnd;
    return WriteLine(target, line);
}

// ---- fixed width (DHL) ------------------------------------------------------------------------------------------

std::string CShippingDHL::FixedWidthLine()
{
    const long volumes = std::atol(GetStr("shp1_vols"));
    const long weight = std::atol(GetStr("shp1_weight"));
    double cents = std::round(CDecimal(GetStr("shp1_amount")).ToDouble() * 100.0);
    const bool charged = cents != 0.0;
    if (!charged)
        cents = 0.0;   // not "-0"
    const CMyDateTime listDate = GetDateTime("shp1_id");

    FixedWidthWriter out;
    out.Blanks(7);                                    // 1-7
    out.Text(GetStr("shp1_ent_country"), 2);          // 8-9
    out.Blanks(7);                                    // 10-17
    out.Literal("0");
    out.Literal("0");                                 // 18
    out.Blanks(1);                                    // 19
    out.Text(GetStr("shp1_isl_srv"), 1);              // 20
    out.Text(GetStr("shp1_ent_name"), 40);            // 21-60
    out.Text(GetStr("shp1_ent_adr1"), 40);            // 61-100
    out.Text(GetStr("shp1_ent_adr2"), 20);            // 101-120
    out.Text(GetStr("shp1_ent_pc"), 9);               // 121-129
    out.Text(GetStr("shp1_phone"), 9);                // 130-138
    out.Blanks(1);                                    // 139
    out.Text(GetStr("shp1_ref"), 35);                 // 140-174
    out.Literal("00");                                // 175-176
    out.Number("%03ld", volumes);                     // 177-179
    out.Number("%05ld", weight);                      // 180-184
    out.Number("%05ld", weight);                      // 185-189
    out.Number("%011.0lf", cents);                    // 190-200
    if (charged) {
        out.Text(GetStr("shp1_cur"), 3);              // 201-203
        out.Literal("P");                             // 204
    } else {
        out.Blanks(4);
    }
    out.Literal("000000000");                         // 205-213
    out.Blanks(6);                                    // 214-219
    out.Text(GetStr("shp1_person"), 40);              // 220-259
    out.Blanks(41);                                   // 260-300
    out.Number("%02d", listDate.GetDay());            // 301-308
    out.Number("%02d", listDate.GetMonth());
    out.Number("%04d", listDate.GetYear());
    out.Blanks(125);                                  // 309-433
    out.Literal("CPT");                               // 434-436
    out.Text(GetStr("shp1_pcode"), 3);                // 437-439
    out.Blanks(128);                                  // 440-567
    return out.Line();
}

bool CShippingDHL::RowExport(FILE* file)
{
    FILE* target = ExportTarget(file);
    if (!target)
        return false;
    return WriteLine(target, FixedWidthLine() + kLineEnd);
}
