// The signing of the documents an old version left unsigned.

#include "upgradesigning.h"

#include "dochead.h"
#include "dockinds.h"
#include "docsignature.h"
#include "params.h"

#include "company.h"

#include "datetime.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Signs this year's final customer documents that have no fingerprint yet, as a step of a database
// upgrade. HandleUpgradeWizard checks the version, the company record and that no signatures
// exist, then runs SignSeries for each signed series inside one transaction held by SigningWork.
// Each signature is chained to the header before it, so headers are handled strictly in number
// order. The first failure stops the work, rolls everything back and is reported with a short text
// naming where it happened.
struct CustomerSeries {
    std::string typcod, id;
    unsigned long rfi = 0;
};

// Rolls the work back unless it was committed.
class SigningWork {
public:
    // m_open records whether the transaction really began; if it didn't, the destructor has
    // nothing to roll back.
    explicit SigningWork(CMyDB& db) : m_db(db), m_open(db.BeginWork()) {}
    ~SigningWork()
    {
        if (m_open) m_db.RollbackWork();
    }
    SigningWork(const SigningWork&) = delete;
    SigningWork& operator=(const SigningWork&) = delete;
    bool Open() const { return m_open; }
    bool Commit()
    {
        // Cleared before the commit, so the destructor doesn't roll back afterwards, even when
        // CommitWork fails. Call it only once Open() is true.
        m_open = false;
        return m_db.CommitWork();
    }

private:
    CMyDB& m_db;
    bool m_open;
};

bool ReadCustomerSeries(std::vector<CustomerSeries>& list)
{
    CMyDB db;
    // False means the query failed; a database without customer series gives true and an empty
    // list.
    if (!db.Open("SELECT ser_typcod, ser_id, rfi FROM doc_series WHERE ser_ent='c' ORDER BY rfi")) return false;
    while (db.Fetch()) list.push_back({db.GetColValue(1), db.GetColValue(2), std::strtoul(db.GetColValue(3), nullptr, 10)});
    db.Close();
    return true;
}

// This year's final headers of the series without a fingerprint, in number order.
bool ReadUnsignedHeaders(const std::string& series, int year, std::vector<unsigned long>& headers, std::string& failure)
{
    CMyDB db;
    if (!db.Open("SELECT rfi FROM doc_c_dhd WHERE dhd_ser='%s' AND dhd_dt BETWEEN '%04d-01-01' AND '%04d-12-31' "
                 "AND dhd_s_tmp='0' AND (dhd_fprint IS NULL OR dhd_fprint='') ORDER BY dhd_ser, dhd_sqno",
                 db.EscapeSQLString(series).c_str(), year, year)) {
        failure = "doc_c_dhd";
        return false;
    }
    while (db.Fetch()) headers.push_back(std::strtoul(db.GetColValue(1), nullptr, 10));
    db.Close();
    return true;
}

bool SignSeries(CMyDB& db, const CustomerSeries& series, int year, std::string& failure)
{
    // The headers are collected in full on a separate connection before the first one is signed,
    // so the updates below don't touch a result still being read.
    std::vector<unsigned long> headers;
    if (!ReadUnsignedHeaders(series.id, year, headers, failure)) return false;
    // 0 marks the start of the chain. Headers 501, 502 and 503 are signed with 0, 501 and 502 as
    // predecessors, and ser_last_dhd ends as 503.
    unsigned long previous = 0;
    auto record = std::make_unique<dhd_stru>();
    for (unsigned long header : headers) {
        CDocHead head(nullptr, etCustomer);
        head.SetDatabase(db);
        if (!head.RowLoad(header)) {
            failure = "doc_c_dhd " + std::to_string(header);
            return false;
        }
        head.GetData(*record);
        CDocSignature signature(nullptr, etCustomer);
        signature.SetDatabase(db);
        // The earlier links of the chain exist only inside this transaction.
        signature.SetChainOnTableConnection(true);
        if (!signature.GenerateSignatureAndStoreIt(*record, previous, failure)) return false;
        // Once stored, a fingerprint takes the header out of the selection made by
        // ReadUnsignedHeaders.
        if (!db.Execute("UPDATE doc_c_dhd SET dhd_fprint='%s' WHERE rfi=%lu",
                        db.EscapeSQLString(record->dhd_fprint).c_str(), header)) {
            failure = "dhd_fprint " + std::to_string(header);
            return false;
        }
        previous = header;
    }
    // A series without unsigned headers keeps its ser_last_dhd, as `previous` is still 0.
    if (previous != 0 && !db.Execute("UPDATE doc_series SET ser_last_dhd=%lu WHERE rfi=%lu", previous, series.rfi)) {
        failure = "ser_last_dhd " + series.id;
        return false;
    }
    return true;
}

}  // namespace

bool HandleUpgradeWizard(const std::string& version)
{
    if (version.compare("48.31") >= 0) return true;

    CSysCompany company;
    if (!company.CheckSQLTable() || !company.RowLoad(1UL)) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sThe_database_is_not_valid"));
        return false;
    }
    CDocSignature signatures(nullptr, etCustomer);
    // Signing starts chains from nothing, so it isn't done when signatures already exist. The
    // "upgrade" parameter then decides whether the result is true.
    if (CMyDB probe; probe.ExistAny("%s", signatures.TableName())) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sThis_database_has_signed_documents"));
        return CParams::Restore("upgrade") != 0;
    }
    std::vector<CustomerSeries> series;
    if (!ReadCustomerSeries(series)) {
        TrackError(errProgram, "HandleUpgradeWizard");
        return false;
    }

    CMyDB* db = GetDatabase();
    std::string failure;
    bool done = db != nullptr;
    if (!done) failure = "no database";
    struct tm today = GetQuorinTime(nullptr);
    const int year = today.tm_year + 1900;
    if (done) {
        // Lives only in this block, so on a failure the rollback happens before the error is
        // reported below.
        SigningWork work(*db);
        done = work.Open();
        if (!done) failure = "BEGIN";
        for (const CustomerSeries& one : series) {
            if (!done) break;
            // Series whose type isn't signed are passed over and leave `done` true.
            if (IsDocSigned(one.typcod.c_str())) done = SignSeries(*db, one, year, failure);
        }
        // The moment from which the engine checks the sequences of signed series.
        done = done && CParams::Save("SingedOnUpgradeFrom47", strtimestamp(0));
        if (done) {
            done = work.Commit();
            if (!done) failure = "COMMIT";
        }
    }
    if (!done) TrackError(errProgram, "%s: %s", qvString2(nullptr, "_sHandleUpgradeWizard"), failure.c_str());
    return done;
}
