// Printing of a point-of-sale document against MariaDB and the real print templates: the series'
// settings with the point of sale's sentinels, copies kept between 1 and 16, and what renders
// nothing (no printing request, no or a bad number, a document that is not the point of sale's).
#include "posprint.h"

#include "pos_world.h"

#include "appstatus.h"
#include "pdf_pages.h"
#include "pdfoutput.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "test_cgi.h"
#include "test_text.h"

#include <string>

namespace {

// Each test makes its document with Sale() and renders it with Print(), which puts
// PrintPOSDocument behind a request and a printing flag. The two CAppStatus flags and UserProfile
// outlive a single print, so the tests set or clear them between rounds.
class POSPrint : public pos_test::POSWorld {
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp at once and the test body does not run, so a missing
        // database shows its own error instead of a string of SQL failures.
        ASSERT_TRUE(m_testDb.Ok()) << m_testDb.Error();
        // The profile, session and log tables a print reads and writes.
        ASSERT_EQ(m_testDb.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql"), "");
        POSWorld::SetUp();
        Create(CSysUserProfile());
        Create(CSysCompProfile());
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2");
        // The template writes one line per copy. The tests count "TICKET" to count copies, and
        // look for the blank before the number and the line end after it.
        pos_test::InstallRoot().WriteFile("www/html/0/ticket.html", "TICKET $dhd_sqno\n");
        Sql("UPDATE doc_series SET ser_print='" + pos_test::InstallRoot() / "www/html/0/ticket.html" +
            "', ser_copies=1, ser_p_lines=999, ser_p_logo='9', ser_p_model='0', ser_p_lang='.' WHERE rfi=" +
            Id(m_sales));
    }
    // The printing flags are static state of the process, so a test that left them set would
    // change what the next one starts from.
    void TearDown() override
    {
        CAppStatus::SetPrinting(false);
        CAppStatus::SetPrintingDoc(false);
        POSWorld::TearDown();
    }

    // A final sale of one A1.
    unsigned long Sale()
    {
        auto sale = NewSale();
        // The && chain stops at the first step that fails, since each step works on what the one
        // before it left in the sale. EXPECT is used because an ASSERT can only stand in a
        // function returning void.
        EXPECT_TRUE(sale->BuildLine('P', m_world.article, "", CDecimal(1), CDecimal(10), false, CDecimal(), CDecimal(),
                                    CDecimal()) &&
                    sale->SaveDocumentLine() && sale->UpdateTemporary() && sale->SaveDocument())
            << Errors();
        return sale->GetRFI();
    }
    // What a printing request (or another one) with `query` renders; `answer` gets PrintPOSDocument's.
    std::string Print(const std::string& query, bool printing = true, bool* answer = nullptr)
    {
        Request(query);
        // Set after the request and before the call, because PrintPOSDocument takes both as given;
        // with false it must render nothing.
        CAppStatus::SetPrinting(printing);
        bool printed = false;
        const std::string page = Captured([&] { printed = PrintPOSDocument(); });
        if (answer)
            *answer = printed;
        return page;
    }
};

// Runs ApplyPOSPrintSettings on a hand-filled series, so no row of doc_series plays a part.
TEST_F(POSPrint, TheSeriesSettingsWithThePointOfSalesSentinels)
{
    // The sentinels read as follows: 999 lines become 0, logo 9 becomes 1, model 99 selects
    // template 4 while 99 is returned, and "." as language defers to the user's. Copies are
    // clamped: 0 and -3 give 1, 5 and 16 stay, 20 gives 16.
    const struct {
        const char* name;
        short lines;
        const char* logo;
        const char* model;
        short copies;
        const char* language;
        const char* userLanguage;   // the user's "prtlang"
        unsigned linesSet, logoSet, selected, stored, copiesSet;
        const char* languageSet;
    } cases[] = {
        {"the sentinels", 999, "9", "99", 0, ".", "", 0, 1, 4, 99, 1, "PT"},
        {"plain numbers and the user's language", 30, "2", "3", 20, ".", "EN.UK", 30, 2, 3, 3, 16, "EN.UK"},
        {"the series' language", 10, "0", "0", 5, "ES", "EN.UK", 10, 0, 0, 0, 5, "ES"},
        {"a language that is none", 10, "1", "1", -3, "XX", "", 10, 1, 1, 1, 1, "PT"},
        {"a user's language that is none", 10, "1", "1", 16, ".", "ZZ", 10, 1, 1, 1, 16, "PT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call under test may change the language of the process. Without this reset the
        // "EN.UK" of the second case would still be there when a later case expects "PT".
        SetLangID("PT");
        UserProfile.Set("prtlang", c.userLanguage);
        ser_stru series{};
        series.ser_p_lines = c.lines;
        snprintf(series.ser_p_logo, sizeof series.ser_p_logo, "%s", c.logo);
        snprintf(series.ser_p_model, sizeof series.ser_p_model, "%s", c.model);
        snprintf(series.ser_p_lang, sizeof series.ser_p_lang, "%s", c.language);
        series.ser_copies = c.copies;
        // Held at 1 in every case, so the differences in copiesSet come from ser_copies alone.
        series.ser_p_copies = 1;
        CPrintableDocument doc(etCustomer, nullptr);
        // Two results are checked: the returned model number, and the settings left on the
        // document, which differ when the model is 99.
        EXPECT_EQ(ApplyPOSPrintSettings(doc, series, "EUR"), c.stored);
        EXPECT_EQ(doc.GetDocLinesPerPage(), c.linesSet);
        EXPECT_EQ(doc.GetDocPrintLogoOption(), c.logoSet);
        EXPECT_EQ(doc.GetDocTemplateSelect(), c.selected);
        EXPECT_EQ(doc.GetDocPrintCopies(), c.copiesSet);
        EXPECT_EQ(std::string(GetLangID()), c.languageSet);
    }
}

TEST_F(POSPrint, ASaleIsPrintedOnceForEachCopyUpTo16)
{
    const unsigned long sale = Sale();
    const std::string number = One("SELECT TRIM(dhd_sqno) FROM doc_c_dhd WHERE rfi=" + Id(sale));
    // Zero copies still print one ticket, and 20 are cut to 16.
    const struct {
        int copies;
        size_t printed;
    } cases[] = {{0, 1}, {2, 2}, {20, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copies);
        // The row changes between prints of the same sale, so each print has to read the series
        // again.
        Sql("UPDATE doc_series SET ser_copies=" + std::to_string(c.copies) + " WHERE rfi=" + Id(m_sales));
        bool answer = false;
        const std::string page = Print("doc_prt=" + Id(sale) + "&lDocument=" + Id(m_sales), true, &answer);
        EXPECT_TRUE(answer) << Errors();
        EXPECT_EQ(::Count(page, "TICKET"), c.printed) << page;
        // The blank before and the line end after pin the whole number: a ticket numbered 11 would
        // not pass for 1.
        EXPECT_NE(page.find(" " + number + "\n"), std::string::npos) << page;
        EXPECT_TRUE(CAppStatus::IsPrintingDoc());
        // Cleared so that the next round proves its own print set the flag.
        CAppStatus::SetPrintingDoc(false);
    }
    EXPECT_EQ(UserProfile.GetN("lDocument"), static_cast<long>(m_sales));
}

// The rendered ticket through the PDF converter the response writer uses: its text holds the number.
TEST_F(POSPrint, ThePrintConvertedToAPdfHoldsTheDocumentNumber)
{
    const unsigned long sale = Sale();
    const std::string number = One("SELECT TRIM(dhd_sqno) FROM doc_c_dhd WHERE rfi=" + Id(sale));
    const std::string page = Print("doc_prt=" + Id(sale) + "&lDocument=" + Id(m_sales) + "&pdf=1");
    // The captured output is a bare ticket line, so it is wrapped into an HTML page before the
    // converter reads it from disk.
    pos_test::InstallRoot().WriteFile("temp/ticket.html", "<html><body>" + page + "</body></html>");
    const std::string pdf = pos_test::InstallRoot() / "temp/ticket.pdf";
    ASSERT_TRUE(FilePDF(pdf.c_str(), (pos_test::InstallRoot() / "temp/ticket.html").c_str())) << Errors();
    const std::string text = PdfText(ReadWholeFile(pdf));
    EXPECT_NE(text.find("TICKET"), std::string::npos) << text;
    // Unlike the HTML check, no line end is asked for after the number, as HTML treats a line
    // break as plain white space.
    EXPECT_NE(text.find(" " + number), std::string::npos) << text;
}

TEST_F(POSPrint, WhatIsNotAPointOfSaleDocumentPrintsNothing)
{
    // A valid sale, so the first case fails for the printing flag alone.
    const unsigned long sale = Sale();
    unsigned long invoice = 0;
    {
        CQuorinDocument doc(dmInvoicing, etCustomer);
        ASSERT_TRUE(GetDatabase()->BeginWork());
        ASSERT_TRUE(doc.SetDocEntity(m_world.customer) && doc.New('I', "FT") &&
                    doc.AddLine('P', m_world.article, nullptr, "", CDecimal(1), CDecimal(10), CDecimal(), CDecimal(),
                                false) &&
                    doc.Totalize() && doc.Save())
            << Errors();
        invoice = doc.GetRFI();
    }
    // Starts with "&" to follow doc_prt; the case without a document drops that first character
    // and sends the series alone.
    const std::string series = "&lDocument=" + Id(m_sales);
    const struct {
        const char* name;
        std::string query;
        bool printing;
        bool answer;
    } cases[] = {
        {"not a printing request", "doc_prt=" + Id(sale) + series, false, false},
        {"no document", series.substr(1), true, false},
        {"a negative number", "doc_prt=-1" + series, true, false},
        {"no number", "doc_prt=abc" + series, true, false},
        {"a number that is no document", "doc_prt=999999" + series, true, false},
        {"an invoice", "doc_prt=" + Id(invoice) + series, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of what is expected, so the check fails if Print never fills it
        // in.
        bool answer = true;
        const std::string page = Print(c.query, c.printing, &answer);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(page.find("TICKET"), std::string::npos) << page;
        EXPECT_FALSE(CAppStatus::IsPrintingDoc());
    }
    // A series that cannot be put on the document is a program error.
    ClearErrors();
    // The document is good and only the series is missing, and the errors were just cleared, so
    // "No Series" can only come from this print.
    bool answer = true;
    Print("doc_prt=" + Id(sale) + "&lDocument=999999", true, &answer);
    EXPECT_FALSE(answer);
    EXPECT_NE(Errors().find("No Series"), std::string::npos) << Errors();
}

}  // namespace
