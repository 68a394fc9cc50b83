#pragma once
// Transport documents reported to the tax authority by file: the final transport documents of a
// period (kinds T, B, G, N, A, R of customers, then suppliers, then stock: the passes 'c', 's', 'a')
// that have a signature row without the authority's code, a loading date and a line with a
// quantity; the user ticks and confirms them, downloads their transport-documents file
// (CShippingDocsExtractor, auditfile.h) and uploads the authority's response file ("saftFile"),
// whose codes are stored in the signature rows (dsg_idcode) with a user-log entry 201 each.
//
// The page template is www/includes "form_account.html" (variables period, listDocs, descr, info,
// imp_file, FileProcResult). Boxes are named by record number ("doc_ta_<letter><record>"), so a
// document coded or added between display and post never takes another's tick. A download without
// ticked documents answers the page with "_sNo_documents_selected"; one whose documents move nothing
// answers the page with the writer's "_sNo_documents_found_in_this_period".
//
// The response file is read once, forward, by the XML cursor (no entities, no DTD) and deleted after
// reading. A code is stored only on the final document of that kind letter (dhd_dty), series and
// stored number (DocNumberText); a document that already holds another code keeps it and the row
// says so. Every text of the file is written escaped.

#include "autobilling.h"

#include "auditfile.h"
#include "docsignature.h"

#include "formfield.h"
#include "screens.h"

#include <memory>
#include <string>

class CTransportDocsSAFTBrowser : public CAutoBillingBrowser, public CRenderVar {
public:
    CTransportDocsSAFTBrowser();
    ~CTransportDocsSAFTBrowser() override;

    int GetNumberOfDocsProcessed() const { return m_nSelected; }

    // The request's entry: the list alone for a download or a printed page, else the page template.
    // Always true.
    bool Manager() override;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    bool ListItems(const char* source, int line) override;
    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    unsigned ListRow(unsigned code) override;
    bool NoRecordsMessage() override;
    void DrawCommands(modeType mode) override;
    void DocAutoProcess(const char* fieldName, const char* value, bool ticked) override;
    void DocAutoProcessFinish() override;

    // Reads the uploaded response file into a temporary file and checks it.
    bool ProcessSAFTResponse();
    // Writes the technical report of a response file and stores its codes; true when the file held
    // DocumentInfo or Error elements.
    bool CheckSAFTXMLTransportDocs(const char* path);

private:
    void SwitchLetter(char letter);
    void DrawRow(const std::string& box, bool ticked);
    std::string AddressText();
    void CheckDocumentInfo(const std::string& number, const std::string& code);

    CDocSignature m_signatures;
    char m_pass = 'c';
    std::unique_ptr<CShippingDocsExtractor> m_extractor;
    int m_nSelected = 0;
    int m_nListed = 0;
    char m_fileName[256] = {};
    CFormField m_fileField;
    bool m_bDownload = false;
    bool m_bResponse = false;
    bool m_bConfirm = false;
    bool m_bJobBegun = false;
};
