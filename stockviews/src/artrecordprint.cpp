// The printed article record: a heading with code and family, then descriptions, sale data, stock and
// cost data and the record attributes, each value row only when it has a value.
#include "proddetails.h"

#include "currencies.h"
#include "prices.h"

#include "cgi_output.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

// Prints one article as an HTML fragment made of nested tables. CProdDetails::PrintRecord builds
// the printout around its own m_item and starts DrawReport, for which the class overrides the
// title and body steps. Both steps read the kit_ columns of that shared item, and the body adds
// the price and the attributes from the database. Row is the common path for label and value
// pairs, and it leaves out a column that is missing or empty.
class CArticlePrintOut : public CPrintOut {
public:
    explicit CArticlePrintOut(CStockItem* item) : m_pItem(item) {}

    void DrawTitle() override
    {
        cgiouts("<br />");
        cgiData(Text(m_pItem->Title()));
        cgiouts("&nbsp;");
        m_pItem->DrawFieldLabel("kit_id");
        cgiouts(": <b>");
        cgiData(m_pItem->GetStr("kit_id"));
        cgiouts("</b><br />");
        m_pItem->DrawFieldLabel("kit_fam");
        cgiouts(": ");
        cgiData(m_pItem->GetStr("kit_fam"));
    }

    void DrawBody(const char*, int) override
    {
        // The percent sign stands alone here because this call writes its text as it is; the
        // cgiout calls below take a format, where it would have to be doubled.
        cgiouts("<br /><br />\n<table class=\"gen-table\" width=\"100%\" cellspacing=\"2\" cellpadding=\"2\">"
                "<tr valign=\"top\">\n<td width=\"50%\"><table class=\"gen-table\"><tr><td><b>");
        cgiData(m_pItem->GetStr("kit_descr"));
        if (*m_pItem->GetStr("kit_descr2")) {
            cgiouts("<br />");
            cgiData(m_pItem->GetStr("kit_descr2"));
        }
        cgiouts("</b></td></tr>\n<tr><td><p class=\"obs\">");
        cgiouts(HtmlEscaped(m_pItem->GetStr("kit_obs")).c_str());
        cgiouts("</p></td></tr></table></td>\n<td width=\"50%\"><table class=\"gen-table\">\n");
        CItemPrice price;
        CMyDB* db = GetDatabase();
        const std::string currency = db ? db->EscapeSQLTextData(GetDefaultCurrency()) : "";
        // The price is looked up by article number and default currency, and only for an article
        // whose number is not zero. If no row loads, both price rows are left out and the rest of
        // the table prints as usual.
        const bool priced = m_pItem->GetCurrentRFI() != 0 &&
                            price.RowLoad(strfmt("kup_kit=%lu AND kup_cur='%s'",
                                                 m_pItem->GetCurrentRFI(), currency.c_str()));
        Row(*m_pItem, "kit_dsctab");
        if (priced) {
            Row(price, "kup_up");
            Row(price, "kup_cur");
        }
        for (const char* column : {"kit_unit", "kit_bc1", "kit_bc2", "kit_dsc1", "kit_dsc2"})
            Row(*m_pItem, column);
        cgiout("</table></td></tr>\n<tr%s><td>&nbsp;</td></tr>\n<tr%s><td colspan=\"2\"><table class=\"gen-table\">"
               "<tr><td colspan=\"2\">%s</td></tr>\n<tr><td><table>",
               m_sRowClass.c_str(), m_sRowClass.c_str(), Text("_sStock"));
        for (const char* column : {"kit_unit", "kit_uc", "kit_uc_dft", "kit_sec", "kit_i_days", "kit_o_days"})
            Row(*m_pItem, column);
        cgiouts("</table></td><td align=\"right\"><table>");
        for (const char* column : {"kit_mrg", "kit_mrgmin", "kit_stock", "kit_pnd_po", "kit_pnd_so"})
            Row(*m_pItem, column);
        cgiout("</table></td></tr></table></td></tr>\n<tr><td>&nbsp;</td></tr>\n<tr><td colspan=\"2\">%s</td></tr>\n"
               "<tr><td>",
               Text("_sAttributes"));
        // Lists the attributes of this entity type and number whose stored value is not '0'. The
        // query runs only when the table exists; otherwise the cell stays empty.
        if (db && db->TableExists("sys_attrs") &&
            db->Open("SELECT boo_name FROM sys_attrs WHERE boo_ety='%c' AND boo_ent=%lu AND boo_s_val<>'0' ORDER BY "
                     "boo_name",
                     static_cast<char>(m_pItem->GetEntType()), m_pItem->GetCurrentRFI())) {
            while (db->Fetch()) {
                cgiData(db->GetColValue(1));
                cgiouts("<br />");
            }
            db->Close();
        }
        cgiouts("</td><td>");
        // Only the first character counts: an empty text or "0" prints nothing, while "1" or "2"
        // prints the label.
        if (*m_pItem->GetStr("kit_s_sn") > '0') {
            m_pItem->DrawFieldLabel("kit_s_sn");
            cgiouts("<br />");
        }
        if (std::strcmp(m_pItem->GetStr("kit_s_blk"), "1") == 0)
            m_pItem->DrawFieldLabel("kit_s_blk");
        cgiouts("</td></tr>\n</table>\n");
    }

private:
    // A label and value row, only for a column with a value.
    static void Row(CKelmTable& table, const char* column)
    {
        CCol* col = table.GetCol(column);
        if (!col || col->Empty())
            return;
        cgiouts("<tr><td align=\"right\">");
        table.DrawFieldLabel(column);
        cgiouts(": </td><td align=\"left\">");
        table.DrawFieldData(column, false, false, nullptr);
        cgiouts("</td></tr>\n");
    }

    CStockItem* m_pItem;                              // not owned
    std::string m_sRowClass;
};

}  // namespace

void CProdDetails::PrintRecord()
{
    CArticlePrintOut printout(&m_item);
    printout.DrawReport(true);
    cgiouts("<!-- PAGE BREAK -->\n");
}
