// The downloads of the document list: one line per document (layout 0), one line per document line
// (layout 1, ExportDocumentLine, shared with the listing reports) and the client firm's two fixed
// layouts (2 and 3). Every field goes through ExportText or ExportData, which keep quotes and line
// ends inside a field from ending it.

#include "docbrowser.h"

#include "numfmt.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "decimal.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

void Field(const char* text) { ExportText(text, false, ';'); }
void Key(const char* key) { ExportString(key, false, ';'); }
void LineEnd() { cgiouts("\r\n"); }

// The order of these arrays is the column order of the download of lines. The titles and the data
// loop over the same arrays, so a column added here appears in both at the same place.
const char* const kHeadFirst[] = {"dhd_ser", "dhd_sqno", "dhd_dt", "dhd_dt_ef", "dhd_ref",
                                  "dhd_yref", "dhd_orgref", "dhd_terms", "dhd_srep"};
const char* const kEntityColumns[] = {"ent_taxid", "ent_id", "ent_name", "ent_phone", "ent_fax", "ent_email"};
// Titles and columns of the address are paired by position, so these two arrays must keep the same
// length. The first two columns share a title.
const char* const kAddressKeys[] = {"_sAddress", "_sAddress", "_sZip_Code", "_sCountry"};
const char* const kAddressColumns[] = {"adr_1", "adr_2", "adr_3", "adr_4"};
const char* const kHeadSecond[] = {"dhd_loc",   "dhd_cur",   "dhd_exg",    "dhd_dsc",    "dhd_taxes", "dhd_taxes2",
                                   "dhd_taxes3", "dhd_sh",    "dhd_sh_tax", "dhd_sh_inc", "dhd_irstax", "dhd_irsnet",
                                   "dhd_tot",   "dhd_ok",    "dhd_shp_dt", "dhd_board",  "dhd_unboard", "dhd_obs"};
// These titles have no array of columns behind them: ExportDocumentLine writes the five values by
// hand, in this order, and a change here needs the same change there.
const char* const kStatusKeys[] = {"_sStatus_Mode", "_sStatus_Pending", "_sStatus_Closed", "_sStatus_Voided",
                                   "_sRow_ID"};
const char* const kLineColumns[] = {"dit_kit_id", "dit_descr", "dit_descr2", "dit_qty",   "dit_unit",  "dit_up",
                                    "dit_tax",    "dit_s_taxinc", "dit_tax2", "dit_dsc1",  "dit_dsc2",  "dit_dsc3",
                                    "dit_dsc4",   "dit_tliq",  "dit_batch",  "dit_auxp1", "dit_auxp2", "dit_auxq1",
                                    "dit_auxq2",  "dit_auxd1", "dit_uc"};
const char* const kLineStatusKeys[] = {"_sStatus_Item_Type", "_sStatus_Move_Type", "_sStatus_Dummy_Item"};

void Number(int value) { Field(strfmt("%d", value)); }

// Writes the titles in the order in which ExportDocumentLine writes the fields. The line is left
// open, so the caller ends it.
void DocumentLineTitles(CDocItems& lines, CDocHead& head, CEntityFile& entity)
{
    for (const char* column : kHeadFirst)
        head.ExportTitle(column, false);
    for (const char* column : kEntityColumns)
        entity.ExportTitle(column, false);
    for (const char* key : kAddressKeys)
        Key(key);
    for (const char* column : kHeadSecond)
        head.ExportTitle(column, false);
    Key("_sStt");
    head.ExportTitle("dhd_typcod", false);
    for (const char* key : kStatusKeys)
        Key(key);
    for (const char* column : kLineColumns)
        lines.ExportTitle(column, false);
    for (const char* key : kLineStatusKeys)
        Key(key);
    head.ExportTitle("dhd_prj", false);
}

}  // namespace

void ExportDocumentLineTitles(CDocItems& lines, CDocHead& head, CEntityFile& entity)
{
    DocumentLineTitles(lines, head, entity);
}

// Exports what the four tables hold at the moment, so the caller must have placed them on the
// right records first; `header` supplies just the status and the type code. With `titles` a
// complete title line goes before the data. The data line itself is left open for the caller to
// end.
void ExportDocumentLine(CDocItems& lines, CDocHead& head, CEntityFile& entity, CEntityAddr& address,
                        const dhd_stru& header, bool titles)
{
    if (titles) {
        DocumentLineTitles(lines, head, entity);
        LineEnd();
    }
    for (const char* column : kHeadFirst)
        head.ExportData(column, false);
    for (const char* column : kEntityColumns)
        entity.ExportData(column, false);
    for (const char* column : kAddressColumns)
        address.ExportData(column, false);
    for (const char* column : kHeadSecond)
        head.ExportData(column, false);
    Field(header.dhd_s_stt);
    Field(header.dhd_typcod);
    const char status = header.dhd_s_stt[0];
    // The mode is the sixth character of the status, and the length is tested first because a
    // shorter status has none. "000003" gives 3; "00" gives 0, as does a character below '0', such
    // as a space.
    const char mode = std::strlen(header.dhd_s_stt) >= 6 ? header.dhd_s_stt[5] : '0';
    Number(mode > '0' ? mode - '0' : 0);
    // At most one of the three flags is 1: '0' and '2' count as pending, '1' as closed, 'n' as
    // voided. Another first character leaves all three at 0.
    Number(status == '0' || status == '2' ? 1 : 0);
    Number(status == '1' ? 1 : 0);
    Number(status == 'n' ? 1 : 0);
    dit_stru line;
    lines.GetData(line);
    Field(strfmt("%lu", static_cast<unsigned long>(line.rfi)));
    for (const char* column : kLineColumns)
        lines.ExportData(column, false);
    Field(line.dit_type);
    // The second character is looked at only when the first is not the end of the string; an empty
    // status gives a space.
    Field(strfmt("%c", line.dit_s_stt[0] ? line.dit_s_stt[1] : ' '));
    const char move = line.dit_s_stt[0];
    // The last flag is 1 for a line whose status is empty or starts with '0' or a small letter,
    // and 0 for the rest.
    Number(move == '\0' || move == '0' || (move >= 'a' && move <= 'z') ? 1 : 0);
    head.ExportData("dhd_prj", false);
}

// Called for the titles, then for the rows, with `code` telling which; the session's "expcsv"
// picks the layout. Within a layout the title and data branches must write the same number of
// fields in the same order. A layout number above 3 gives an empty title line and no data.
void CDocBrowser::DownloadRow(unsigned code)
{
    const unsigned long layoutNumber = Session.GetN("expcsv");
    const Layout layout = CurrentLayout();
    const bool neither = !layout.production && !layout.transfer;
    const char* dateColumn = m_bDueDate ? "dhd_dt_ef" : "dhd_dt";
    if (code == lrSkipped) {
        // A skipped row writes nothing, yet goes through ConvertAndSign just as a written one
        // does.
        ConvertAndSign(false);
        return;
    }
    if (code == lrTitle) {
        CloseLines();   // a run's lines are its own, even when a list that closes no cursor runs again
        if (layoutNumber == 0) {
            HeadTable().ExportTitle("dhd_ser", false);
            HeadTable().ExportTitle("dhd_sqno", false);
            HeadTable().ExportTitle(dateColumn, false);
            if (layout.orders)
                Key("_sDelivery");
            if (!neither) {
                HeadTable().ExportTitle("dhd_ref", false);
                HeadTable().ExportTitle("dhd_yref", false);
                if (layout.transfer) {
                    HeadTable().ExportTitle("dhd_loc", false);
                    Key("_sDestination");
                } else {
                    Key("_sProduct");
                    Key("_sQty");
                }
            } else {
                for (const char* column : {"dhd_orgref", "dhd_ref", "dhd_yref", "dhd_ent_id"})
                    HeadTable().ExportTitle(column, false);
                Key(layout.payment ? "_sDiscount" : "_sAmount");
                Key("_sTotal");
            }
        } else if (layoutNumber == 1) {
            DocumentLineTitles(ItemsTable(), HeadTable(), EntityTable());
        } else if (layoutNumber == 2) {
            for (const char* title : {"CLIENTE", "FACTURA", "DATAF", "REFERENCIA", "MATRICULA", "MARCA", "ASSISTENTE",
                                      "DATAP", "LCARGA", "LDESCARG"})
                Field(title);
        } else if (layoutNumber == 3) {
            for (const char* title : {"FACTURA", "CODSERV", "DESIGNA", "QTDADE", "VUNIT", "IVA", "VLIQ", "VTOTAL", "CODMOE"})
                Field(title);
        }
        LineEnd();
        return;
    }
    if (code != lrData || layoutNumber > 3)
        return;
    ConvertAndSign(false);
    // This number is the key of the line block. For layout 1 the block has to be open before the
    // row's records are loaded, because TakeBlockParty and TakeBlockAddress answer only for
    // documents in it.
    const unsigned long document = static_cast<unsigned long>(m_docRec.rfi);
    // The lines' block brings the parties the download of lines writes whole.
    if (layoutNumber == 1 && !InLineBlock(document))
        OpenLinesAhead(document, true);
    // The client firm's layouts write nothing of the party.
    if (layoutNumber < 2)
        LoadRowRecords();
    if (layoutNumber == 0) {
        HeadTable().ExportData("dhd_ser", false);
        HeadTable().ExportData("dhd_sqno", false);
        HeadTable().ExportData(dateColumn, false);
        if (layout.orders)
            HeadTable().ExportData("dhd_dt_ef", false);
        if (neither) {
            // strchr also finds the terminating zero of "PSIM", so the second test keeps an empty
            // type code from passing as one of the letters.
            if (std::strchr("PSIM", m_docRec.dhd_typcod[0]) && m_docRec.dhd_typcod[0]) {
                std::vector<std::string> references, amounts;
                // Several related documents share one field, so "A 1" and "A 2" become "A 1, A 2"
                // and the columns after it stay in place. The amounts come with the call but are
                // not written. Without related documents the header's own dhd_orgref is used.
                if (RelatedDocuments(references, amounts)) {
                    std::string joined;
                    for (const std::string& reference : references)
                        joined += (joined.empty() ? "" : ", ") + reference;
                    Field(joined.c_str());
                } else {
                    HeadTable().ExportData("dhd_orgref", false);
                }
            } else {
                HeadTable().ExportData("dhd_orgref", false);
            }
        }
        HeadTable().ExportData("dhd_ref", false);
        HeadTable().ExportData("dhd_yref", false);
        if (layout.production) {
            Field(strfmt("%s - %s", m_kitRec.kit_id, HeadWords(m_kitRec.kit_descr, 20)));
            HeadTable().ExportData("dhd_qty", false);
        } else if (layout.transfer) {
            HeadTable().ExportData("dhd_loc", false);
            HeadTable().ExportData("dhd_loc2", false);
        } else {
            Field(EntityText().c_str());
            HeadTable().ExportData(layout.payment ? "dhd_dsc_f" : "dhd_liq", false);
            HeadTable().ExportData("dhd_tot", false);
        }
        LineEnd();
        return;
    }
    if (layoutNumber == 2) {
        // Ten fields for the ten titles: this constant, five columns, then the due date between
        // empty fields that hold the places of titles with no value here.
        Field("020251");
        for (const char* column : {"dhd_sqno", "dhd_dt", "dhd_board", "dhd_yref", "dhd_ref"})
            HeadTable().ExportData(column, false);
        Field("");
        HeadTable().ExportData("dhd_dt_ef", false);
        Field("");
        Field("");
        LineEnd();
        return;
    }
    // Layouts 1 and 3 write a row for each document line, so a document without lines leaves no
    // row. Layout 3 has opened no block beforehand; NextLineOf does it, without the parties.
    while (NextLineOf(document)) {
        if (layoutNumber == 1) {
            ExportDocumentLine(ItemsTable(), HeadTable(), EntityTable(), AddressTable(), m_docRec, false);
        } else {
            dit_stru line;
            ItemsTable().GetData(line);
            HeadTable().ExportData("dhd_sqno", false);
            for (const char* column : {"dit_kit_id", "dit_descr", "dit_qty", "dit_up", "dit_tax"})
                ItemsTable().ExportData(column, false);
            const std::string net = fmtnum_Fixed(2, 0, 0, line.dit_tliq);
            Field(net.c_str());
            Field(fmtnum_Fixed(2, 0, 0, line.dit_tliq + CalcTax1(line.dit_tliq, line.dit_tax)));
            HeadTable().ExportData("dhd_cur", false);
        }
        LineEnd();
    }
}

// Rows may be read ahead only while NextHeadRow drives the cursor, since it is what hands them
// back from m_rowsAhead afterwards. Otherwise the answer is empty and the block holds the current
// document alone.
std::vector<unsigned long> CDocBrowser::DocumentsAhead(unsigned long)
{
    // A header record is large (its notes alone take 32 KB): a couple of dozen are kept at a time.
    constexpr size_t kDocumentsAhead = 24;
    std::vector<unsigned long> ahead;
    if (!m_bFetchedHere)
        return ahead;
    FillRowsAhead(kDocumentsAhead);
    for (const dhd_stru& row : m_rowsAhead)
        ahead.push_back(static_cast<unsigned long>(row.rfi));
    return ahead;
}

// Opens one cursor over the lines of this document and those ahead, up to 25 documents in a usual
// block, instead of one query each. m_lineBlock gives each document its position: for 50 followed
// by 51 and 47 the positions are 0, 1 and 2. NextLineOf depends on the lines arriving in that same
// order.
bool CDocBrowser::OpenLinesAhead(unsigned long document, bool parties)
{
    CloseLines();
    std::string ids = std::to_string(document);
    m_lineBlock[document] = 0;
    // The size is taken before the insertion, so it is the next free position. A number already
    // present is not inserted and must not enter the list twice either.
    for (const unsigned long ahead : DocumentsAhead(document))
        if (m_lineBlock.emplace(ahead, m_lineBlock.size()).second)
            AppendToList(ids, ahead);
    if (parties)
        ReadBlockParties(ids);
    if (!ItemsTable().RSDeclare(__FILE__, __LINE__))
        return false;
    ItemsTable().SetWhereClause(("dit_dhd IN (" + ids + ")").c_str());
    // The documents' lines in the documents' order, each one's in its own.
    ItemsTable().SetOrderBy(("FIELD(dit_dhd," + ids + "), dit_pos, rfi").c_str());
    m_bLinesOpen = ItemsTable().RSOpen();
    return m_bLinesOpen;
}

// Reads the entities and billing addresses of the whole block with one statement for each table,
// and keeps them by record number for TakeBlockParty and TakeBlockAddress. Both cursors are closed
// before the lines are opened.
void CDocBrowser::ReadBlockParties(const std::string& ids)
{
    // EntityTable() no longer holds the entity of the rows before.
    m_loadedEntity = 0;
    const std::string heads = HeadTable().TableName();
    // One body serves both tables; the record type comes from the map's pointer type. False means
    // the table was not read to its end.
    const auto read = [&](auto& table, auto& records, const char* column) {
        if (!table.RSDeclare(__FILE__, __LINE__))
            return false;
        table.SetWhereClause(("rfi IN (SELECT " + std::string(column) + " FROM " + heads + " WHERE rfi IN (" + ids +
                              "))").c_str());
        if (!table.RSOpen())
            return false;
        while (table.RSFetch()) {
            auto record = std::make_unique<typename std::decay_t<decltype(records)>::mapped_type::element_type>();
            table.GetData(*record);
            // std::move is only a cast here, so the record's number is still readable for the key;
            // the pointer changes hands in the assignment.
            records[static_cast<long>(record->rfi)] = std::move(record);
        }
        table.RSClose();
        return !table.GetDatabase()->Error();
    };
    m_blockEntities.clear();
    m_blockAddresses.clear();
    // The maps count only when both tables were read whole. After a partial read, a record that
    // failed to arrive would look like one that does not exist.
    m_bBlockParties = read(EntityTable(), m_blockEntities, "dhd_ent") && read(AddressTable(), m_blockAddresses, "dhd_bil_a");
}

// The result says whether the block can answer for the current document, and `found` whether it
// has an entity. On false `found` is left untouched and EntityTable() is not changed. When there
// is no entity the row is cleared, so the previous document's party is not exported again.
bool CDocBrowser::TakeBlockParty(bool& found)
{
    if (!m_bBlockParties || m_lineBlock.count(static_cast<unsigned long>(m_docRec.rfi)) == 0)
        return false;
    const auto party = m_blockEntities.find(m_docRec.dhd_ent);
    found = m_docRec.dhd_ent != 0 && party != m_blockEntities.end();
    if (found)
        EntityTable().SetData(*party->second);
    else
        EntityTable().RowClear();
    return true;
}

// Works as TakeBlockParty does, but has no `found`: a document without a billing address shows as
// a cleared row.
bool CDocBrowser::TakeBlockAddress()
{
    if (!m_bBlockParties || m_lineBlock.count(static_cast<unsigned long>(m_docRec.rfi)) == 0)
        return false;
    const auto address = m_blockAddresses.find(m_docRec.dhd_bil_a);
    if (m_docRec.dhd_bil_a != 0 && address != m_blockAddresses.end())
        AddressTable().SetData(*address->second);
    else
        AddressTable().RowClear();
    return true;
}

// Steps through the block's cursor and stops at the first line of a later document, which stays
// current in ItemsTable() for the next call. With documents 50, 51 and 47, asking for 50 ends when
// a line of 51 arrives; asking next for 47 drops the lines of 51. Documents must therefore be
// asked for in list order, and nothing else may move ItemsTable() in between.
bool CDocBrowser::NextLineOf(unsigned long document)
{
    auto at = m_lineBlock.find(document);
    if (at == m_lineBlock.end()) {
        if (!OpenLinesAhead(document, false))
            return false;
        at = m_lineBlock.find(document);
    }
    for (;;) {
        // A held line was fetched by an earlier call and has not been used, so it is examined
        // before another is fetched.
        if (!m_bLineHeld) {
            if (!m_bLinesOpen || !ItemsTable().RSFetch())
                return false;
            m_bLineHeld = true;
        }
        const auto of = m_lineBlock.find(static_cast<unsigned long>(ItemsTable().GetInt("dit_dhd")));
        if (of != m_lineBlock.end() && of->second > at->second)
            return false;   // a later document's first line: held for it
        // The line is either this document's or one to drop, so the next round must fetch a new
        // one.
        m_bLineHeld = false;
        if (of == at)
            return true;
        // A line of a document of the block that the list passed over.
    }
}

// Can be called with nothing open. m_rowsAhead is deliberately left alone: those rows still belong
// to the list, and OpenLinesAhead calls this in mid-list before it builds the next block.
void CDocBrowser::CloseLines()
{
    if (m_bLinesOpen)
        ItemsTable().RSClose();
    m_bLinesOpen = m_bLineHeld = m_bBlockParties = false;
    m_lineBlock.clear();
    m_blockEntities.clear();
    m_blockAddresses.clear();
}
