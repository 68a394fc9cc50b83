#pragma once
// The world of the customer, supplier and document import tests: the document engine's company
// (engine_fixture.h: taxes, warehouses W1 and W2, articles A1 and SN1, customer C1 with its "B1" and
// "S1" addresses and a contact, supplier F1, the series FT "Ic" and FC "Is") with the tables the
// importers write, the temporary directory that holds the inputs and the failed-rows file, and a run
// of an importer over a layout made in code whose local copy holds a given text.

#include "import_tables.h"

#include "engine_fixture.h"
#include "test_directory.h"

#include "doctypes.h"
#include "prices.h"
#include "projects.h"
#include "systables.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace import_test {

// The customers' table, a column source of the customer and the document imports alike.
inline const char* const kEnt = "ent_c_ent";

// The temporary directory of this process (settings are read once per process).
inline TempFolder& RunTemp()
{
    static TempFolder folder("kelm-import-world");
    return folder;
}

// One layout column, in code: its destination and flags; its input column is its position.
struct Column {
    std::string table, field;
    int newEntity = 0;
    std::string name = "";
    bool ignore = false, attribute = false, title = false, category = false;
};

inline std::vector<ImportColDefsStruct> Layout(const std::vector<Column>& columns)
{
    std::vector<ImportColDefsStruct> definitions;
    for (const Column& column : columns) {
        ImportColDefsStruct definition;
        definition.column = static_cast<long>(definitions.size());
        definition.table = column.table;
        definition.field = column.field;
        definition.name = column.name.empty() ? column.field : column.name;
        definition.newEntity = column.newEntity;
        definition.ignore = column.ignore;
        definition.asAttribute = column.attribute;
        definition.title = column.title;
        definition.category = column.category;
        definitions.push_back(definition);
    }
    return definitions;
}

// An importer whose run flags the tests set as the mapping editor does.
template <class Importer>
class Testable : public Importer {
public:
    using Importer::Importer;
    void SetTestRun(bool on) { this->m_bTestRun = on; }
    void SetUpdateCustomerData(bool on) { this->m_bUpdateCustomerData = on; }
};

class ImportWorld : public engine_test::EngineTest {
protected:
    static void SetUpTestSuite() { setenv("KELM_TEMP_DIR", RunTemp().Path().c_str(), 1); }

    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(CreateImportTables()) << Errors();
        // What a party's defaults, a series by document type, processing and the session read.
        Create(CArticleDetails());
        Create(CSysRelations());
        Create(CItemPrice());
        Create(CDscItem(nullptr, etCustomer));
        Create(CDocumentTypes());
        Create(CSysUserFile());
        Create(CProjectFile());
        Create(CItemPriceList());
        Create(CSysSID());
        Create(CSysKeys());
        Frame.SetAreaCode("C");
        Frame.SetEntType(etCustomer);
        Session.GetSID();
        cgiOutputToString(&m_page);
        ClearErrors();
    }
    void TearDown() override
    {
        cgiOutputToString(nullptr);
        for (const std::string& path : PathsIn(RunTemp().Path()))
            std::remove(path.c_str());
        EngineTest::TearDown();
    }

    // Runs `importer` (a new one per run) over a layout whose local copy holds `content`, with ";"
    // as separator, no header line, dates as "yyyy-mm-dd" and the decimal comma.
    bool Run(CImportTable& importer, const std::string& content, std::vector<ImportColDefsStruct> definitions,
             const char* dateFormat = "yyyy-mm-dd")
    {
        RunTemp().WriteFile("input.csv", content);
        const unsigned long id =
            InsertId("INSERT INTO sys_imp (imp_id, imp_ety, imp_mod, imp_sepchar, imp_nign, imp_fmt_dt, imp_fmt_dec, "
                     "imp_tmpfile) VALUES ('L" + std::to_string(++m_layouts) + "', '" + m_layoutOwner + "', ';', 0, '" + dateFormat +
                     "', ',', '" + (RunTemp() / "input.csv") + "')");
        EXPECT_TRUE(importer.RowLoad(id)) << Errors();
        m_page.clear();
        return importer.ImportData(definitions, 0);
    }

    std::string Dump() { return ReadWholeFile(RunTemp() / ("dump-" + std::to_string(CQuorinSession::InspectSID()) + ".log")); }

    std::string m_page;
    int m_layouts = 0;
    std::string m_layoutOwner = "c', 'C";      // imp_ety and imp_mod of the layouts Run makes
};

}  // namespace import_test
