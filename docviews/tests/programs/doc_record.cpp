// A CGI program that hosts the document record screen behind the road of a main program (sign-in
// through CLogin::LoginDefaults, so that the shell's "dy1" service stores what the page edits in
// place), in the documents area "D" on the customer side: each request creates the screen, calls
// BrowserClient and deletes it, as the document lists do. The company database is one laid out by
// kelm-seed; the browser tests drive it.
//
//   setup=1   lays out the document tables the screen reads and adds a pending invoice of the
//             customer C1, whose stored texts hold quotes and markup: the series' title, the notes,
//             a line's unit and the customer's e-mail, and the article A1 ("Parafuso") the edit page's
//             entry row finds by its code. Its series rows are in the company's document language,
//             where the pickers look a document's series up. Writes <p id="setup"> with the
//             invoice's record number (0 when the database refused something) and <p id="series">
//             with the series' record number.
//   setup=2, linked=<order>, and the pickers' pop-ups (wOrders, wDoc ...): see ServeOrderPickerWorld
//             and picker_pages.h
//   anything else goes to the screen ("DDet:stt=110&DDet:rfi=<n>" shows the invoice).

#include "appshell.h"
#include "docdetails.h"
#include "document_host.h"
#include "picker_pages.h"

#include "basicapp.h"

#include "addresses.h"
#include "articles.h"
#include "couriers.h"
#include "dochead.h"
#include "docitems.h"
#include "docsignature.h"
#include "doctypes.h"
#include "entities.h"
#include "paytypes.h"
#include "projects.h"
#include "services.h"
#include "stockmoves.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "sysconfig.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the texts below hold (as an SQL text): an apostrophe, quotes and a script element that must
// stay text; run, it would set the page's variable "ran".
#define MARKUP "''\"<script>ran=1</script>"

unsigned long LayOutWorld(unsigned long& series)
{
    if (!LayOutDocumentTables())
        return 0;
    CMyDB* db = GetDatabase();
    if (!db ||
        !db->Execute("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_tax, kit_stock, "
                     "kit_s_sn, kit_s_lot, kit_s_hdn, kit_s_comp, kit_s_blk) VALUES ('R', 'A1', 'Parafuso', 'UN', 10, "
                     "23, 100, '0', '0', '0', '0', '0')") ||
        !db->Execute("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
                     "ser_title, ser_c_mnu_u) VALUES ('%s', 'i', 'v', 'I', 'c', 'FT', 'Ic', 'FT " MARKUP "', '1')",
                     db->EscapeSQLString(GetDocLangID()).c_str()))
        return 0;
    series = static_cast<unsigned long>(db->GetLastSerial());
    if (!db->Execute("INSERT INTO ent_c_ent (ent_id, ent_name, ent_email, ent_cur) VALUES ('C1', 'Cliente Um', "
                     "'c1" MARKUP "@example.pt', 'EUR')"))
        return 0;
    const unsigned long customer = static_cast<unsigned long>(db->GetLastSerial());
    if (!db->Execute("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_ety, dhd_dt, dhd_s_stt, "
                     "dhd_s_tmp, dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_ref) VALUES ('FT', '1', 'Ic', 'I', 'c', "
                     "CURDATE(), '000002', '0', 10, 10, 'EUR', %lu, 'first')",
                     customer))
        return 0;
    const unsigned long invoice = static_cast<unsigned long>(db->GetLastSerial());
    // The document's notes (dhd_obs) are kept beside it.
    if (!db->Execute("INSERT INTO doc_c_dcm (dcm_dhd, dcm_text) VALUES (%lu, 'Entregar " MARKUP "')", invoice))
        return 0;
    if (!db->Execute("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_kit_id, dit_descr, dit_qty, "
                     "dit_unit, dit_up, dit_tliq, dit_pos) VALUES (%lu, 'Ic', 'P', 'P00000', 'A1', 'Parafuso', 1, "
                     "'m\"<script>', 10, 10, 1)",
                     invoice))
        return 0;
    return invoice;
}

bool ServeOrderPickerWorld();

class CDocRecordHost : public CBasicApp {
public:
    CDocRecordHost() : CBasicApp("docrecord", "Document record") {}

    bool Run() override
    {
        Frame.SetAreaCode("D");
        Frame.SetEntType(etCustomer);
        if (GetCGILong("setup") == 1) {
            unsigned long series = 0;
            const unsigned long invoice = LayOutWorld(series);
            cgiout("<p id=\"setup\">%lu</p><p id=\"series\">%lu</p>", invoice, series);
            return true;
        }
        if (ServeOrderPickerWorld() || ServeDocPickerPage())
            return true;
        std::unique_ptr<CDocDetails, void (*)(CDocDetails*)> screen(AllocateDocDetails(), DeleteDocDetails);
        screen->BrowserClient();
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sDocuments"; }
    const char* ScriptName() override { return "doc_record.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CDocRecordHost>("docrecord", argc, argv);
}

namespace {

// The order pickers' part of the world (after setup=1): "setup=2" adds the order series EC "Oc"
// and an open order of C1 with two lines of the article A9, and writes <p id="setup"> with the
// order's record number and <p id="series"> with the invoice series' one; "linked=<order>" writes
// <p id="linked"> with the number of lines of other documents that came from that order's lines
// (dit_order, dit_po_dit and dit_po_dhd naming the order's line and the order).
bool ServeOrderPickerWorld()
{
    CMyDB* db = GetDatabase();
    const long order = GetCGILong("linked");
    if (order != 0) {
        std::string count = "0";
        if (db && db->Open("SELECT COUNT(*) FROM doc_c_dit line JOIN doc_c_dit ordered ON line.dit_order=ordered.rfi "
                           "AND line.dit_po_dit=ordered.rfi AND line.dit_po_dhd=ordered.dit_dhd WHERE ordered.dit_dhd=%ld "
                           "AND line.dit_dhd<>%ld", order, order)) {
            if (db->Fetch())
                count = db->GetColValue(1);
            db->Close();
        }
        cgiout("<p id=\"linked\">%s</p>", count.c_str());
        return true;
    }
    if (GetCGILong("setup") != 2)
        return false;
    unsigned long made = 0, series = 0;
    if (db && db->Open("SELECT rfi FROM doc_series WHERE ser_id='FT'")) {
        if (db->Fetch())
            series = std::strtoul(db->GetColValue(1), nullptr, 10);
        db->Close();
    }
    if (db && db->Execute("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                          "ser_typcod, ser_title, ser_c_mnu_u) VALUES ('%s', 'e', 'v', 'O', 'c', 'EC', 'Oc', "
                          "'Encomenda', '1')",
                          db->EscapeSQLString(GetDocLangID()).c_str()) &&
        db->Execute("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_tax, kit_stock, kit_s_sn, "
                    "kit_s_lot, kit_s_hdn, kit_s_comp, kit_s_blk) VALUES ('R', 'A9', 'Anilha', 'UN', 4, 23, 100, '0', "
                    "'0', '0', '0', '0')")) {
        const unsigned long article = static_cast<unsigned long>(db->GetLastSerial());
        if (db->Execute("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_ety, dhd_dt, dhd_s_stt, "
                        "dhd_s_tmp, dhd_cur, dhd_ent) SELECT 'EC', '1', 'Oc', 'O', 'c', CURDATE(), '000000', '0', "
                        "'EUR', rfi FROM ent_c_ent WHERE ent_id='C1'")) {
            made = static_cast<unsigned long>(db->GetLastSerial());
            for (int position = 1; position <= 2; ++position)
                if (!db->Execute("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, "
                                 "dit_descr, dit_qty, dit_s_qty, dit_unit, dit_up, dit_tax, dit_pos) VALUES (%lu, 'Oc', "
                                 "'P', 'P00000', %lu, 'A9', 'Anilha %d', %d, 0, 'UN', 4, 23, %d)",
                                 made, article, position, position + 1, position))
                    made = 0;
        }
    }
    cgiout("<p id=\"setup\">%lu</p><p id=\"series\">%lu</p>", made, series);
    return true;
}

}  // namespace
