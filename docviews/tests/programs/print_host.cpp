// A CGI program that prints a stored customer document, run as a real process by the tests: what the
// record screen does when a request asks to print. The request names the document in "doc"; "print"
// prints it (with "pdf" the answer becomes a PDF), anything else writes its status block on a page
// that loads the print controls' script. The
// template's path (the request variable "printFile") is written to standard error as
// "printFile=<path>".

#include "printabledoc.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"

#include "document_host.h"

#include <cstdio>

namespace {

class CPrintHost : public CDocumentTestHost {
public:
    CPrintHost() : CDocumentTestHost("print_host") {}

    bool Run() override
    {
        // The print controls of the record screen call DocPrint and DocPDF.
        CAppStatus::AddClientScript("print.js");
        CPrintableDocument doc(etCustomer, nullptr);
        if (!doc.LoadObject(static_cast<unsigned long>(GetCGILong("doc"))))
            return false;
        if (GetCGILong("print") == 0)
            return doc.printStatusInfo();
        CAppStatus::SetPrinting(true);
        if (GetCGILong("pdf") != 0)
            EnablePDFOutput(true);
        const bool printed = doc.printDocument();
        std::fprintf(stderr, "printFile=%s\n", VarGet("printFile"));
        return printed;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartDocumentProgram("print_host", argc, argv))
        return cgi_exit;
    CPrintHost app;
    return ServeTestPage(app);
}
