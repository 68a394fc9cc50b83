// A document object whose numbering, reasons and stored parts the tests of series, party, loading,
// storing and lines can reach, the fixture rows those tests add to the engine's world, and a form
// posted to the running process.
#pragma once

#include "test_doc.h"

#include "engine_fixture.h"

#include "docnumbering.h"
#include "prices.h"
#include "projects.h"
#include "systables.h"

#include "cgi_input.h"
#include "sysconfig.h"

#include <cstdlib>
#include <map>
#include <string>

class WorkDoc : public TestDoc {
public:
    explicit WorkDoc(EntTypeEnum letter = etCustomer) : TestDoc(letter) {}

    COptions& RowReasons() { return m_RowReasons; }
    COptions& HeadReasons() { return m_HeadReasons; }
    std::map<int, unsigned long>& OriginRowMap() { return m_OriginRowMap; }
    CDocTaxes& Taxes() { return m_Taxes; }
    CDocSignature& Signature() { return m_Signature; }
    const CDecimal& ReferredTaxes() const { return m_dReferredTaxes; }
    bool SeriesLoaded() const { return m_bSeriesLoaded; }
    unsigned long SeriesRFI() const { return m_nSeriesRFI; }
    bool TransferMode() const { return m_bTransferMode; }
    void SetImporting(bool on) { m_bImporting = on; }
    // A header column as text.
    std::string Col(const char* name) { return Head().GetStr(name); }
};

namespace engine_test {

// One request in this process whose query holds the posted fields of a submitted form.
class PostedForm {
public:
    explicit PostedForm(const std::string& query)
    {
        setenv("SCRIPT_NAME", "/cgi-bin/test.cgi", 1);
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        ok = init_cgi("engine", 0, nullptr);
        SetFormDataSubmited(true);
    }
    ~PostedForm()
    {
        SetFormDataSubmited(false);
        finish_cgi();
    }
    PostedForm(const PostedForm&) = delete;
    PostedForm& operator=(const PostedForm&) = delete;
    bool ok = false;
};

// The engine's world plus the tables a party's defaults and a series by document type read.
class WorkTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Create(CDocumentTypes());
        Create(CSysUserFile());
        Create(CProjectFile());
        Create(CItemPriceList());
        Create(CSysSID());   // the session, for the session's values
        ClearErrors();
    }
    // A numbered series of the customer side, next number `next`; answers its row.
    unsigned long NewSeries(const std::string& id, const std::string& typcod, const std::string& next,
                            const char* numbered = "1")
    {
        return InsertId("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
                        "ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', 'i', 'v', '" +
                        typcod.substr(0, 1) + "', '" + typcod.substr(1, 1) + "', '" + Escaped(id) + "', '" + typcod +
                        "', 'Serie', '1', '" + numbered + "', '" + Escaped(next) + "')");
    }
    // A customer header row stored directly: series, number (stored in its aligned form), date,
    // dhd_s_tmp and status; answers its row.
    unsigned long StoredHeader(const std::string& series, const std::string& number, const std::string& date,
                               const char* tmp = "0", const char* typcod = "Ic", const char* status = "001002")
    {
        return InsertId(
            "INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod, dhd_s_stt) VALUES ('" +
            Escaped(series) + "', '" + Escaped(DocNumberText(number.c_str())) + "', '" + date + "', '" + tmp + "', '" +
            typcod + "', '" + status + "')");
    }
    std::string Escaped(const std::string& text) { return EscapeSQLWithoutConnection(text.data(), text.size()); }
    // Today moved by a number of days, as "yyyy-mm-dd".
    static std::string Day(int days = 0) { return (CMyDateTime() + days).GetY4MD(); }
    static std::string ThisYear(const char* monthDay)
    {
        return std::to_string(CMyDateTime().GetYear()) + "-" + monthDay;
    }
    static std::string LastYear(const char* monthDay)
    {
        return std::to_string(CMyDateTime().GetYear() - 1) + "-" + monthDay;
    }
};

}  // namespace engine_test
