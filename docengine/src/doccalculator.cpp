// The amounts of a document.
#include "doccalculator.h"

CDecimal GetDocTaxValues(std::vector<dvl_stru>& values, EntTypeEnum letter, unsigned long documentRfi)
{
    values.clear();
    CDecimal total;
    CDocValue lines(nullptr, letter);
    if (documentRfi == 0 || !lines.RSDeclare("GetDocTaxValues", __LINE__))
        return total;
    lines.SetFilterN("dvl_dhd", static_cast<long>(documentRfi));
    lines.SetFilter("dvl_type", "TI");
    lines.SetOrderBy("rfi");
    if (!lines.RSOpen())
        return total;
    while (lines.RSFetch()) {
        dvl_stru line;
        lines.GetData(line);
        total += line.dvl_val;
        values.push_back(line);
    }
    lines.RSClose();
    return total;
}
