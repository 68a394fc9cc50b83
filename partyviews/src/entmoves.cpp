// The movement rules the entity sales, commission and pending reports share.
#include "entmoves.h"

#include "numfmt.h"

#include "params.h"

#include "cgi_output.h"
#include "htmltable.h"
#include "dbcolumns.h"
#include "kstring.h"
#include "resources.h"

#include <cstdlib>
#include <cstring>

namespace entmoves {

std::string EntityCondition(char kind, long record, long salesRep, const CMyDateTime& from, const CMyDateTime& to)
{
    std::string where;
    switch (kind) {
    case 'p':
        where = strfmt("kmv_prj=%ld AND kmv_ety='c'", record);
        break;
    case 'r':
        where = strfmt("kmv_srep=%ld AND kmv_ety='c'", record);
        break;
    case 'u':
        where = strfmt("kmv_pos=%ld AND kmv_ety='c'", record);
        break;
    default:
        if (salesRep != 0)
            where = strfmt("kmv_ent=%ld AND kmv_ety='c' AND kmv_srep=%ld", record, salesRep);
        else if (IsEntityLetter(kind))
            where = strfmt("kmv_ent=%ld AND kmv_ety='%c'", record, kind);
        else
            where = "0=1";   // a kind without movements of its own
        break;
    }
    SQLFilterDates(where, "kmv_dt_inv", from, to, false);
    return where;
}

void SalesRules::Read()
{
    deliveriesAsSales = CParams::Restore("usr_DlvyOnSales") != 0;
    ordersAsSales = CParams::Restore("OrdersOnSales") != 0;
}

int SalesRules::Sign(const kmv_stru& move, char letter, CSalesSeries& series) const
{
    if (series.IsDefined() && !series.Belongs(move.kmv_ser))
        return 0;
    const char kind = move.kmv_doctype[0];
    const bool invoiced = move.kmv_chk[0] != '\0' && move.kmv_chk[0] != '0';
    if (kind != '\0' && std::strchr(deliveryKinds, kind) && !deliveriesAsSales && !invoiced)
        return 0;
    if (kind == 'O' && !ordersAsSales)
        return 0;
    const char type = move.kmv_type[0];
    if (letter == 's') {
        if (type == 'F' || type == 'B')
            return 1;
        return type == 'R' ? -1 : 0;
    }
    if (type == 'S' || type == 'Q')
        return 1;
    return type == 'D' ? -1 : 0;
}

CDecimal NetPrice(const kmv_stru& move) { return move.kmv_up * (CDecimal(100) - move.kmv_dsc) / CDecimal(100); }

CDecimal LineAmount(const kmv_stru& move, bool margin)
{
    return margin ? move.kmv_qty * (NetPrice(move) - move.kmv_uc) : move.kmv_qty * NetPrice(move);
}

std::string MarginPercent(const kmv_stru& move)
{
    if (move.kmv_up.IsZero())
        return "~";
    return fmtnum_Money(0, 0, (CDecimal(1) - move.kmv_uc / move.kmv_up) * CDecimal(100));
}

std::string Description(const kmv_stru& move, CStockItem& articles)
{
    if (move.kmv_kit != 0 && move.kmv_dit_type[0] == 'P' && articles.RowLoad(move.kmv_kit))
        return std::string(articles.GetStr("kit_descr")) + " " + articles.GetStr("kit_descr2");
    articles.RowClear();
    return move.kmv_kit_descr;
}

std::string ListTitle(const std::string& title, long salesRep, const CMyDateTime& from, const CMyDateTime& to,
                      const std::string& currency)
{
    std::string text = title + " - ";
    if (salesRep != 0) {
        std::string name = SelectString("SELECT ent_name FROM ent_r_ent WHERE rfi=%ld", salesRep);
        TrimWhiteSpace(name);
        text += std::string(qvString2(nullptr, "_sSales_Rep")) + " " + name + " - ";
    }
    DescribePeriod(text, from, to);
    text += " (" + currency + ")";
    return HtmlEscaped(text.c_str());
}

std::string ColumnTitle(CKelmTable& table, const char* column)
{
    CCol* col = table.GetCol(column);
    return HtmlEscaped(col ? qvString2(nullptr, col->GetTitle(2)) : column);
}

std::string Translated(const char* key) { return HtmlEscaped(qvString2(nullptr, key)); }

long ChosenSalesRep(bool ownCustomersOnly, long ownRep)
{
    return ownCustomersOnly ? ownRep : std::atol(GetProfileDft("srep_sel"));
}

void ExportMoveTitles(CStockMove& moves, bool margin, bool last)
{
    constexpr char kSeparator = ';';
    moves.ExportTitle("kmv_ser", false);
    ExportString("_sSeq_Number", false, kSeparator);
    for (const char* column : {"kmv_dt_inv", "kmv_kit_id", "kmv_kit_descr", "kmv_qty", "kmv_up"})
        moves.ExportTitle(column, false);
    if (margin) {
        moves.ExportTitle("kmv_uc", false);
        ExportString("_sMargin", false, kSeparator);
    } else {
        ExportString("_sDisc.", false, kSeparator);
    }
    ExportString("_sAmount", last, kSeparator);
}

}  // namespace entmoves
