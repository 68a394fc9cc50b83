#pragma once
// User reports read from the menu table: a title, a description, a report file and its
// parameters (one record per parameter: name, type and label separated by blanks).

#include <string>
#include <vector>

// One report parameter. The kind is an input kind: 18 (date) for the type "date", 1 (text) for
// any other type, and 0 for the names "module" and "feature".
class CRepParamStruct {
public:
    CRepParamStruct(const char* name, const char* type, const char* label, unsigned number);

    int m_nKind = 0;
    unsigned m_nNumber = 0;
    std::string m_sName;
    std::string m_sType;
    std::string m_sLabel;        // resource key or text; surrounding double quotes removed
    std::string m_sText;         // empty
};

class CReportMenu {
public:
    // The parameter text is read record by record; each record gives AddParam (name, type, label, 0).
    CReportMenu(const char* title, const char* description, const char* reportFile,
                const char* parameters);
    ~CReportMenu();
    CReportMenu(const CReportMenu& other);
    CReportMenu& operator=(const CReportMenu& other);

    void AddParam(const char* name, const char* type, const char* label, unsigned number);

    std::string m_sTitle;
    std::string m_sDescription;
    std::string m_sReportFile;
    std::vector<CRepParamStruct*> m_Params;   // owned
};
