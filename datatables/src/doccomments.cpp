// doc_<t>_dcm and doc_<t>_snb: the printed comments of documents (and their templates) and the
// serial numbers held for document lines.

#include "docitems.h"

#include "appcontext.h"
#include "column_name.h"
#include "kelmmodule.h"
#include "mydb.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstring>

namespace {

using columnname::Is;

}  // namespace

// ---- CDocComment ----------------------------------------------------------------------------------------

CDocComment::CDocComment(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dcm", letter)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, dfExplicit | dfView | dfList, "dcm_dhd", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, kDispFlagsDefaultList, "dcm_pri", ftHidden, fdtShort, 0);
    AddCol(1, kDispFlagsDefaultList, "dcm_text", ftTextArea, fdtText, 32768, "_sComment");
    AddCol(0, kDispFlagsDefaultList, "dcm_dft", ftCheckBox, fdtChar, 1, "_sDefault");
    AddCol(0, kDispFlagsDefaultList, "dcm_ser", ftDropDown, fdtLong, 0, "_sSeries");
    SetOrderBy("dcm_pri");
}

// A new row starts with dcm_dhd 0, the value OnList filters on, so it turns up in that list. Using
// &= instead of && runs all three calls even when one fails, and the result is true only if each
// succeeded.
bool CDocComment::OnRowAdd()
{
    bool ok = Set("dcm_dhd", 0L);
    ok &= Set("dcm_pri", 1L);
    ok &= Set("dcm_ser", 0L);
    return ok;
}

bool CDocComment::OnList()
{
    // The IS NULL test is needed because in SQL NULL<>9999 is not true: without it, rows that have
    // no series would drop out of the list.
    if (std::strcmp(Frame.GetAreaCode(), "R") != 0)
        SetWhereClause("(dcm_ser IS NULL OR dcm_ser<>9999)");
    SetFilterN("dcm_dhd", 0);
    return true;
}

bool CDocComment::OnAddOptions(const char* name, COptions& options)
{
    // False tells the caller that no options were added for this column.
    if (!Is(name, "dcm_ser"))
        return false;
    // The blank choice stores 0, the same value OnRowAdd presets; LoadCmts adds such comments to
    // those of an ordinary series.
    options.Add("0", "");
    // The current module's letter; the table's own when the request has none.
    TableName();
    EntTypeEnum letter = Frame.GetEntType() != etNone ? Frame.GetEntType() : GetLetter();
    CMyDB db;
    std::string language = db.EscapeSQLString(GetDocLangID());
    const char entity[2] = {static_cast<char>(letter), '\0'};
    std::string escapedEntity = db.EscapeSQLString(entity);
    FillOptions(options, "SELECT rfi, ser_id FROM doc_series WHERE ser_lang='%s' AND ser_ent='%s' ORDER BY ser_id",
                language.c_str(), escapedEntity.c_str());
    return true;
}

// The comments come in dcm_pri order: declaring the record set drops the preset order, so it is
// set again here.
bool CDocComment::LoadCmts(unsigned long document, unsigned long series, StringArray& texts)
{
    // The document and series arguments count only while the record set is being declared here;
    // one that is already declared keeps the filters it has.
    if (!IsDeclared()) {
        if (!RSDeclare(__FILE__, __LINE__))
            return false;
        // The service series gets only its own comments. Another non-zero series also gets the
        // comments without a series: for 12 the clause is (dcm_ser IS NULL OR dcm_ser=12 OR
        // dcm_ser=0). With series 0, a real document is read without any series condition, while
        // document 0 leaves out the rows of series 9999.
        if (series == static_cast<unsigned long>(kServiceAreaSeries)) {
            SetFilterN("dcm_ser", series);
        } else if (series != 0) {
            // The fixed part of the clause takes 42 characters and a 64-bit number at most 20, so
            // the text fits.
            char where[96];
            std::snprintf(where, sizeof where, "(dcm_ser IS NULL OR dcm_ser=%ld OR dcm_ser=0)",
                          static_cast<long>(series));
            SetWhereClause(where);
        } else if (document == 0) {
            SetWhereClause("(dcm_ser IS NULL OR dcm_ser<>9999)");
        }
        SetFilterN("dcm_dhd", document);
    }
    SetOrderBy("dcm_pri");
    if (!RSOpen())
        return false;
    // Becomes true only when a non-empty text was appended, so rows with blank text alone count as
    // nothing found. The list is not cleared first; new texts go after those the caller already
    // has in it.
    bool found = false;
    while (RSFetch()) {
        std::string text = GetStr("dcm_text");
        if (text.empty())
            continue;
        texts.push_back(text);
        found = true;
    }
    RSClose();
    return found;
}

// Collects into a list first, so the caller's text stays untouched when nothing is found. Existing
// text is kept and each comment follows on a new line: "A" with the comments "B" and "C" becomes
// three lines.
bool CDocComment::LoadCmts(unsigned long document, unsigned long series, std::string& text)
{
    StringArray texts;
    if (!LoadCmts(document, series, texts))
        return false;
    for (const std::string& comment : texts) {
        if (!text.empty())
            text += "\n";
        text += comment;
    }
    return true;
}

// ---- CDocSNBuffer ---------------------------------------------------------------------------------------

CDocSNBuffer::CDocSNBuffer(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "snb", letter)
{
    // Every column of this table is a hidden field without label or display flags, so a form shows
    // none of them.
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "snb_dhd", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, 0, "snb_dit", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
    AddCol(0, 0, "snb_kit", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
    AddCol(0, 0, "snb_id", ftHidden, fdtChar, 20);
    AddCol(0, 0, "snb_sn", ftHidden, fdtLong, 0);
    AddCol(0, 0, "snb_dt", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "snb_dt2", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "snb_mov", ftHidden, fdtLong, 0);
    AddCol(0, 0, "snb_s_0", ftHidden, fdtChar, 2);
    AddCol(0, 0, "snb_s_1", ftHidden, fdtChar, 2);
}
