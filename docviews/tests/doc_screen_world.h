// The world of the record screen tests: the print tests' company (customer C1, supplier F1, article
// A1, the signed invoice series FT "Ic") with an order series EC "Oc" and a supplier credit memo
// series NC "Cs", documents made with the engine's own operations (stored final, as a draft, or
// left as a working copy), and the test program programs/doc_screen.cpp, whose installation tree
// holds the header and totals templates and the screen's scripts of www/includes.
#pragma once

#include "print_world.h"

#include "cgi_browser.h"
#include "test_cgi.h"

#include <functional>
#include <string>
#include <vector>

namespace doc_screen_test {

// The record screen's header and totals templates of www/includes, the new task's form of its edit
// page and its void page "doc_delete1.html", written into a test tree.
void WriteScreenTemplates(InstallTree& tree);

class DocScreenTest : public print_test::PrintTest {
protected:
    void SetUp() override;

    // How a document is left: a stored final document, a draft, or a working copy only.
    enum class Kept { final, draft, copy };

    // A document of `series` (side etCustomer or etSupplier) for the world's party of that side with one
    // line of A1 at 10 per quantity; `more` may change the working copy before it is stored. Answers
    // its record number.
    unsigned long Document(unsigned long series, EntTypeEnum side, const std::vector<const char*>& quantities,
                           Kept kept = Kept::final, const std::function<void(CKelmDoc&)>& more = nullptr);
    unsigned long Order(Kept kept = Kept::final) { return Document(m_orderSeries, etCustomer, {"2"}, kept); }

    // A browser of the test program; `rights` "admin", "edit" or "" (see the program).
    CgiBrowser Screen();
    // The program's own line: "shown=1 stt=110 rfi=7 tmpdoc=0".
    static std::string Host(const BrowserAnswer& answer) { return Between(answer.body, "<p id=\"host\">", "</p>"); }
    bool Exists(unsigned long id) { return One("SELECT COUNT(*) FROM doc_c_dhd WHERE rfi=" + Id(id)) == "1"; }

    InstallTree m_tree;
    unsigned long m_orderSeries = 0;
    unsigned long m_creditSeries = 0;
};

}  // namespace doc_screen_test

#include <set>

namespace doc_screen_test {

// The toolbar and voiding tests: documents are voided with the engine's own cancel.
class DocCommandsTest : public DocScreenTest {
protected:

    // Which of the record screen's commands the page carries, by their ids ("aVoid", "aPayment", ...).
    static std::set<std::string> Commands(const std::string& page);
    // Cancels stored document `id` of that side as the screen's void does, without a reason.
    void Void(unsigned long id, EntTypeEnum side);
    // The first status character of the document.
    std::string State(unsigned long id, char side = 'c')
    {
        return One(std::string("SELECT LEFT(dhd_s_stt,1) FROM doc_") + side + "_dhd WHERE rfi=" + Id(id));
    }
};

}  // namespace doc_screen_test
