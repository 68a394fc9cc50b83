// The world of the record screen tests (doc_screen_world.h).
#include "doc_screen_world.h"

#include "couriers.h"
#include "paytypes.h"
#include "test_directory.h"

#include <filesystem>

namespace doc_screen_test {

// Copies templates from the source tree into the test's install tree, picked by file name.
// rfind(prefix, 0) == 0 holds only when the name starts with the prefix, so "form_a.html" is taken
// and "old_form_a.html" is not. Subdirectories are not searched.
void WriteScreenTemplates(InstallTree& tree)
{
    const std::filesystem::path includes = std::filesystem::path(KELM_SOURCE_DIR) / "www/includes";
    for (const auto& entry : std::filesystem::directory_iterator(includes)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("form_", 0) == 0 || name.rfind("total_", 0) == 0 || name == "crm_taskenter2.html" ||
            name == "doc_delete1.html")
            tree.WriteFile("www/includes/" + name, ReadWholeFile(entry.path().string()));
    }
}

void DocScreenTest::SetUp()
{
    PrintTest::SetUp();
    m_orderSeries = Series("EC", "Oc", "e", "Encomenda");
    m_creditSeries = Series("NC", "Cs", "v", "Nota de Credito de Fornecedor");
    // The privilege profiles the program's "rights" choose: 1 administrator, 2 the documents module's
    // view, add, edit and delete permissions, 3 its view permission only.
    std::string columns = "rfi INT PRIMARY KEY, p_admin CHAR(1) DEFAULT '0', p_gscope CHAR(1) DEFAULT '0'";
    // Builds one column for each area and operation, 24 letters by 4 operations, 96 in all: 'd'
    // with 'v' gives p_d_v. Since each defaults to '0', the rows below name just the permissions
    // they set.
    for (const char area : std::string("csbavopgmnwhkfeixl4rdjq6"))
        for (const char operation : std::string("veda"))
            columns += std::string(", p_") + area + "_" + operation + " CHAR(1) DEFAULT '0'";
    Sql("CREATE TABLE sys_priv (" + columns + ")");
    Sql("INSERT INTO sys_priv (rfi, p_admin, p_d_v, p_d_a, p_d_e, p_d_d) VALUES (1, '1', '1', '1', '1', '1'), "
        "(2, '0', '1', '1', '1', '1'), (3, '0', '1', '0', '0', '0')");
    Sql("CREATE TABLE sys_priv_items (rfi INT AUTO_INCREMENT PRIMARY KEY, prit_priv INT, prit_type CHAR(1), "
        "prit_item INT, prit_id CHAR(20), prit_deny CHAR(1))");
    // The lists of the header's payment type and courier fields.
    Create(CPaymentTypes());
    Create(CShippingCouriers());
    WriteScreenTemplates(m_tree);
}

// Works in two stages: a first object builds the document and stores it as a temporary copy, then,
// unless that copy is what the caller wants, a second object loads it and saves it as draft or
// final. The result is the record number of whichever was kept. The checks are EXPECTs, so a
// failed step is reported but the function runs on.
unsigned long DocScreenTest::Document(unsigned long series, EntTypeEnum side, const std::vector<const char*>& quantities,
                                      Kept kept, const std::function<void(CKelmDoc&)>& more)
{
    unsigned long copy = 0;
    {
        CKelmDoc doc(side);
        doc.NewDoc();
        EXPECT_TRUE(doc.SetDocStatusAndSeries(0, series, 0, nullptr) &&
                    doc.SetDocEntity(side == etCustomer ? m_world.customer : m_world.supplier))
            << Errors();
        for (const char* quantity : quantities)
            EXPECT_TRUE(doc.AddLine('P', m_world.article, nullptr, "", CDecimal(quantity), CDecimal(10), CDecimal(),
                                    CDecimal(23), false))
                << Errors();
        // Runs after the lines are added and before Totalize, so whatever the callback changes is
        // there when the totals are worked out and the copy is stored.
        if (more)
            more(doc);
        EXPECT_TRUE(doc.Totalize() && doc.StoreDoc(CKelmDoc::editTemporary, false)) << Errors();
        copy = doc.GetRFI();
    }
    if (kept == Kept::copy)
        return copy;
    CKelmDoc doc(side);
    doc.SetModifying(true);
    EXPECT_TRUE(doc.LoadTemporary(copy) && doc.Totalize() &&
                (kept == Kept::draft ? doc.SaveDocumentAsDraft() : doc.SaveDocumentFinal()))
        << Errors();
    const char letter = side == etCustomer ? 'c' : 's';
    // The saved document is taken to be the highest numbered record of its side's table that isn't
    // temporary, so nothing else may add documents there meanwhile.
    return std::stoul(One(std::string("SELECT MAX(rfi) FROM doc_") + letter + "_dhd WHERE dhd_s_tmp<>'1'"));
}

CgiBrowser DocScreenTest::Screen()
{
    return CgiBrowser(m_tree, Database().Name(), std::string(KELM_TEST_PROGRAMS) + "/doc_screen");
}

}  // namespace doc_screen_test

namespace doc_screen_test {

std::set<std::string> DocCommandsTest::Commands(const std::string& page)
{
    // Ids missing from this list are never reported, so a new button must be added here before a
    // test can see it.
    static const char* const kIds[] = {"aBack",    "aNew",      "aModify",   "aDelete", "aVoid",   "aOpen",
                                       "aClose",   "aPayment",  "aInvoice",  "aCash_Sale", "aOrder", "aDelivery",
                                       "aCredit",  "aReturn",   "aPrint",    "aPDF",    "aWarning", "aVerify",
                                       "aCancel",  "aCopy",     "aSave",     "aDraft",  "sBack",   "doc_pw"};
    std::set<std::string> found;
    // The closing quote is part of the search, so a longer id that merely begins with "aCopy"
    // doesn't count.
    for (const char* id : kIds)
        if (page.find(std::string("id=\"") + id + "\"") != std::string::npos)
            found.insert(id);
    return found;
}

void DocCommandsTest::Void(unsigned long id, EntTypeEnum side)
{
    CKelmDoc doc(side);
    EXPECT_TRUE(doc.LoadObject(id) && doc.DeleteObject()) << Errors();
}

}  // namespace doc_screen_test
