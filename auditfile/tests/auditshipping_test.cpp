// The transport-documents job in MariaDB: its states and the rows it keeps in sys_rels, and, as the
// answer of the real CGI program programs/transport_job.cpp, the download of the registered documents
// that move goods (a 1.02_01 file that validates, with the parties of the period and the products
// those documents move), or, when nothing moves or the file cannot be written, the page with its
// message; no job rows and no temporary file stay behind, and no other session's rows are touched.
#include "audit_sections.h"

#include "cgi_browser.h"

#include "systables.h"

#include "appstatus.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

class TransportJob : public AuditSectionsTest {
protected:
    void SetUp() override
    {
        AuditSectionsTest::SetUp();
        Create(CSysRelations());
        Create(CSysKeys());   // the action numbers of the program's pages
        ClearErrors();
    }

    // The period: a customer's delivery memo and a supplier's return memo that move A1 (both) and A2;
    // a delivery memo of a one-off customer whose lines move nothing, one of C2 that nobody
    // registers, a sales invoice and a delivery memo of C3 of the year before, all of them of A3.
    void MakeJob()
    {
        const unsigned long a2 = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_tax) "
                                          "VALUES ('R', 'A2', 'Porca', 'UN', 10, 23)");
        const unsigned long a3 = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_tax) "
                                          "VALUES ('R', 'A3', 'Anilha', 'UN', 10, 23)");
        const unsigned long c2 = Party('c', "C2", "Cliente Dois", "222222222");
        const unsigned long c3 = Party('c', "C3", "Cliente Tres", "333333333");
        m_delivery = Make("Tc", "GT", {Article("2", "10"), Article("1", "10", a2)});
        m_return = Make("Rs", "DV", {Article("1", "6")});
        m_nothing = Make("Tc", "GT", {Article("0", "10", a3)}, [](dhd_stru& header) {
            header.dhd_ent = 0;
            header.dhd_bil_a = 0;
            Put(header.dhd_ent_data, OneOff("Maria Silva", "123456789").c_str());
        });
        m_unregistered = Make("Tc", "GT", {Article("1", "10", a3)}, [&](dhd_stru& header) {
            header.dhd_ent = static_cast<long>(c2);
            header.dhd_bil_a = 0;
        });
        m_invoice = Make("Ic", "FT", {Article("1", "10", a3)});
        m_lastYear = Make("Tc", "GT", {Article("1", "10", a3)}, [&](dhd_stru& header) {
            header.dhd_dt = CMyDateTime("2025-06-01");
            header.dhd_ent = static_cast<long>(c3);
            header.dhd_bil_a = 0;
        });
        ClearErrors();
    }

    // The session's job rows, and every other row of sys_rels.
    std::string JobRows(unsigned long sid)
    {
        return Rows("SELECT rel_tab, rel_obj FROM sys_rels WHERE rel_sid=" + Id(sid) + " AND rel_value=rel_sid");
    }
    std::string OtherRows(unsigned long sid)
    {
        return Rows("SELECT rel_usr, rel_tab, rel_obj, IFNULL(rel_sid, '-') FROM sys_rels WHERE NOT (rel_sid=" +
                    Id(sid) + " AND rel_value=rel_sid) OR rel_sid IS NULL ORDER BY rel_rfi");
    }
    // Another session's job row and the user's recently used document.
    void OtherSessionsRows(unsigned long sid)
    {
        Sql("INSERT INTO sys_rels (rel_usr, rel_tab, rel_obj, rel_sid, rel_value) VALUES (8, 'doc_c_dhd#SAF_TD', " +
            Id(m_unregistered) + ", " + Id(sid + 1000) + ", '" + Id(sid + 1000) + "')");
        Sql("INSERT INTO sys_rels (rel_usr, rel_tab, rel_obj, rel_dt) VALUES (7, 'doc_c_dhd', " + Id(m_delivery) +
            ", NOW())");
    }

    unsigned long m_delivery = 0, m_return = 0, m_nothing = 0, m_unregistered = 0, m_invoice = 0, m_lastYear = 0;
};

// ---- The job in the program's process -----------------------------------------------------------------------

// The states of a job and the five columns of a registration; a job keeps no rows once it ends, and
// never touches another session's or the recently used ones.
TEST_F(TransportJob, TheJobWalksItsStatesAndKeepsItsRowsForTheSession)
{
    MakeJob();
    SetDirPath(m_folder.Path().c_str());
    m_folder.MakeFolders("temp");
    CQuorinUser::m_nUserRFI = 7;
    const unsigned long sid = Session.GetSID();
    ASSERT_NE(sid, 0u);
    OtherSessionsRows(sid);
    const std::string others = OtherRows(sid);
    Sql("INSERT INTO sys_rels (rel_usr, rel_tab, rel_obj, rel_sid, rel_value) VALUES (7, 'doc_c_dhd#SAF_TD', " +
        Id(m_unregistered) + ", " + Id(sid) + ", '" + Id(sid) + "')");   // left by an earlier request

    {
        CShippingDocsExtractor job(From(), To());
        EXPECT_EQ(job.JobState(), 1);
        EXPECT_TRUE(CAppStatus::IsDownloading());
        EXPECT_STREQ(CAppStatus::GetDownloadFileName(),
                     "SAF-T-PT-TRDOCS-500000000-2026-01-01-2026-12-31-KelmGest\xE3o(51).xml");
        job.BeginSAFTJob();
        EXPECT_EQ(job.JobState(), 2);
        EXPECT_EQ(JobRows(sid), "");
        EXPECT_TRUE(job.RegisterDocPointer(etCustomer, m_delivery));
        EXPECT_TRUE(job.RegisterDocPointer(etSupplier, m_return));
        EXPECT_EQ(Rows("SELECT rel_usr, rel_tab, rel_obj, rel_sid, rel_value FROM sys_rels WHERE rel_sid=" + Id(sid) +
                       " ORDER BY rel_rfi"),
                  "7|doc_c_dhd#SAF_TD|" + Id(m_delivery) + "|" + Id(sid) + "|" + Id(sid) + ";7|doc_s_dhd#SAF_TD|" +
                      Id(m_return) + "|" + Id(sid) + "|" + Id(sid));
        // Extract is not how a job writes.
        const std::string elsewhere = m_folder / "elsewhere.xml";
        job.Extract(elsewhere.c_str(), From(), To());
        EXPECT_EQ(ReadWholeFile(elsewhere), "");
        job.EndSAFTJob();
        EXPECT_EQ(job.JobState(), 3);
        EXPECT_TRUE(CAppStatus::IsDownloading());
        AuditReport report;
        job.GetReport(report);
        EXPECT_EQ(report.size(), 0u);   // an extraction records no entries
    }
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(JobRows(sid), "");
    EXPECT_EQ(OtherRows(sid), others);
    EXPECT_EQ(NamesIn(m_folder / "temp"), std::vector<std::string>{});
    CAppStatus::SetDownloading(nullptr);
}

// ---- The answer of the program ---------------------------------------------------------------------------------

class TransportDownload : public TransportJob {
protected:
    void SetUp() override
    {
        TransportJob::SetUp();
        for (const auto& setting : kSettings)
            m_browser.SetEnvironment(setting[0], setting[1]);
    }

    // A request of the job of 2026 for user 7, every answer checked for crashes and sanitizer reports.
    BrowserAnswer Job(const std::string& fields)
    {
        BrowserAnswer answer = m_browser.Get("from=2026-01-01&to=2026-12-31&user=7" + fields);
        EXPECT_EQ(m_browser.Faults(), "");
        return answer;
    }
    // The first page of the session; answers its number.
    unsigned long Begin()
    {
        const BrowserAnswer page = m_browser.Get("");
        EXPECT_NE(page.body.find("<p id=\"ready\">ready</p>"), std::string::npos) << page.all;
        return std::stoul("0" + page.Hidden("sid"));
    }
    std::vector<std::string> TempFiles() { return NamesIn(m_tree.Root() + "/temp"); }

    InstallTree m_tree;
    CgiBrowser m_browser{m_tree, m_testDb.Name(), std::string(KELM_TEST_PROGRAMS) + "/transport_job"};
};

TEST_F(TransportDownload, TheRegisteredDocumentsThatMoveGoodsAreTheDownload)
{
    MakeJob();
    const unsigned long sid = Begin();
    ASSERT_NE(sid, 0u);
    OtherSessionsRows(sid);
    const std::string others = OtherRows(sid);
    // A request that registered the unregistered memo and stopped before the end.
    Job("&end=0&docs=c" + Id(m_unregistered));
    EXPECT_EQ(JobRows(sid), "doc_c_dhd#SAF_TD|" + Id(m_unregistered));

    const BrowserAnswer answer = Job("&docs=c" + Id(m_delivery) + ",s" + Id(m_return) + ",c" + Id(m_nothing) + ",c" +
                                     Id(m_invoice) + ",c" + Id(m_lastYear) + ",c" + Id(m_delivery));
    EXPECT_EQ(answer.Header("Content-Disposition"),
              "attachment; filename=\"SAF-T-PT-TRDOCS-500000000-2026-01-01-2026-12-31-KelmGest_o(51).xml\";");
    const std::string& xml = answer.body;
    EXPECT_EQ(SchemaErrors(SchemaPath("1.02_01"), xml), "") << xml;

    // The two memos that move goods, once each; the products they move, once each, and the three
    // fixed ones; every party with a final document of the period, registered or not.
    XmlFile file(xml);
    EXPECT_EQ(Documents(file.Root(), "MovementOfGoods", "StockMovement", "DocumentNumber").numbers,
              (std::vector<std::string>{"Tc GT/1", "Rs DV/1"}));
    EXPECT_EQ(At(file.Root(), "SourceDocuments/MovementOfGoods/NumberOfMovementLines") + " " +
                  At(file.Root(), "SourceDocuments/MovementOfGoods/TotalQuantityIssued"),
              "3 4.00");
    const std::string masters = xml.substr(0, xml.find("<SourceDocuments"));
    EXPECT_EQ(Texts(masters, "ProductCode"), (std::vector<std::string>{"A1", "A2", "Shipping", "Others", "Eco Tax"}));
    EXPECT_EQ(Texts(masters, "CustomerID"), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(Texts(masters, "SupplierID"), std::vector<std::string>{"F1"});
    EXPECT_EQ(Texts(xml, "SalesInvoices"), std::vector<std::string>{});

    // No job row stays, and no file; the other rows are as they were.
    EXPECT_EQ(JobRows(sid), "");
    EXPECT_EQ(OtherRows(sid), others);
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// Nothing to send and a file that cannot be written: the page with its message, no download.
TEST_F(TransportDownload, WithoutAFileThePageSaysWhy)
{
    MakeJob();
    const unsigned long sid = Begin();
    ASSERT_NE(sid, 0u);
    struct Case {
        const char* name;
        std::string fields;
        std::string message;
    };
    const Case cases[] = {
        {"nothing registered", "", qvString2(nullptr, "_sNo_documents_found_in_this_period")},
        {"nothing that moves", "&docs=c" + Id(m_nothing) + ",c" + Id(m_invoice),
         qvString2(nullptr, "_sNo_documents_found_in_this_period")},
        {"a disk that fills up", "&limit=512&docs=c" + Id(m_delivery), qvString2(nullptr, "_eDisk_error")},
    };
    for (const Case& c : cases) {
        const BrowserAnswer answer = Job(c.fields);
        EXPECT_EQ(answer.Header("Content-Disposition"), "") << c.name;
        EXPECT_NE(answer.Header("Content-Type").find("text/html"), std::string::npos) << c.name;
        EXPECT_EQ(answer.body.find("<?xml"), std::string::npos) << c.name;
        EXPECT_NE(answer.body.find(c.message), std::string::npos) << c.name << "\n" << answer.body;
        EXPECT_EQ(JobRows(sid), "") << c.name;
        EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << c.name;
    }
}

}  // namespace
}  // namespace engine_test
