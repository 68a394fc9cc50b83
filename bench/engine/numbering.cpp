// Numbering a document in the transaction that would store it: the series put on the document, the
// series lock, the search past the numbers already used in the year and the series advanced.
#include "engine_bench.h"

#include "doc_lib.h"

#include "systables.h"

#include <string>

namespace engine_bench {
namespace {

class NumberingBench : public EngineBench {
protected:
    // One round: a new receipt of the RC series numbered and its series advanced, committed.
    bool NumberOne()
    {
        CKelmDoc doc(etCustomer);
        CDocumentSeries locked;
        if (!doc.SetDocStatusAndSeries(0, m_world.receiptSeries, 0, nullptr) || !m_db->BeginWork())
            return false;
        bool numbered = doc.LockSeries(locked) && doc.UpdateSqNo(&locked, true, true);
        return m_db->CommitWork() && numbered;
    }
    // `count` final receipts of the series this year, numbered from 1.
    void Used(int count)
    {
        Create(CSysSID());
        std::string rows;
        for (int number = 1; number <= count; ++number)
            rows += std::string(rows.empty() ? "" : ", ") + "('RC', '" + DocNumberText(std::to_string(number).c_str()) +
                    "', CURDATE(), '0', 'Pc')";
        Sql("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod) VALUES " + rows);
    }
};

// The series in step with its documents: one look for the number.
TEST_F(NumberingBench, InStep)
{
    Used(200);
    Sql("UPDATE doc_series SET ser_sqno='201' WHERE rfi=" + Id(m_world.receiptSeries));
    Measure(
        "numbering", [this] { return NumberOne(); }, 20);
}

// The series 50 numbers behind its documents (they were imported): one look per number used.
TEST_F(NumberingBench, FiftyBehind)
{
    Used(200);
    Sql("UPDATE doc_series SET ser_sqno='151' WHERE rfi=" + Id(m_world.receiptSeries));
    Measure(
        "numbering-50", [this] { return NumberOne(); }, 1, false);
}

}  // namespace
}  // namespace engine_bench
