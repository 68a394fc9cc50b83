// doc_sums: prints what the document engine's sums (SelectDoccAcum) give for one figure of the
// document statistics, run like app_world with the settings in the environment, so that the tests can
// set a page's figures beside them.
// usage: doc_sums LETTER FIGURE DUE PERIOD...
//   LETTER c or s; FIGURE the figure's number (DocStatsFigure); DUE 1 to sum by due date;
//   PERIOD "FROM:TO", each a day relative to today by the company clock, or "zero" for the first day.
// Prints one line a period: the total, the amount paid and the number of documents.

#include "docstats.h"
#include "salesseries.h"

#include "datetime.h"
#include "mydb.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

uint32_t Day(const std::string& text)
{
    return text == "zero" ? CMyDateTime::Zero()
                          : static_cast<uint32_t>(static_cast<long>(CMyDateTime::Today()) + std::atol(text.c_str()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: doc_sums LETTER FIGURE DUE PERIOD...\n");
        return 2;
    }
    const SDAParams* figure = DocStatsFigure(std::atoi(argv[2]));
    if (!figure) {
        std::fprintf(stderr, "doc_sums: no figure %s\n", argv[2]);
        return 2;
    }
    std::vector<SDAValues> periods;
    for (int i = 4; i < argc; ++i) {
        const std::string period = argv[i];
        const size_t colon = period.find(':');
        SDAValues values;
        values.dateFrom = Day(period.substr(0, colon));
        values.dateTo = Day(colon == std::string::npos ? "" : period.substr(colon + 1));
        periods.push_back(values);
    }
    CMyDB company;
    if (!company.OpenDatabase()) {
        std::fprintf(stderr, "doc_sums: the company database %s cannot be opened\n", GetDatabaseName());
        return 1;
    }
    SetDatabase(&company);
    const bool summed = SelectDoccAcum(argv[1][0] == 's' ? etSupplier : etCustomer, figure->filter, figure->validstt,
                                       periods.data(), static_cast<unsigned>(periods.size()), std::atoi(argv[3]) != 0);
    SetDatabase(nullptr);
    if (!summed) {
        std::fprintf(stderr, "doc_sums: the sums failed\n");
        return 1;
    }
    for (const SDAValues& period : periods) {
        std::printf("%s ", period.val.ToString(2));
        std::printf("%s %lu\n", period.ok.ToString(2), period.cnt);
    }
    return 0;
}
