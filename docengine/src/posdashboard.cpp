// The customer display line, and pos_dashboard, the sales in progress at the tills.
#include "posdashboard.h"

#include "posshared.h"

#include "numfmt.h"
#include "datetime.h"
#include "decimal.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "sysconfig.h"
#include "taxes.h"
#include "users.h"

#include <string>

namespace {

// Builds the two-part text sent to the customer display for a sale line, and keeps a pos_dashboard
// row for a sale while it is in progress. Update adds that row or changes its description as the
// sale goes on, and deletes it at the finish. Deleting would lose the start time, so Update first
// keeps it, with the finish time, in two members that GetStatistics copies out.
constexpr size_t kDisplayHalf = 20;

constexpr unsigned kViewEditList = dfExplicit | dfView | dfEdit | dfList;

// "%20.20s" counting characters: cut to the width, else blanks before.
std::string RightAligned(const std::string& text, size_t width)
{
    const size_t characters = CharacterCount(text);
    // This return must come first: both numbers are unsigned, so the subtraction below would wrap
    // to a huge count for a longer text.
    if (characters >= width)
        return CutAndPad(text, width);
    return std::string(width - characters, ' ') + text;
}

}  // namespace

void UpdateCustomerDisplay(const dit_stru& line)
{
    CDecimal price = NetPrice(line);
    // Tax goes onto the unit price before the quantity is multiplied in, except for a line marked
    // "2", which keeps the net price.
    if (std::string(line.dit_s_taxinc) != "2")
        price += CalcTax(price, line.dit_tax, false);
    std::string amounts = fmtnum(line.dit_qty, 6, 5, fmtThousands | fmtCutZeros);
    amounts += ' ';
    amounts += fmtnum(line.dit_qty * price, 13, 0, fmtMoney | fmtThousands);
    // Description on the left, quantity and amount on the right, 20 characters each; amounts that
    // are too long are cut to their half.
    const std::string text = CutAndPad(line.dit_descr, kDisplayHalf) + RightAligned(amounts, kDisplayHalf);
    SendToCustomerDisplay(text.c_str(), false);
}

// ---- pos_dashboard ---------------------------------------------------------------------------------------------

CPOSDashboard::CPOSDashboard(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, dfExplicit, "pdb_plo", ftDropDown, fdtLong, 0, "_sDepartment");
    AddCol(1, dfExplicit, "pdb_pws", ftDropDown, fdtLong, 0, "_sWorkstation");
    AddCol(1, dfExplicit, "pdb_user", ftDropDown, fdtLong, 0, "_sOperator");
    AddCol(0, dfExplicit, "pdb_typcod", ftHidden, fdtChar, 2);
    AddCol(0, kViewEditList, "pdb_serrfi", ftInteger, fdtLong, 0);
    AddCol(0, kViewEditList, "pdb_dhd", ftInteger, fdtLong, 0);
    AddCol(0, dfExplicit | dfView | dfList, "pdb_descr", ftText, fdtChar, 60);
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0);
}

bool CPOSDashboard::OnRowAdd()
{
    Set("pdb_plo", CurrentLocation());
    Set("pdb_pws", CurrentWorkstation());
    Set("pdb_user", CQuorinUser::GetUserRFI());
    return true;
}

bool CPOSDashboard::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "pdb_plo")) {
        FillOptions(options, "SELECT rfi, plo_id FROM pos_location ORDER BY plo_id");
        return true;
    }
    if (Is(name, "pdb_pws"))
        return AddWorkstationOptions(options);
    if (Is(name, "pdb_user"))
        return AddUserOptions(options);
    return false;
}

bool CPOSDashboard::Update(const char* typcod, unsigned long series, unsigned long document, const char* descr,
                           bool finish)
{
    // Cleared before anything can fail, so times from an earlier sale cannot be taken for this
    // one's.
    m_sStart.clear();
    m_sFinish.clear();
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    // Type code and document identify the sale; the series is stored with a new row but plays no
    // part in the search. The type code is escaped because it goes into the SQL text.
    const std::string sale = "pdb_typcod='" + db->EscapeSQLString(typcod ? typcod : "") +
                             "' AND pdb_dhd=" + std::to_string(document);
    const bool inProgress = RowLoad(sale.c_str());
    if (finish) {
        if (!inProgress) {
            TrackError(errProgram, "_sTransaction_does_not_exist");
            return false;
        }
        m_sStart = GetDateTime("dt_created").GetDateTime();
        m_sFinish = strtimestamp(0);
        return ExecDelete(("rfi=" + std::to_string(GetCurrentRFI())).c_str());
    }
    // A sale already loaded is only opened for change and keeps its keys. A new one needs RowAdd
    // and three values; the && chain stops at the first failure, and then RowSave is not reached.
    const bool started = inProgress ? RowModifyLoaded()
                                    : RowAdd() && Set("pdb_typcod", typcod) && Set("pdb_serrfi", series) &&
                                          Set("pdb_dhd", document);
    return started && Set("pdb_descr", descr) && RowSave();
}

bool CPOSDashboard::GetStatistics(std::string& start, std::string& finish)
{
    start = m_sStart;
    finish = m_sFinish;
    return false;
}
