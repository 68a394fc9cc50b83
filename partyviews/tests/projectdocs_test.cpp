// The documents a project's reports read, as the document engine stores them: a party's document
// takes the party's open project on its head and on its stock moves, and the income report's filter
// reads the project's final documents only.
#include "entdocs_world.h"

#include "projectreports.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ProjectDocs : public EntDocsWorld {
protected:
    // The numbers of the side's documents that the income filter reads for `project`, joined by ",".
    std::string IncomeRead(unsigned long project, EntTypeEnum side)
    {
        CProjectFile projects;
        EXPECT_TRUE(projects.RowLoad(project)) << Errors();
        CProjectDocFilter docs(projects, 234);
        EXPECT_TRUE(docs.Open(side)) << Errors();
        std::string read;
        dhd_stru doc{};
        while (docs.Next(doc))
            read += (read.empty() ? "" : ",") + std::string(doc.dhd_sqno);
        docs.Close();
        return read;
    }
};

TEST_F(ProjectDocs, TheEngineGivesADocumentThePartysOpenProjectAndTheIncomeReadsTheFinalOnes)
{
    // The signed series chains on from the model invoice, made before any project existed.
    Sql("INSERT INTO doc_c_dhd SELECT * FROM doc_c_dhd_model");
    const std::string customer = Id(m_world.customer);
    const unsigned long closed =
        InsertId("INSERT INTO project_file (prj_id, prj_title, prj_ent, prj_s_stt) VALUES ('P0', 'Done', " + customer +
                 ", '2')");
    const unsigned long open =
        InsertId("INSERT INTO project_file (prj_id, prj_title, prj_ent, prj_s_stt) VALUES ('P1', 'Harbour', " +
                 customer + ", '0')");

    const unsigned long invoice = Invoice(etCustomer);
    EXPECT_EQ(One("SELECT dhd_prj FROM doc_c_dhd WHERE rfi=" + Id(invoice)), Id(open));
    EXPECT_EQ(One("SELECT GROUP_CONCAT(DISTINCT kmv_prj) FROM stk_mov WHERE kmv_dhd=" + Id(invoice)), Id(open));

    // A working copy of the project's next document makes no income.
    {
        CKelmDoc doc(etCustomer);
        doc.NewDoc();
        ASSERT_TRUE(doc.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr) &&
                    doc.SetDocEntity(m_world.customer))
            << Errors();
        ASSERT_TRUE(doc.AddLine('P', m_world.article, nullptr, "", CDecimal(2), CDecimal(50), CDecimal(), CDecimal(23),
                                false) &&
                    doc.Totalize() && doc.StoreDoc(CKelmDoc::editTemporary, false))
            << Errors();
        EXPECT_EQ(One("SELECT dhd_prj FROM doc_c_dhd WHERE rfi=" + Id(doc.GetRFI())), Id(open));
    }
    EXPECT_EQ(IncomeRead(open, etCustomer), One("SELECT dhd_sqno FROM doc_c_dhd WHERE rfi=" + Id(invoice)));
    EXPECT_EQ(IncomeRead(closed, etCustomer), "");
}

// Projects are customers': a supplier whose row number is a customer's with an open project takes
// no project on its documents.
TEST_F(ProjectDocs, ASupplierTakesNoCustomersProject)
{
    Sql("INSERT INTO doc_c_dhd SELECT * FROM doc_c_dhd_model");
    const unsigned long project =
        InsertId("INSERT INTO project_file (prj_id, prj_title, prj_ent, prj_s_stt) VALUES ('P2', 'Harbour', " +
                 Id(m_world.supplier) + ", '0')");
    const unsigned long purchase = Invoice(etSupplier);
    EXPECT_EQ(One("SELECT dhd_prj FROM doc_s_dhd WHERE rfi=" + Id(purchase)), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_mov WHERE kmv_prj=" + Id(project)), "0");
}

}  // namespace
