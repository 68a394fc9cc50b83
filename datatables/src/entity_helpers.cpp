// Small helpers of the entity tables: the title key of a letter, the price-list options and the
// Latin-1 to UTF-8 conversion of a text for a page.

#include "entities.h"

#include "entity_rows.h"
#include "table_probe.h"

#include "cgi_output.h"
#include "kstring.h"
#include "sysconfig.h"


#include <string>
#include <vector>

const char* GetEntTitle(EntTypeEnum letter)
{
    switch (entrows::Letter(letter)) {
    case 'r': return "_sSales_Rep";
    case 's': return "_sSupplier";
    default: return "_sCustomer";
    }
}

void PriceListOptions(COptions& options, const char* condition)
{
    long own = VarGetN("uprices");
    std::string query;
    if (own != 0)
        query = "SELECT kpl_id, kpl_id FROM stk_pricelist WHERE rfi=" + std::to_string(own);
    else
        query = std::string("SELECT kpl_id, kpl_id FROM stk_pricelist WHERE ") + (condition ? condition : "1=1") +
                " ORDER BY kpl_s_dft DESC, kpl_id";
    probe::FillIfTable(options, "stk_pricelist", query);
}

const char* ConvertToUTF8(const char* text)
{
    static std::string result;
    std::string escaped = text ? text : "";
    stringToJS(escaped);
    result = Latin1ToUtf8(escaped);
    return result.c_str();
}
