// stk_options1, stk_options2 and stk_opt_items: the two option dimensions of an article (sizes,
// colours ...) and the grid of its variants.

#include "prices.h"

#include "table_probe.h"

#include "company.h"
#include "kstring.h"
#include "mydb.h"

#include <string>

namespace {

// The company's name of an option dimension ("" before the program registered its company).
std::string DimensionName(int dimension)
{
    CSysCompany* company = GetCompany();
    if (!company)
        return std::string();
    return company->GetStr(dimension == 1 ? "cmp_s_c_opt1" : "cmp_s_c_opt2");
}

}  // namespace

// ---- stk_options1 / stk_options2 --------------------------------------------------------------------------

CItemOptionsBase::CItemOptionsBase(CKelmModule* module, unsigned long article, int dimension)
    : CKelmForm(module), m_nKitRFI(article), m_nDimension(dimension)
{
    const std::string prefix = dimension == 1 ? "opt1" : "opt2";
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, dfExplicit | dfView, (prefix + "_kit").c_str(), ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr,
           ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, (prefix + "_id").c_str(), ftText, fdtChar, 20, "_sName", nullptr, nullptr, nullptr,
           ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, (prefix + "_obs").c_str(), ftTextArea, fdtChar, 255, "_sDescription");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

CItemOptionsBase::CItemOptionsBase(const CItemOptionsBase& other)
    : CKelmForm(other), m_nKitRFI(other.m_nKitRFI), m_nDimension(other.m_nDimension)
{
}

CItemOptionsBase& CItemOptionsBase::operator=(const CItemOptionsBase& other)
{
    if (this != &other) {
        CKelmForm::operator=(other);
        m_nKitRFI = other.m_nKitRFI;
        m_nDimension = other.m_nDimension;
    }
    return *this;
}

const char* CItemOptionsBase::Title()
{
    m_sTitle = DimensionName(m_nDimension);
    return m_sTitle.c_str();
}

bool CItemOptionsBase::RowCanDelete()
{
    CMyDB own;
    if (!probe::TableThere(&own, "stk_opt_items"))
        return true;
    return !own.ExistAny("stk_opt_items WHERE %s=%ld", m_nDimension == 1 ? "opt_opt1" : "opt_opt2",
                         static_cast<long>(GetInt("rfi")));
}

CItemOptions1::CItemOptions1(CKelmModule* module, unsigned long article) : CItemOptionsBase(module, article, 1) {}

CItemOptions2::CItemOptions2(CKelmModule* module, unsigned long article) : CItemOptionsBase(module, article, 2) {}

// ---- stk_opt_items ----------------------------------------------------------------------------------------

CItemOption::CItemOption(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "opt_master_kit", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, "opt_opt1", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, "opt_opt2", ftDropDown, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0, "opt_kit", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 3);
    AddCol(0, kDispFlagsDefault, "opt_add_amt", ftUnitPrice, fdtUnitPrice, 0, "_sAmount_Charge");
    AddCol(0, kDispFlagsDefault, "opt_add_pct", ftPercent, fdtPercent, 0, "_sPercent_Charge");
    AddCol(0, dfExplicit, "opt_stock", ftQty, fdtQty, 0, "_sOn_Hand");
    AddCol(0, dfExplicit, "opt_pnd_so", ftQty, fdtQty, 0, "_sOrders");
    AddCol(0, dfExplicit, "opt_pnd_po", ftQty, fdtQty, 0, "_sPurchase_Orders");
    AddCol(0, dfExplicit, "opt_pnd_prd", ftQty, fdtQty, 0, "_sWaiting_Manufacture");
    AddCol(0, dfExplicit, "opt_pnd_cc", ftQty, fdtQty, 0, "_sCustomers_Consigned");
    AddCol(0, dfExplicit, "opt_pnd_sc", ftQty, fdtQty, 0, "_sSuppliers_Consigned");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

CItemOption::CItemOption(const CItemOption& other) : CKelmForm(other), m_nKitRFI(other.m_nKitRFI) {}

CItemOption& CItemOption::operator=(const CItemOption& other)
{
    if (this != &other) {
        CKelmForm::operator=(other);
        m_nKitRFI = other.m_nKitRFI;
    }
    return *this;
}

const char* CItemOption::Title()
{
    const std::string first = DimensionName(1);
    const std::string second = DimensionName(2);
    m_sTitle = strfmt("%s/%s", first.c_str(), second.c_str());
    return m_sTitle.c_str();
}
