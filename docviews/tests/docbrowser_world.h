// The world of the document list tests: the print world (the engine's company, customer C1,
// supplier F1, series FT "Ic") with a handful of stored headers of this year and the last written
// straight into the header table, and a list run of the sales module (60, area "B") whose answer
// is captured.
#pragma once

#include "print_world.h"

#include "docbrowser.h"

#include "docnumbering.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "sysconfig.h"
#include "params.h"
#include "resources.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace doclist_test {

struct Header {
    const char* ser;
    const char* sqno;
    const char* typcod;
    int monthDay;            // day of this year as MMDD; negative: of last year
    const char* status;
    const char* total;
    const char* net;
    const char* more;        // further "column=value" pairs, SQL-ready; "" none
};

class DocListTest : public print_test::PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        Frame.SetAppID(60);
        Frame.SetAreaCode("B");
        Frame.SetEntType(etCustomer);
        m_year = CMyDateTime().GetYear();
    }
    void TearDown() override
    {
        SetFormDataSubmited(false);
        CAppStatus::m_bDownloading = false;
        CAppStatus::m_bIsPrinting = false;
        PrintTest::TearDown();
    }

    // A request of its own (the last one is finished first).
    void NewRequest(const std::string& query)
    {
        if (m_bRequest)
            finish_cgi();
        m_bRequest = false;
        Request(query);
        // A posted page form is marked so, as the road of a program marks it.
        SetFormDataSubmited(GetCGILong("bFmDat") == 1618);
    }
    // A day in the company's date form, for the request texts.
    static std::string Shown(int year, int month, int day) { return CMyDateTime(MkYMD(year, month, day)).FormatDate(); }

    std::string Date(int monthDay) const
    {
        const int year = monthDay < 0 ? m_year - 1 : m_year;
        const int md = monthDay < 0 ? -monthDay : monthDay;
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, md / 100, md % 100);
        return text;
    }

    unsigned long Add(const Header& h, char letter = 'c', unsigned long entity = 0)
    {
        std::string columns = "dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_dt_ef, dhd_s_stt, dhd_s_tmp, "
                              "dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_ref, dhd_yref, dt_created";
        std::string values = std::string("'") + h.ser + "', '" + DocNumberText(h.sqno) + "', '" + h.typcod + "', '" + h.typcod[0] +
                             "', '" + Date(h.monthDay) + "', '" + Date(h.monthDay) + "', '" + h.status + "', '0', " +
                             h.total + ", " + h.net + ", 'EUR', " +
                             std::to_string(entity ? entity : letter == 'c' ? m_world.customer : m_world.supplier) +
                             ", 'R" + h.sqno + "', 'Y" + h.sqno + "', NOW()";
        std::string statement = std::string("INSERT INTO doc_") + letter + "_dhd (" + columns + ") VALUES (" + values + ")";
        const unsigned long id = InsertId(statement);
        if (h.more && *h.more)
            Sql(std::string("UPDATE doc_") + letter + "_dhd SET " + h.more + " WHERE rfi=" + std::to_string(id));
        return id;
    }

    // The search criteria as the search form stores them; unset names are emptied.
    void Criteria(const std::vector<std::pair<const char*, std::string>>& values)
    {
        for (const char* name : {"_lNumber", "_lReference", "_lYour_Ref", "_lSerial_No", "_lID", "_lStatus"})
            SetProfileDft(name, "");
        SetProfileDft("_lBetween", CMyDateTime(MkYMD(m_year, 1, 1)).FormatDate());
        SetProfileDft("_lAnd", CMyDateTime(MkYMD(m_year, 12, 31)).FormatDate());
        for (const auto& [name, value] : values)
            SetProfileDft(name, value.c_str());
    }

    // The answer of one list run in `state` (102 search, 101 a statistics figure).
    std::string Run(modeType state, bool download, const std::function<void(CDocBrowser&)>& before = nullptr)
    {
        CAppStatus::m_bDownloading = download;
        CAppStatus::m_bIsPrinting = download;
        std::string answer;
        cgiOutputToString(&answer);
        {
            CDocBrowser list;
            list.SetDocMenu(dmAll);
            list.State().SetState(state);
            if (before)
                before(list);
            list.ListItems(__FILE__, __LINE__);
            m_listed = list.Listed();
            m_title = list.GetListTitle();
        }
        cgiOutputToString(nullptr);
        CAppStatus::m_bDownloading = false;
        CAppStatus::m_bIsPrinting = false;
        return answer;
    }

    // The documents of a worksheet download ("FT 1|NC 1"), in their order.
    static std::string Documents(const std::string& csv)
    {
        std::string documents;
        std::istringstream lines(csv);
        std::string line;
        bool title = true;
        while (std::getline(lines, line)) {
            if (title) {
                title = false;
                continue;
            }
            const std::vector<std::string> fields = Fields(line);
            if (fields.size() < 2)
                continue;
            documents += (documents.empty() ? "" : "|") + fields[0] + " " + fields[1];
        }
        return documents;
    }
    // The quoted fields of one line.
    static std::vector<std::string> Fields(const std::string& line)
    {
        std::vector<std::string> fields;
        size_t at = 0;
        while ((at = line.find('"', at)) != std::string::npos) {
            const size_t end = line.find('"', at + 1);
            if (end == std::string::npos)
                break;
            fields.push_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
        }
        return fields;
    }

    int m_year = 0;
    bool m_listed = false;
    std::string m_title;
};

}  // namespace doclist_test
