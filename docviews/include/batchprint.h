#pragma once
// Batch printing: the documents the search form selects in the chosen series, each with a box
// (preset on those never printed and not voided), printed or turned into one PDF in one go.
//
// Three requests: the list (`bprinting` absent, list state 102); the post with Print or PDF
// (`bprinting` 2): the ticked record numbers are written, one "%ld" a line, to a fresh file of the
// temporary directory named in the session value "bprinting_file", and the answer's script opens
// the print address "bprinting=3&print=1&pdf=0|1" with qvPrint; the printing request
// (ProcessAllDocs) renders every listed document through its print template, a division of class
// "PageBreak" between two documents, and deletes the file.
//
// The list file is read only from the session and only when it lies inside the temporary directory;
// a document that may not be printed (CKelmDoc::CanPrint: drafts, and controlled transport documents
// without the tax authority's code) is skipped, as the record screen refuses to print it.

#include "docbrowser.h"
#include "printabledoc.h"

#include "utilities.h"

#include <memory>
#include <string>

class CPrintingBrowser : public CDocBrowser {
public:
    CPrintingBrowser();
    ~CPrintingBrowser() override;

    // A cell of class "LstDat" whose content is always a "subtil" link carrying the row's toggle.
    void DataCell(unsigned span, bool right, const char* column, const char* text);

    bool ListItems(const char* source, int line) override;
    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void DrawCommands(modeType mode) override;
    unsigned ListRow(unsigned code) override;
    bool NoRecordsMessage() override;

    // Prints the document whose record number is in m_docRec; false when it was not printed.
    virtual bool DocPrint();
    // The printing request: every document of the list file, then the file deleted. True.
    virtual bool ProcessAllDocs();

private:
    void ChooseSeries();

    unsigned long m_lastEnt = 0;
    std::unique_ptr<CPrintableDocument> m_doc;
    bool m_bProcess = false;
    std::string m_listFile;
    FileHandle m_file;
};

// Whether `path` names a file inside the installation's temporary directory.
bool InsideTempDirectory(const std::string& path);
