// A document stored and loaded again in MariaDB: the round trip of every stored part, what one store
// leaves however often it runs, the line numbers kept through a modification, the refusals, the
// printable form (billed documents, serial numbers) and the documents a payment settles.
#include "work_doc.h"

#include "numfmt.h"
#include "errors.h"
#include "mydb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine_test {
namespace {

sn_node_stru Serial(const char* id, unsigned long item)
{
    sn_node_stru number;
    std::memset(static_cast<void*>(&number), 0, sizeof number);
    Put(number.id, id);
    number.item = item;
    return number;
}

// A line of that kind with an item, code, description, quantity and price.
dit_stru Line(const char* status, long item, const char* code, const char* descr, const char* qty, const char* up)
{
    dit_stru line = NewLine(status);
    line.dit_itm = item;
    Put(line.dit_kit_id, code);
    Put(line.dit_descr, descr);
    line.dit_qty = CDecimal(qty);
    line.dit_up = CDecimal(up);
    line.dit_tax = CDecimal(23);
    return line;
}

// The lines in one text: per line its position, status, code and description.
std::string Lines(const std::vector<dit_stru>& rows)
{
    std::string text;
    for (const dit_stru& row : rows)
        text += std::to_string(row.dit_pos) + " " + row.dit_s_stt + " " + row.dit_kit_id + " " + row.dit_descr + "\n";
    return text;
}

class DocStorage : public WorkTest {
protected:
    // A temporary customer invoice of the FT series for C1, not yet stored.
    void NewTemporary(WorkDoc& doc, const char* mode = "2")
    {
        ASSERT_TRUE(doc.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr)) << Errors();
        ASSERT_TRUE(doc.SetDocEntity(m_world.customer)) << Errors();
        HeaderStatus(doc, hsDocMode, *mode);
        doc.Head().Set("dhd_s_tmp", "1");
    }
    static void HeaderStatus(WorkDoc& doc, unsigned position, char value)
    {
        char status[kStatusLength + 1];
        Put(status, doc.Col("dhd_s_stt").c_str());
        SetStatusAt(status, position, value);
        doc.Head().Set("dhd_s_stt", status);
    }
    // A final customer document stored directly; answers its row.
    unsigned long Stored(const char* typcod, const char* series, const char* number, const char* status = "001002",
                         const char* taxes = "0")
    {
        return InsertId(std::string("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, "
                                    "dhd_s_stt, dhd_ent, dhd_taxes, dhd_srep) VALUES ('") +
                        typcod + "', '" + series + "', '" + number + "', '2024-03-05', '0', '" + status + "', " +
                        Id(m_world.customer) + ", " + taxes + ", 7)");
    }
    unsigned long StoredLine(unsigned long document, const char* status, long item, const char* code, const char* descr,
                             int position, const char* extra = "")
    {
        return InsertId("INSERT INTO doc_c_dit (dit_dhd, dit_s_stt, dit_itm, dit_kit_id, dit_descr, dit_qty, dit_up, "
                        "dit_tax, dit_pos" +
                        std::string(*extra ? ", dit_s_lbl, dit_unit, dit_descr2" : "") + ") VALUES (" + Id(document) +
                        ", '" + status + "', " + std::to_string(item) + ", '" + code + "', '" + descr +
                        "', 2, 10, 23, " + std::to_string(position) + (*extra ? ", " : "") + extra + ")");
    }
};

// Every part of a document survives a temporary store and a load into a fresh object, and a second
// store leaves one comment and one set of tax lines.
TEST_F(DocStorage, ADocumentComesBackWholeAndStoringTwiceKeepsOneOfEach)
{
    unsigned long memo = Stored("Tc", "GT", "5");
    WorkDoc doc;
    NewTemporary(doc);
    doc.Head().Set("dhd_obs", "Entregar de manha");
    doc.GetRows() = {
        Line("P00000", m_world.article, "A1", "Parafuso", "3", "10"),
        Line("P00010", m_world.serialArticle, "SN1", "Berbequim", "2", "40"),
        Line("S00000", m_world.service, "SRV", "Montagem", "1", "25"),
        Line("T00000", 0, "", "Texto livre", "0", "0"),
        Line("D00000", static_cast<long>(memo), "", "Guia GT 5", "1", "0"),
    };
    doc.GetSNMoves(1) = {Serial("SN-0001", m_world.serialArticle), Serial("SN'0002", m_world.serialArticle)};
    doc.Taxes().AddTaxAmount(CDecimal(23), CDecimal("135"), false);
    doc.Taxes().AddTaxAmount(CDecimal(6), CDecimal("25"), false);
    doc.HeadReasons().Add(std::string("C"), std::string("Credito acordado"));
    ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
    const unsigned long id = doc.GetRFI();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Rows("SELECT dit_pos FROM doc_c_dit WHERE dit_dhd=" + Id(id) + " ORDER BY rfi"), "0;1;2;3;4");

    // A reason entered on a stored line, then the document stored again.
    doc.RowReasons().Add(std::to_string(doc.GetRows()[0].rfi), std::string("Caixa danificada"));
    ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
    EXPECT_EQ(doc.GetRFI(), id);
    EXPECT_EQ(Count("doc_c_dhd WHERE rfi=" + Id(id)), "1");
    EXPECT_EQ(Count("doc_c_dcm WHERE dcm_dhd=" + Id(id)), "1");
    EXPECT_EQ(Count("doc_c_dvl WHERE dvl_dhd=" + Id(id) + " AND dvl_type='TI'"), "2");
    EXPECT_EQ(Count("doc_c_dci WHERE dci_dhd=" + Id(id)), "2");
    EXPECT_EQ(Count("doc_c_snb WHERE snb_dhd=" + Id(id)), "2");

    WorkDoc loaded;
    ASSERT_TRUE(loaded.LoadObject(id)) << Errors();
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.GetRFI(), id);
    for (const char* column : {"dhd_ser", "dhd_sqno", "dhd_typcod", "dhd_dt", "dhd_dt_ef", "dhd_ent", "dhd_ent_id",
                               "dhd_bil_a", "dhd_shp_a", "dhd_terms", "dhd_s_stt", "dhd_s_tmp", "dhd_obs", "dhd_cur"})
        EXPECT_EQ(loaded.Col(column), doc.Col(column)) << column;
    EXPECT_STREQ(loaded.GetEntRecord().ent_id, "C1");
    EXPECT_EQ(loaded.BillAddr().GetCurrentRFI(), m_world.customerBilling);
    EXPECT_EQ(loaded.ShipAddr().GetCurrentRFI(), m_world.customerShipping);
    EXPECT_EQ(Lines(loaded.GetRows()), "1 P00000 A1 Parafuso\n2 P00010 SN1 Berbequim\n3 S00000 SRV Montagem\n"
                                       "4 T00000  Texto livre\n5 D00000  Guia GT 5\n");
    for (size_t i = 0; i < doc.GetRows().size(); ++i)
        EXPECT_EQ(loaded.GetRows()[i].rfi, doc.GetRows()[i].rfi) << i;
    EXPECT_TRUE(loaded.HasArticle() && loaded.HasService() && loaded.HasText() && loaded.HasDoc());
    EXPECT_TRUE(loaded.HasQuantities());

    ASSERT_TRUE(loaded.LoadSNBuffer(loaded.GetRows()[1].rfi)) << Errors();
    const std::vector<sn_node_stru>& numbers = loaded.GetSNMoves(1);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_STREQ(numbers[0].id, "SN-0001");
    EXPECT_STREQ(numbers[1].id, "SN'0002");
    EXPECT_EQ(numbers[1].item, m_world.serialArticle);

    EXPECT_STREQ(loaded.RowReasons().LookupKey(std::to_string(loaded.GetRows()[0].rfi).c_str()), "Caixa danificada");
    EXPECT_EQ(loaded.RowReasons().size(), 1u);
    EXPECT_STREQ(loaded.HeadReasons().LookupKey("C"), "Credito acordado");
    EXPECT_EQ(loaded.HeadReasons().size(), 1u);

    ASSERT_EQ(loaded.Taxes().size(), 2u);
    EXPECT_EQ(loaded.Taxes().Lines()[0].dvl_pct, CDecimal(23));
    EXPECT_EQ(loaded.Taxes().Lines()[0].dvl_amt, CDecimal("135"));
    EXPECT_EQ(loaded.Taxes().Lines()[0].dvl_val, CDecimal("31.05"));
    EXPECT_EQ(loaded.Taxes().Lines()[1].dvl_val, CDecimal("1.5"));
    EXPECT_EQ(Errors(), "");

    // An empty note leaves no comment row.
    loaded.Head().Set("dhd_obs", "");
    ASSERT_TRUE(loaded.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
    EXPECT_EQ(Count("doc_c_dcm WHERE dcm_dhd=" + Id(id)), "0");
    EXPECT_EQ(Count("doc_c_dvl WHERE dvl_dhd=" + Id(id) + " AND dvl_type='TI'"), "2");
}

TEST_F(DocStorage, AnIncompleteHeaderIsRefused)
{
    struct Case {
        const char* status;
        const char* series;
    } const cases[] = {{"", "FT"}, {"001000", "FT"}, {"001002", ""}, {"001002", "   "}};
    for (const Case& c : cases) {
        WorkDoc doc;
        NewTemporary(doc);
        doc.Head().Set("dhd_s_stt", c.status);
        doc.Head().Set("dhd_ser", c.series);
        doc.GetRows() = {Line("P00000", m_world.article, "A1", "Parafuso", "1", "10")};
        EXPECT_FALSE(doc.StoreDoc(CKelmDoc::editFinal, false)) << c.status << "/" << c.series;
        EXPECT_EQ(Errors(), "StoreDoc|");
        ClearErrors();
    }
    EXPECT_EQ(Count("doc_c_dhd") + Count("doc_c_dit"), "00");
}

// A final store of a modified document puts every line back under the number of the line it
// replaces, with its reason; a line copied from another document takes the reason entered on the
// line it was copied from.
TEST_F(DocStorage, AFinalStoreKeepsTheLineNumbersAndCarriesTheReasons)
{
    WorkDoc doc;
    NewTemporary(doc);
    doc.Head().Set("dhd_s_tmp", "0");
    doc.SetRFI(5000);
    doc.SetModifying(true);
    doc.GetRows() = {Line("P00000", m_world.article, "A1", "Replaces 4242", "1", "10"),
                     Line("P00000", m_world.article, "A1", "Copied from 777", "1", "10"),
                     Line("T00000", 0, "", "New", "0", "0")};
    doc.GetRows()[0].dit_r_4 = 4242;
    doc.GetRows()[0].rfi = 31;   // its temporary line
    doc.GetRows()[2].rfi = 33;
    doc.OriginRowMap()[1] = 777;
    doc.RowReasons().Add(std::string("4242"), std::string("Of the stored line"));
    doc.RowReasons().Add(std::string("777"), std::string("Of the origin line"));
    ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editFinal, false)) << Errors();
    EXPECT_EQ(doc.GetRFI(), 5000u);
    const unsigned long copied = doc.GetRows()[1].rfi;
    EXPECT_EQ(doc.GetRows()[0].rfi, 4242u);
    EXPECT_EQ(doc.GetRows()[0].dit_r_4, 0);
    EXPECT_NE(doc.GetRows()[2].rfi, 33u);
    EXPECT_EQ(Rows("SELECT rfi, dit_dhd, dit_r_4 FROM doc_c_dit ORDER BY dit_pos"),
              "4242|5000|0;" + Id(copied) + "|5000|0;" + Id(doc.GetRows()[2].rfi) + "|5000|0");
    EXPECT_EQ(Rows("SELECT dci_dit, dci_type, dci_reason FROM doc_c_dci ORDER BY dci_dit"),
              "4242|F|Of the stored line;" + Id(copied) + "|F|Of the origin line");
    EXPECT_TRUE(doc.OriginRowMap().empty());
    EXPECT_EQ(One("SELECT dhd_s_tmp, dhd_pri FROM doc_c_dhd WHERE rfi=5000"), "0|45");
    EXPECT_EQ(One("SELECT REPLACE(log_objinfo, ' ', '') FROM sys_log WHERE log_objtab='doc_c_dhd' AND log_objrfi=5000"),
              "FT1");
}

// A temporary invoice made from a delivery memo rewrites its lines from memory when stored again;
// any other temporary document leaves its stored lines to the line operations.
TEST_F(DocStorage, OnlyAnInvoiceFromADeliveryRewritesItsStoredLines)
{
    unsigned long memo = Stored("Tc", "GT", "5");
    for (bool fromDelivery : {true, false}) {
        WorkDoc doc;
        NewTemporary(doc);
        if (fromDelivery)
            doc.Head().Set("dhd_org", static_cast<unsigned long>(memo));
        doc.GetRows() = {Line("P00000", m_world.article, "A1", "Before", "1", "10")};
        ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
        WorkDoc loaded;
        ASSERT_TRUE(loaded.LoadObject(doc.GetRFI())) << Errors();
        EXPECT_EQ(loaded.ClassifiedInvoiceFromDelivery(), fromDelivery);
        Put(loaded.GetRows()[0].dit_descr, "After");
        ASSERT_TRUE(loaded.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
        EXPECT_EQ(One("SELECT dit_descr FROM doc_c_dit WHERE dit_dhd=" + Id(doc.GetRFI())),
                  fromDelivery ? "After" : "Before");
    }
}

TEST_F(DocStorage, LoadingWhatIsNotThere)
{
    WorkDoc doc;
    EXPECT_FALSE(doc.LoadObject(0));
    EXPECT_EQ(doc.GetRFI(), 0u);
    EXPECT_FALSE(doc.LoadObject(987654));
    EXPECT_EQ(doc.GetRFI(), 987654u);
    EXPECT_FALSE(doc.IsLoaded());
    EXPECT_TRUE(doc.GetRows().empty());
    EXPECT_EQ(Errors(), "");
}

// The order of the lines is the program's own text; anything else never reaches the database.
TEST_F(DocStorage, TheLineOrderIsAPlainColumnList)
{
    unsigned long invoice = Stored("Ic", "FT", "1");
    StoredLine(invoice, "T00000", 0, "", "First", 1);
    StoredLine(invoice, "T00000", 0, "", "Second", 2);
    struct Case {
        const char* order;
        bool ok;
        const char* first;
    } const cases[] = {
        {"dit_pos DESC,rfi", true, "Second"},        {"doc_c_dit.dit_pos, rfi asc", true, "First"},
        {"dit_pos;DROP TABLE doc_c_dit", false, ""}, {"dit_pos, (SELECT 1)", false, ""},
        {"dit_pos DESC LIMIT 1", false, ""},         {"'x'", false, ""},
    };
    for (const Case& c : cases) {
        WorkDoc doc;
        EXPECT_EQ(doc.LoadObject(invoice, false, c.order), c.ok) << c.order;
        EXPECT_EQ(doc.GetRows().empty() ? std::string() : std::string(doc.GetRows()[0].dit_descr), c.first) << c.order;
        if (!c.ok) {
            EXPECT_EQ(Errors(), "LoadObject: the line order is not a list of columns|") << c.order;
            ClearErrors();
        } else {
            EXPECT_EQ(doc.GetRows()[0].dit_pos, 1);
        }
    }
    EXPECT_EQ(Count("doc_c_dit"), "2");
}

TEST_F(DocStorage, ReasonsOfTheWholeDocumentAndTheModeOfABilledDocumentWithArticles)
{
    struct Case {
        const char* status;
        const char* lineStatus;
        const char* loadedStatus;
        const char* headReasons;   // in order
    } const cases[] = {
        {"n01002", "P00000", "n01002", "C=Motivo C,A=Motivo A"},
        {"001002", "P00000", "001002", "C=Motivo C"},
        {"001004", "P00000", "001002", "C=Motivo C"},   // an article line makes a billed document commercial
        {"001004", "D00000", "001004", "C=Motivo C"},
    };
    for (const Case& c : cases) {
        unsigned long invoice = Stored("Ic", "FT", "1", c.status);
        StoredLine(invoice, c.lineStatus, 0, "", "Linha", 1);
        for (const char* kind : {"A", "C"})
            Sql("INSERT INTO doc_c_dci (dci_dhd, dci_dit, dci_type, dci_reason) VALUES (" + Id(invoice) + ", 0, '" +
                kind + "', 'Motivo " + kind + "')");
        WorkDoc doc;
        ASSERT_TRUE(doc.LoadObject(invoice)) << Errors();
        EXPECT_EQ(doc.Col("dhd_s_stt"), c.loadedStatus) << c.status << " " << c.lineStatus;
        EXPECT_STREQ(doc.Header().dhd_s_stt, c.loadedStatus);
        std::string keys, key, label;
        for (bool more = doc.HeadReasons().GetFirst(key, label); more; more = doc.HeadReasons().GetNext(key, label))
            keys += (keys.empty() ? "" : ",") + key + "=" + label;
        EXPECT_EQ(keys, c.headReasons) << c.status;
    }
}

TEST_F(DocStorage, PartyOriginAndAddressesOfALoadedDocument)
{
    unsigned long order = Stored("Oc", "EN", "1");
    unsigned long invoice = Stored("Ic", "FT", "2");
    Sql("UPDATE doc_c_dhd SET dhd_org=" + Id(order) + ", dhd_cnt=" + Id(m_world.customerContact) +
        " WHERE rfi=" + Id(invoice));
    StoredLine(invoice, "P00000", m_world.article, "A1", "Parafuso", 1);
    WorkDoc doc;
    ASSERT_TRUE(doc.LoadObject(invoice)) << Errors();
    EXPECT_EQ(doc.GetOriginDoc().rfi, order);
    EXPECT_EQ(doc.ClassifiedOrgType(), 'O');
    EXPECT_EQ(doc.Contact().GetCurrentRFI(), m_world.customerContact);
    // No billing address in the header: the party's business address, written into the header.
    EXPECT_EQ(doc.Col("dhd_bil_a"), Id(m_world.customerBilling));
    EXPECT_EQ(doc.BillAddr().GetCurrentRFI(), m_world.customerBilling);
    EXPECT_EQ(doc.ShipAddr().GetCurrentRFI(), m_world.customerBilling);

    // An origin that is gone is forgotten; a one-off party is unpacked from the header.
    Sql("DELETE FROM doc_c_dhd WHERE rfi=" + Id(order));
    Sql("UPDATE doc_c_dhd SET dhd_ent=0, dhd_ent_data='Cliente Avulso' WHERE rfi=" + Id(invoice));
    ASSERT_TRUE(doc.LoadObject(invoice)) << Errors();
    EXPECT_EQ(doc.GetOriginDoc().rfi, 0u);
    EXPECT_EQ(doc.ClassifiedOrgType(), 0);
    EXPECT_STREQ(doc.Entity().GetStr("ent_name"), "Cliente Avulso");
    EXPECT_EQ(Errors(), "");
}

// The printable form of an invoice made from two delivery memos: per memo a heading without
// amounts, the memo's lines and a blank line; the taxes of the memos are summed.
TEST_F(DocStorage, AnInvoiceOfDeliveryMemosPrintsEachMemoInTurn)
{
    unsigned long first = Stored("Tc", "GT", "1", "101002", "4.6");
    unsigned long second = Stored("Tc", "GT", "2", "101002", "2.3");
    Sql("UPDATE doc_c_dhd SET dhd_descr='Obra da escola' WHERE rfi=" + Id(second));
    StoredLine(first, "P00000", m_world.article, "A1", "Parafuso", 2);
    StoredLine(first, "S00000", m_world.service, "SRV", "Montagem", 1);
    StoredLine(second, "P00000", m_world.article, "A1", "Anilha", 1);
    unsigned long invoice = Stored("Ic", "FT", "3", "001004", "6.9");
    StoredLine(invoice, "D00000", static_cast<long>(first), "", "Guia GT 1", 1, "'T', 'GT', ''");
    StoredLine(invoice, "D00000", static_cast<long>(second), "", "Guia GT 2", 2, "'T', 'GT', 'Segunda entrega'");

    WorkDoc doc;
    doc.SetExpandSerialNumbers(true);
    ASSERT_TRUE(doc.LoadObject(invoice)) << Errors();
    EXPECT_EQ(Lines(doc.GetRows()), "1 D00000  Guia GT 1\n"
                                    "1 S00000 SRV Montagem\n"
                                    "3 T00000  Montagem no local\n"
                                    "2 P00000 A1 Parafuso\n"
                                    "5 T00000  \n"
                                    "2 D00000  Guia GT 2\n"
                                    "7 T00000  Segunda entrega\n"
                                    "8 T00000  Obra da escola\n"
                                    "1 P00000 A1 Anilha\n"
                                    "10 T00000  \n");
    const dit_stru& heading = doc.GetRows()[0];
    EXPECT_TRUE(heading.dit_qty.IsZero() && heading.dit_up.IsZero() && heading.dit_tax.IsZero() &&
                heading.dit_tliq.IsZero());
    EXPECT_EQ(doc.GetRows()[3].dit_qty, CDecimal(2));
    EXPECT_EQ(doc.ReferredTaxes(), CDecimal("6.9"));
    EXPECT_EQ(Errors(), "");

    // Taxes that do not add up are reported, and the document loads all the same.
    Sql("UPDATE doc_c_dhd SET dhd_taxes=7 WHERE rfi=" + Id(invoice));
    ASSERT_TRUE(doc.LoadObject(invoice));
    EXPECT_EQ(Errors(), "Invalid VAT amounts|");
}

// Serial numbers are printed after their line; one with a bar code shows the bar code, then "/"
// and the number. Lines that do not fit the description width go on the next text line.
TEST_F(DocStorage, SerialNumbersArePrintedAfterTheirLine)
{
    Sql("UPDATE stk_sn SET ksn_bc1='BC123' WHERE rfi=" + Id(m_world.serial1));
    Sql("UPDATE stk_sn SET ksn_id='SN''0002' WHERE rfi=" + Id(m_world.serial2));
    unsigned long invoice = Stored("Ic", "FT", "1");
    unsigned long line = StoredLine(invoice, "P00010", m_world.serialArticle, "SN1", "Berbequim", 1);
    unsigned long other = StoredLine(invoice, "P00010", m_world.serialArticle, "SN1", "Berbequim", 2);
    auto move = [&](unsigned long serial, unsigned long onLine) {
        Sql("INSERT INTO stk_sn_mov (ksm_kit, ksm_sn, ksm_type, ksm_ety, ksm_dit, ksm_dhd) VALUES (" +
            Id(m_world.serialArticle) + ", " + Id(serial) + ", 'S', 'c', " + Id(onLine) + ", " + Id(invoice) + ")");
    };
    move(m_world.serial1, line);
    move(m_world.serial2, line);
    unsigned long more[4];
    for (int i = 0; i < 4; ++i) {
        more[i] = InsertId("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit) VALUES ('S', 'LONG-NUMBER-" +
                           std::to_string(i) + "', " + Id(m_world.serialArticle) + ")");
        move(more[i], other);
    }
    WorkDoc doc;
    doc.SetExpandSerialNumbers(true);
    ASSERT_TRUE(doc.LoadObject(invoice)) << Errors();
    EXPECT_EQ(Lines(doc.GetRows()), "1 P00010 SN1 Berbequim\n"
                                    "2 T00000  S/N: BC123, /SN-0001, SN'0002\n"
                                    "2 P00010 SN1 Berbequim\n"
                                    "4 T00000  S/N: LONG-NUMBER-0, LONG-NUMBER-1\n"
                                    "5 T00000  LONG-NUMBER-2, LONG-NUMBER-3\n");
    EXPECT_EQ(Errors(), "");
}

// What the lines name is read for all of them at once: each line still gets its own reason (the
// first row entered for it, trimmed; none when that row is blank) and, when shown or modified, its
// own article; a line whose article is gone keeps its stored texts. The lines of a document copied
// from an order line make it one over an order.
TEST_F(DocStorage, EachLineTakesItsOwnReasonAndArticle)
{
    unsigned long invoice = Stored("Ic", "FT", "1");
    unsigned long other = Stored("Ic", "FT", "2");
    const unsigned long old = StoredLine(invoice, "P00000", m_world.article, "A1", "Parafuso antigo", 1);
    const unsigned long kit = StoredLine(invoice, "P00000", m_world.kit, "KIT", "Conjunto", 2);
    const unsigned long same = StoredLine(invoice, "P00000", m_world.article, "A1", "Parafuso", 3);
    const unsigned long gone = StoredLine(invoice, "P00000", 987654, "ZZ", "Artigo apagado", 4);
    const unsigned long service = StoredLine(invoice, "S00000", m_world.service, "SRV", "Montagem", 5);
    auto reason = [&](unsigned long document, unsigned long line, const char* kind, const char* text) {
        Sql("INSERT INTO doc_c_dci (dci_dhd, dci_dit, dci_type, dci_reason) VALUES (" + Id(document) + ", " +
            Id(line) + ", '" + kind + "', '" + text + "')");
    };
    reason(invoice, old, "F", "Caixa danificada");
    reason(invoice, same, "F", "   ");
    reason(invoice, same, "F", "Second row");
    reason(invoice, gone, "F", "  Riscado  ");
    reason(invoice, kit, "C", "Not a line reason");
    reason(other, service, "F", "Of another document");
    Sql("UPDATE stk_item SET kit_descr='Parafuso novo', kit_unit='CX' WHERE rfi=" + Id(m_world.article));

    auto reasons = [](WorkDoc& doc) {
        std::string text, key, label;
        for (bool more = doc.RowReasons().GetFirst(key, label); more; more = doc.RowReasons().GetNext(key, label))
            text += key + "=" + label + ";";
        return text;
    };

    // Shown, the lines are printable (articles expanded, reasons printed); modified, they take their
    // articles' current texts.
    struct Case {
        bool shown;
        const char* lines;
    } const cases[] = {
        {true, "1 P00000 A1 Parafuso antigo\n2 T00000  Reason: Caixa danificada\n2 P00000 KIT Conjunto\n"
               "4 T00000 A1 Parafuso\n5 T00000 SN1 Berbequim\n3 P00000 A1 Parafuso\n4 P00000 ZZ Artigo apagado\n"
               "8 T00000  Reason: Riscado\n5 S00000 SRV Montagem\n10 T00000  Montagem no local\n"},
        {false, "1 P00000 A1 Parafuso novo\n2 P00000 KIT Conjunto\n3 P00000 A1 Parafuso novo\n"
                "4 P00000 ZZ Artigo apagado\n5 S00000 SRV Montagem\n"},
    };
    for (const Case& c : cases) {
        WorkDoc doc;
        doc.SetExpandSerialNumbers(c.shown);
        doc.SetModifying(!c.shown);
        ASSERT_TRUE(doc.LoadObject(invoice)) << Errors();
        EXPECT_EQ(reasons(doc), Id(old) + "=Caixa danificada;" + Id(gone) + "=Riscado;") << c.shown;
        EXPECT_EQ(Lines(doc.GetRows()), c.lines);
        EXPECT_STREQ(doc.GetRows()[0].dit_unit, c.shown ? "" : "CX");
        EXPECT_FALSE(doc.ClassifiedOverOrderOrConsignation());
    }
    EXPECT_EQ(Errors(), "");

    // Copied from an invoice's line, then from an order's.
    unsigned long order = Stored("Oc", "EC", "1");
    const unsigned long ordered = StoredLine(order, "P00000", m_world.article, "A1", "Parafuso", 1);
    for (const auto& [referred, overOrder] : {std::pair{service, false}, std::pair{ordered, true}}) {
        Sql("UPDATE doc_c_dit SET dit_po_dit=" + Id(referred) + " WHERE rfi=" + Id(same));
        WorkDoc doc;
        ASSERT_TRUE(doc.LoadObject(invoice)) << Errors();
        EXPECT_EQ(doc.ClassifiedOverOrderOrConsignation(), overOrder) << referred;
    }
}

// Storing a working copy again rewrites the serial-number buffer of a line whose numbers changed in
// memory, removed ones included, and leaves the buffer rows of other documents' lines alone.
TEST_F(DocStorage, StoringAWorkingCopyAgainRewritesTheSerialBuffersThatChanged)
{
    WorkDoc doc;
    NewTemporary(doc);
    doc.GetRows() = {Line("P00010", m_world.serialArticle, "SN1", "Berbequim", "1", "40"),
                     Line("P00010", m_world.serialArticle, "SN1", "Berbequim", "1", "40"),
                     Line("P00000", m_world.article, "A1", "Parafuso", "1", "10")};
    doc.GetSNMoves(0) = {Serial("SN-0001", m_world.serialArticle)};
    doc.GetSNMoves(1) = {Serial("SN-0002", m_world.serialArticle)};
    ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
    Sql("INSERT INTO doc_c_snb (snb_dhd, snb_dit, snb_kit, snb_id) VALUES (777, 778, " + Id(m_world.serialArticle) +
        ", 'OTHER')");

    doc.GetSNMoves(0).clear();
    doc.GetSNMoves(2) = {Serial("A-1", m_world.article)};
    ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
    EXPECT_EQ(Rows("SELECT snb_dit, snb_id FROM doc_c_snb ORDER BY snb_id"),
              Id(doc.GetRows()[2].rfi) + "|A-1;778|OTHER;" + Id(doc.GetRows()[1].rfi) + "|SN-0002");
    EXPECT_EQ(Errors(), "");
}

// A working copy stored again writes its tax lines only when they changed: the stored rows always
// match those in memory, and equal ones are the rows already there.
TEST_F(DocStorage, AWorkingCopyRewritesItsTaxLinesOnlyWhenTheyChange)
{
    WorkDoc doc;
    NewTemporary(doc);
    doc.GetRows() = {Line("P00000", m_world.article, "A1", "Parafuso", "3", "10")};
    doc.Taxes().AddTaxAmount(CDecimal(23), CDecimal("100"), false);
    doc.Taxes().AddTaxAmount(CDecimal(6), CDecimal("25"), false);
    ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
    const std::string taxes = "SELECT CONCAT_WS(' ', CAST(dvl_pct AS DOUBLE), CAST(dvl_amt AS DOUBLE), "
                              "CAST(dvl_val AS DOUBLE)) FROM doc_c_dvl WHERE dvl_type='TI' AND dvl_dhd=" +
                              Id(doc.GetRFI()) + " ORDER BY rfi";
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* stored;
        bool sameRows;
    } const cases[] = {
        {"nothing changed", [] {}, "23 100 23;6 25 1.5", true},
        {"an amount", [&] { doc.Taxes().Lines()[1].dvl_amt = CDecimal("50"); }, "23 100 23;6 50 1.5", false},
        {"a line more", [&] { doc.Taxes().AddTaxAmount(CDecimal(13), CDecimal("10"), false); },
         "23 100 23;6 50 1.5;13 10 1.3", false},
        {"none left", [&] { doc.Taxes().clear(); }, "", false},
    };
    for (const Case& c : cases) {
        const std::string before = Rows("SELECT rfi FROM doc_c_dvl ORDER BY rfi");
        c.change();
        ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << c.what << Errors();
        EXPECT_EQ(Rows(taxes), c.stored) << c.what;
        EXPECT_EQ(Rows("SELECT rfi FROM doc_c_dvl ORDER BY rfi") == before, c.sameRows) << c.what;
    }
    EXPECT_EQ(Errors(), "");
}

// A working copy stored again writes its note only when the stored rows are not the one row of that
// note (none for no note): an unchanged note keeps its row.
TEST_F(DocStorage, AWorkingCopyRewritesItsNoteOnlyWhenItChanges)
{
    WorkDoc doc;
    NewTemporary(doc);
    doc.GetRows() = {Line("P00000", m_world.article, "A1", "Parafuso", "3", "10")};
    ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
    const std::string notes = "SELECT CONCAT_WS(' ', dcm_pri, dcm_ser, dcm_text) FROM doc_c_dcm WHERE dcm_dhd=" +
                              Id(doc.GetRFI()) + " ORDER BY rfi";
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* stored;
        bool sameRows;
    } const cases[] = {
        {"no note", [] {}, "", true},
        {"a note", [&] { doc.Head().Set("dhd_obs", "Entregar de manha"); }, "1 0 Entregar de manha", false},
        {"the same note", [] {}, "1 0 Entregar de manha", true},
        {"another note", [&] { doc.Head().Set("dhd_obs", "Entregar de tarde"); }, "1 0 Entregar de tarde", false},
        {"a second row stored",
         [&] { Sql("INSERT INTO doc_c_dcm (dcm_dhd, dcm_pri, dcm_text) VALUES (" + Id(doc.GetRFI()) + ", 2, 'X')"); },
         "1 0 Entregar de tarde", false},
        {"no note left", [&] { doc.Head().Set("dhd_obs", ""); }, "", false},
    };
    for (const Case& c : cases) {
        const std::string before = Rows("SELECT rfi FROM doc_c_dcm ORDER BY rfi");
        c.change();
        ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << c.what << Errors();
        EXPECT_EQ(Rows(notes), c.stored) << c.what;
        EXPECT_EQ(Rows("SELECT rfi FROM doc_c_dcm ORDER BY rfi") == before, c.sameRows) << c.what;
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(DocStorage, ThePaymentListsTheDocumentsItSettles)
{
    unsigned long first = Stored("Ic", "FT", "             12");
    unsigned long second = Stored("Ic", "F''T", "A-3");
    unsigned long receipt = Stored("Pc", "RC", "1", "011001");
    StoredLine(receipt, "D00000", static_cast<long>(first), "", "FT 12", 1);
    StoredLine(receipt, "d00010", static_cast<long>(second), "", "F''T A-3", 2);
    StoredLine(receipt, "T00000", static_cast<long>(first), "", "Texto", 3);
    StoredLine(receipt, "D00000", 987654, "", "Gone", 4);
    Sql("UPDATE doc_c_dit SET dit_up=1234.5 WHERE dit_dhd=" + Id(receipt));
    CMyDB lines;
    std::vector<RelatedDocsStru> items;
    ASSERT_TRUE(GetRelatedDocItems(receipt, items, lines, "doc_c_dhd", "doc_c_dit")) << Errors();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].document, "FT 12");
    EXPECT_EQ(items[1].document, "F'T A-3");
    EXPECT_EQ(items[0].salesRep, 7);
    EXPECT_EQ(items[0].date, CMyDateTime("2024-03-05").FormatDate());
    EXPECT_EQ(items[0].amount, fmtnum(CDecimal("1234.5"), 0, 0, fmtMoney | fmtThousands));

    // Several payments in one statement: each gets its own entries, in the order of its lines, and a
    // document that settles nothing an empty list.
    unsigned long other = Stored("Pc", "RC", "2", "011001");
    StoredLine(other, "D00000", static_cast<long>(second), "", "F''T A-3", 1);
    RelatedDocsByDocument byDocument;
    ASSERT_TRUE(GetRelatedDocItems({receipt, first, other}, byDocument, lines, "doc_c_dhd", "doc_c_dit")) << Errors();
    ASSERT_EQ(byDocument.size(), 3u);
    std::string listed;
    for (unsigned long document : {receipt, first, other}) {
        listed += "|";
        for (const RelatedDocsStru& item : byDocument[document])
            listed += item.document + ";";
    }
    EXPECT_EQ(listed, "|FT 12;F'T A-3;||F'T A-3;");

    std::vector<RelatedDocsStru> none;
    EXPECT_FALSE(GetRelatedDocItems(first, none, lines, "doc_c_dhd", "doc_c_dit"));
    EXPECT_FALSE(GetRelatedDocItems(receipt, none, lines, "doc_c_dhd WHERE 1=1 --", "doc_c_dit"));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Errors(), "GetRelatedDocItems: invalid table name|");
}

}  // namespace
}  // namespace engine_test
