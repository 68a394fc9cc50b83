// The downloads of the document list: one line per document with every field quoted and followed
// by ";"; a quote, "&" or line end inside a field keeps the record one line and one field; one line
// per document line with 69 fields; the client firm's layouts only with its menu row; an unknown
// layout writes only an empty title line.
#include "docbrowser_world.h"

#include "systables2.h"
#include "test_app.h"

#include "dbtraffic.h"
#include "session.h"

namespace {

using doclist_test::DocListTest;
using doclist_test::Header;

class DocDownloads : public DocListTest {
protected:
    void SetUp() override
    {
        DocListTest::SetUp();
        m_first = Add({"FT", "1", "Ic", 301, "000000", "123", "100", ""});
        Add({"FT", "2", "Ic", 302, "000000", "50", "40.65", "dhd_ref='A \"B\" & C', dhd_yref='two\r\nlines'"});
        Add({"FT", "3", "Ic", 303, "100000", "30", "24.39", ""});
        Criteria({});
        ClearErrors();
    }
    std::string Download(int layout)
    {
        Session.SetN("expcsv", layout);
        return Run(modeSearch, true);
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t at = 0, end;
        while ((end = text.find("\r\n", at)) != std::string::npos) {
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        EXPECT_EQ(at, text.size()) << "the text ends with a line end";
        return lines;
    }
    unsigned long m_first = 0;
};

TEST_F(DocDownloads, WorksheetOneQuotedLinePerDocument)
{
    const std::vector<std::string> lines = Lines(Download(0));
    ASSERT_EQ(lines.size(), 4u);
    const size_t fields = Fields(lines[0]).size();
    EXPECT_EQ(fields, 9u) << lines[0];
    for (const std::string& line : lines) {
        EXPECT_EQ(Fields(line).size(), fields) << line;
        EXPECT_EQ(line.back(), ';') << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    const std::vector<std::string> second = Fields(lines[2]);
    EXPECT_EQ(second[4], "A &#34;B&#34; & C");
    EXPECT_EQ(second[5], "two&#13;&#10;lines");
}

TEST_F(DocDownloads, LinesLayoutWritesSixtyNineFieldsPerDocumentLine)
{
    for (const char* item : {"X1", "X2"})
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_kit_id, dit_descr, dit_qty, dit_pos) "
            "VALUES (" + std::to_string(m_first) + ", 'Ic', 'P', 'P00000', '" + item + "', 'Item', 1, 1)");
    const std::vector<std::string> lines = Lines(Download(1));
    ASSERT_EQ(lines.size(), 3u) << "titles only, then one line per document line";
    for (const std::string& line : lines)
        EXPECT_EQ(Fields(line).size(), 69u) << line;
    EXPECT_EQ(Fields(lines[1])[44], "X1");
    EXPECT_EQ(Fields(lines[2])[44], "X2");
}

// A download streams every header of the list while each row's lines, series and party are read
// beside it: its header cursor runs on a connection of its own, else the headers still to come would
// be read into memory at the first of those reads. A page's few rows share the request's connection.
TEST_F(DocDownloads, TheHeadersOfADownloadStreamOnAConnectionOfTheirOwn)
{
    for (const char* item : {"X1", "X2"})
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_kit_id, dit_descr, dit_qty, dit_pos) "
            "VALUES (" + std::to_string(m_first) + ", 'Ic', 'P', 'P00000', '" + item + "', 'Item', 1, 1)");
    Session.SetN("expcsv", 1);
    const auto connections = [this](bool download, std::string& answer) {
        const unsigned long before = ProcessDatabaseTraffic().connections;
        answer = Run(modeSearch, download);
        return ProcessDatabaseTraffic().connections - before;
    };
    std::string page, csv;
    connections(false, page);   // what the first run of the process connects
    const unsigned long pageConnections = connections(false, page);
    const unsigned long downloadConnections = connections(true, csv);
    EXPECT_NE(page.find("LR_DocBrowser"), std::string::npos) << page;
    ASSERT_EQ(Lines(csv).size(), 3u) << csv;
    EXPECT_EQ(Fields(Lines(csv)[2])[44], "X2");
    EXPECT_EQ(downloadConnections, pageConnections + 1);
}

TEST_F(DocDownloads, ClientLayoutsOnlyWithTheirMenuRowAndUnknownLayoutsEmpty)
{
    Create(CSysMenu());
    // A page has one toolbar: each look is a page of its own.
    auto offered = [] {
        CBasicApp* previous = GetApp();
        CTestApp page;
        SetApp(&page);
        std::string answer;
        cgiOutputToString(&answer);
        {
            CDocBrowser list;
            list.State().SetState(modeSearch);
            list.RenderDocumentsMenu();
        }
        cgiOutputToString(nullptr);
        SetApp(previous);
        return answer.find("expcsv=2") != std::string::npos;
    };
    EXPECT_FALSE(offered());
    Sql("INSERT INTO sys_menu (mnu_title, mnu_link) VALUES ('Vobra', 'Vobra')");
    EXPECT_TRUE(offered());
    EXPECT_EQ(Lines(Download(2)).size(), 4u);
    EXPECT_EQ(Lines(Download(9)), std::vector<std::string>{""});
}

}  // namespace
