// Writing JSON objects to the answer.

#include "jsonhelper.h"

#include "cgi_output.h"

#include <string>

CJsonHelper::CJsonHelper() : m_bObjectOpen(false), m_bLastItem(true), m_bArrayOpen(false) {}

void CJsonHelper::beginJson(bool last)
{
    m_bLastItem = last;
    if (!m_bObjectOpen) {
        cgiouts("{");
        m_bObjectOpen = true;
    }
}

void CJsonHelper::endJson()
{
    cgiouts("}");
    m_bObjectOpen = false;
}

void CJsonHelper::beginData(const char* name, bool array)
{
    m_bLastItem = true;
    if (!m_bObjectOpen) {
        cgiouts("{");
        m_bObjectOpen = true;
    }
    cgiout("\"%s\":", name ? name : "");
    if (array) {
        cgiouts("[");
        m_bArrayOpen = true;
    }
}

void CJsonHelper::endData()
{
    if (m_bArrayOpen) {
        cgiouts("]");
        m_bArrayOpen = false;
    }
}

void CJsonHelper::escape4Json(const char* text)
{
    if (!text)
        return;
    // The page shows the values as HTML: a quote travels as its entity and a line feed as a
    // blank. The backslash and the other control characters are escaped so that the text stays
    // valid JSON whatever the value holds.
    std::string escaped;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            escaped += "&quot;";
        } else if (c == '\n') {
            escaped += ' ';
        } else if (c == '\\') {
            escaped += "\\\\";
        } else if (c < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            escaped += "\\u00";
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xF];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    cgiouts(escaped.c_str());
}

void CJsonHelper::dataOut(const char* name, const char* value, bool last)
{
    cgiout("\"%s\":\"", name ? name : "");
    escape4Json(value);
    cgiouts(last ? "\"" : "\",");
}
