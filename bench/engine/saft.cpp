// The audit file of a long period: invoices of three lines, of 5,000 customers, with a delivery memo
// (a movement of goods) beside every tenth invoice, extracted in version 1.03_01, once with 10,000
// invoices and once with 100,000 (the year). The file is written as it is produced, so the peak memory of
// the process during an extraction (printed beside the time) stays where it was with ten times fewer
// documents.
#include "engine_bench.h"

#include "docfill.h"

#include "auditfile.h"

#include "paytypes.h"
#include "test_directory.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace engine_bench {
namespace {

// The peak resident memory of the process since the last reset, in kB ("VmHWM" of its status).
long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Starts the peak again from the memory the process holds now.
void ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

class SaftBench : public EngineBench {
protected:
    // Invoices of FT numbered on from `m_invoices` until there are `count`, and delivery memos of GT
    // until there are a tenth as many, each of three lines of A1 at 10 (23 %).
    void FillTo(int count)
    {
        std::vector<std::string> statements = bench_docs::NumbersTableSql(count);
        for (const bench_docs::DocFill& fill : {Fill("Ic", "FT", m_invoices, count),
                                                Fill("Tc", "GT", m_invoices / 10, count / 10)}) {
            for (const std::string& statement : bench_docs::DocFillSql(fill))
                statements.push_back(statement);
        }
        for (const std::string& statement : statements)
            Sql(statement);
        m_invoices = count;
        SpreadOverCustomers();
        // The statistics of the tables as the server renews them by itself a while after such a load
        // (right after it, the plans it would choose read every line for each document).
        RowList("ANALYZE TABLE doc_c_dhd, doc_c_dit");
    }

    bench_docs::DocFill Fill(const char* typcod, const char* series, int made, int count)
    {
        bench_docs::DocFill fill;
        fill.typcod = typcod;
        fill.series = series;
        fill.first = made + 1;
        fill.last = count;
        fill.party = m_world.customer;
        fill.article = m_world.article;
        fill.date = "'2026-03-10'";
        return fill;
    }

    // The documents spread over kCustomers customers (codes of digits, right-aligned, as the
    // creation road stores them), each billed to its business address: a year names each customer
    // in the master files and each invoice ships to an address.
    void SpreadOverCustomers()
    {
        if (m_firstCustomer == 0) {
            Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur) SELECT LPAD(n, 15, ' '), "
                "CONCAT('Cliente ', n), 500000000 + n, 'EUR' FROM bench_numbers WHERE n <= " +
                std::to_string(kCustomers) + " ORDER BY n");
            m_firstCustomer = std::stoul(One("SELECT MIN(rfi) FROM ent_c_ent WHERE ent_name LIKE 'Cliente %'"));
            Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4) SELECT rfi, 'B1', "
                "CONCAT('Rua ', rfi), '', '1000-001 Lisboa', 'PT' FROM ent_c_ent WHERE rfi >= " +
                std::to_string(m_firstCustomer));
        }
        Sql("UPDATE doc_c_dhd SET dhd_ent = " + std::to_string(m_firstCustomer) + " + rfi MOD " +
            std::to_string(kCustomers));
        Sql("UPDATE doc_c_dhd AS h JOIN ent_c_adr AS a ON a.adr_ent = h.dhd_ent AND a.adr_type = 'B1' "
            "SET h.dhd_bil_a = a.rfi");
        RowList("ANALYZE TABLE ent_c_ent, ent_c_adr");
    }

    // One extraction of the year, measured, with the peak memory it reached.
    void Extract(const char* name)
    {
        TempFolder folder("kelm-saft-bench");
        const std::string path = folder.Path() + "/saft.xml";
        ResetPeak();
        const long before = PeakKilobytes();
        Measure(name, [&] {
            CAuditFileWriter2014 writer;
            writer.Extract(path.c_str(), CMyDateTime("2026-01-01"), CMyDateTime("2026-12-31"));
            std::FILE* file = std::fopen(path.c_str(), "r");
            const bool written = file != nullptr;
            if (file)
                std::fclose(file);
            return written;
        }, 1, false);
        Note("peak RSS " + std::to_string(PeakKilobytes()) + " kB (" + std::to_string(before) + " kB before)");
    }

    static constexpr int kCustomers = 5000;
    int m_invoices = 0;
    unsigned long m_firstCustomer = 0;
};

TEST_F(SaftBench, Saft)
{
    Create(CPaymentTypes());
    Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
    Sql("UPDATE sys_company SET cmp_adr_1='Rua da Empresa 1', cmp_adr_3='1000-001 Lisboa'");
    FillTo(10000);
    Extract("saft-10000");
    FillTo(100000);
    Extract("saft-100000");
}

}  // namespace
}  // namespace engine_bench
