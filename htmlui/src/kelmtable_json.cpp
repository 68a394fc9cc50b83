// A table's row or one column as JSON text, and the conversion of stored texts to UTF-8.

#include "kelmtable.h"

#include "kelmtable_json.h"
#include "kstring.h"
#include "sysconfig.h"


#include <cstdio>
#include <cstring>
#include <vector>

std::string JsonStringText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<': out += "\\u003c"; break;   // no "</script>" can end a page script holding the text
        default:
            if (c < 0x20) {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

void CKelmTable::rowToJson(std::string& text)
{
    if (!text.empty())
        text += ",";
    text += " {";
    bool first = true;
    for (CCol& col : m_Cols) {
        // Passwords and secrets (hashes, sealed forms) never leave in a row.
        if (col.GetInputType() == ftPassword)
            continue;
        if (!first)
            text += ",";
        first = false;
        text += "\"" + JsonStringText(col.GetName()) + "\":\"" + JsonStringText(col.GetString()) + "\"";
    }
    text += "}";
}

void CKelmTable::colToJson(std::string& text, const char* name)
{
    CCol* col = GetCol(name);
    if (!col)
        return;
    if (!text.empty())
        text += ",";
    // A JavaScript object member: the name stands bare.
    text += std::string(col->GetName()) + ":\"" + JsonStringText(col->GetString()) + "\"";
}

const char* CKelmTable::rawConvertToUTF8(const char* text)
{
    static std::string converted;
    if (!text)
        text = "";
    if (IsQuorinUTF8())
        return text;
    converted = Latin1ToUtf8(text);
    return converted.c_str();
}
