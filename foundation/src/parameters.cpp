// The company parameters kept in memory for the request.
#include "utilities.h"

std::map<std::string, std::string> CParameters::m_Params;
bool CParameters::m_bLoaded = false;

void CParameters::SetParameter(const char* name, const char* value) {
    m_Params[name ? name : ""] = value ? value : "";
}

const char* CParameters::ParameterValue(const char* name) {
    // Until SetLoaded has run, every name gives an empty text, even one already set. The pointer
    // holds until that parameter is set again.
    if (!m_bLoaded || !name) return "";
    auto found = m_Params.find(name);
    return found == m_Params.end() ? "" : found->second.c_str();
}

void CParameters::SetLoaded() { m_bLoaded = true; }
