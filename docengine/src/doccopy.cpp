// A new working document made from a stored one: a follow-up document of the source, a plain copy,
// a copy of the source's origin, or a payment naming it (docimport.h).
#include "doc_lib.h"

#include "docprocessing.h"
#include "docwork.h"
#include "records.h"

#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "stockmoves.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using docengine::CopyText;
using docengine::OneOf;

namespace {

// The header values a new document takes from the one it is made from (`from`) by the target letter.
void TakeHeaderValues(dhd_stru& to, const dhd_stru& from, char target, bool linked)
{
    // These values pass to every target, also to the bill of works that stops below. `linked`
    // governs only the references and payment details.
    to.dhd_ent = from.dhd_ent;
    CopyText(to.dhd_ent_id, from.dhd_ent_id);
    to.dhd_cnt = from.dhd_cnt;
    to.dhd_prj = from.dhd_prj;
    to.dhd_wrk = from.dhd_wrk;
    to.dhd_srep = from.dhd_srep;
    to.dhd_col = from.dhd_col;
    to.dhd_courier = from.dhd_courier;
    to.dhd_shp_a = from.dhd_shp_a;
    to.dhd_bil_a = from.dhd_bil_a;
    // A bill of works starts afresh from its return authorisation.
    if (target == 'B' && from.dhd_typcod[0] == 'A')
        return;
    CopyText(to.dhd_terms, from.dhd_terms);
    CopyText(to.dhd_cur, from.dhd_cur);
    if (linked) {
        CopyText(to.dhd_ref, from.dhd_ref);
        CopyText(to.dhd_yref, from.dhd_yref);
        CopyText(to.dhd_pay_type, from.dhd_pay_type);
        CopyText(to.dhd_pay_ref, from.dhd_pay_ref);
    }
    to.dhd_sh = from.dhd_sh;
    CopyText(to.dhd_sh_inc, from.dhd_sh_inc);
    to.dhd_sh_tax = from.dhd_sh_tax;
    // For the targets R and W these two amounts keep what the new header already had.
    if (!OneOf(target, "RW")) {
        to.dhd_irstax = from.dhd_irstax;
        to.dhd_irsnet = from.dhd_irsnet;
    }
    to.dhd_cred_amt = from.dhd_cred_amt;
    to.dhd_tot_prov = from.dhd_tot_prov;
    CopyText(to.dhd_board, from.dhd_board);
    CopyText(to.dhd_board_dt, from.dhd_board_dt);
    CopyText(to.dhd_unboard, from.dhd_unboard);
    CopyText(to.dhd_unboard_dt, from.dhd_unboard_dt);
    to.dhd_r_2 = from.dhd_r_2;
    to.dhd_loc = from.dhd_loc;
    to.dhd_dsc = from.dhd_dsc;
}

}  // namespace

// The series must already be chosen in m_Series, since its type code decides the target letter.
// The source is then loaded into this same object, remembered in m_Origin and replaced by a new
// header and adjusted lines. A false return after the load does not bring back what the object
// held before.
bool CKelmDoc::NewDocFromDoc(unsigned long source, bool keepLines, CopyMode mode, bool paymentLine)
{
    const std::string target = m_Series.GetStr("ser_typcod");
    const char letter = target.empty() ? '\0' : target[0];
    // With paymentLine set, a P or L becomes a payment with one line naming the source. Without
    // it, the copy goes on and has to pass the dmcCommercial check further down.
    if (paymentLine && OneOf(letter, "PL"))
        return NewPaymentFor(source);

    // What the screen set on the new document before the copy.
    const long keptLocation = m_Head.GetInt("dhd_loc");
    const bool keptPostponed = std::string(m_Head.GetStr("dhd_f_2")) == "1";
    const std::string keptNotes = m_Head.GetStr("dhd_obs");
    // LoadObject overwrites the header, so the screen's location, postponed flag and notes had to
    // be read before this call.
    if (!LoadObject(source))
        return false;
    bool originFound = false;
    // The source is needed only to find its origin: from here the origin's header and lines are
    // the ones copied. A source without an origin is copied itself, and the result is then not
    // linked.
    if (mode == copyFromOrigin && m_Header.dhd_org != 0) {
        if (!LoadObject(static_cast<unsigned long>(m_Header.dhd_org))) {
            TrackError(errProgram, "%s", Text("_sInvalid_Origin"));
            return false;
        }
        originFound = true;
    }
    const bool linked = mode == copyLinked || originFound;
    const bool sourceHasDocLines = m_bHasDoc;
    m_Origin = m_Header;
    // Everything below reads the source through this reference to m_Origin, because NewDoc and the
    // new values replace m_Header. m_Origin must therefore stay untouched until the end of the
    // copy.
    const dhd_stru& loaded = m_Origin;
    const char from = loaded.dhd_typcod[0];
    m_Head.RowClear();
    m_Signature.RowClear();
    m_nRFI = 0;
    NewDoc();
    dhd_stru& header = m_Header;
    CopyText(header.dhd_typcod, target.c_str());

    // The link points at the document actually loaded, which in copyFromOrigin mode is the origin;
    // the document the user started from is kept in dhd_r_1.
    if (linked) {
        header.dhd_org = static_cast<long>(loaded.rfi);
        CopyText(header.dhd_orgdty, loaded.dhd_typcod);
        CopyText(header.dhd_orgref, strfmt("%s %s", loaded.dhd_ser, TrimLeft(loaded.dhd_sqno)));
    }
    if (mode == copyFromOrigin)
        header.dhd_r_1 = static_cast<long>(source);
    // The last argument is narrower than `linked`: a copy made from the source's origin is linked,
    // but does not take over the references and payment details.
    TakeHeaderValues(header, loaded, letter, mode == copyLinked);
    const bool fromAuthorisation = letter == 'B' && from == 'A';
    if (fromAuthorisation)
        m_Rows.clear();

    // The screen's notes come first and the source's follow on a new line. If both together would
    // pass the limit, the source's notes are left out whole, not cut.
    if (*loaded.dhd_obs && keptNotes.size() + std::strlen(loaded.dhd_obs) + 3 <= 32768)
        CopyText(header.dhd_obs, (keptNotes + (keptNotes.empty() ? "" : "\n") + loaded.dhd_obs).c_str());

    if (OneOf(letter, "46")) {
        header.dhd_qty = CDecimal(1);
        header.dhd_loc = loaded.dhd_loc;
        header.dhd_loc2 = loaded.dhd_loc2;
    } else if (letter == '5') {
        // A '5' exchanges the two locations: a source with dhd_loc 3 and dhd_loc2 7 gives 7 and 3.
        // AddProducedArticle relies on this when it takes dhd_loc2 for its line.
        header.dhd_qty = loaded.dhd_qty;
        header.dhd_loc = loaded.dhd_loc2;
        header.dhd_loc2 = loaded.dhd_loc;
    } else if (!fromAuthorisation) {
        // The screen's location and postponed flag count when the goods have still to move: a
        // plain copy, a follow-up of an 'O', or a source that moved no stock. Otherwise the goods
        // have already moved, so the source's location stays and the flag is put to "0".
        if (mode == copyUnlinked || (linked && from == 'O') ||
            DocMovesStock(loaded.dhd_typcod, loaded.dhd_f_2, loaded.dhd_f_go[0]) == 0) {
            header.dhd_loc = keptLocation;
            CopyText(header.dhd_f_2, keptPostponed ? "1" : "0");
        } else {
            CopyText(header.dhd_f_2, "0");
        }
        // Location 0 is left alone on a postponed document. For the others the series' warehouse
        // fills it, and the default warehouse if the series names none.
        if (std::string(header.dhd_f_2) != "1" && header.dhd_loc == 0) {
            header.dhd_loc = m_Series.GetInt("ser_loc");
            header.dhd_loc2 = m_Series.GetInt("ser_loc2");
            if (header.dhd_loc == 0)
                header.dhd_loc = static_cast<long>(GetDefaultWarehouse());
        }
    }

    // This has to follow the steps above: the classification reads dhd_org and dhd_f_2 from the
    // new header, and CopyLines needs the resulting move type.
    if (linked) {
        ClassifyDocument(header, &loaded);
        if (OneOf(from, "BNT"))
            header.dhd_shp_dt = loaded.dhd_dt;
    } else {
        ClassifyDocument(header, nullptr);
    }
    if (OneOf(letter, "PL")) {
        if (StatusAt(loaded.dhd_s_stt, hsDocMode) != dmcCommercial) {
            TrackError(errInvalidInput, "%s", Text("_sPlease_choose_the_Document_button_instead"));
            return false;
        }
    } else if (OneOf(StatusAt(loaded.dhd_s_stt, hsSalesTax), "12")) {
        SetStatusAt(header.dhd_s_stt, hsSalesTax, StatusAt(loaded.dhd_s_stt, hsSalesTax));
    }
    if (OneOf(letter, "RW") && sourceHasDocLines) {
        TrackError(errInvalidInput, "%s", Text("_sThis_document_is_related_to_an_earlier_one"));
        m_Rows.clear();
        return false;
    }
    // The header goes into the table before the lines are made, and is read back after
    // MakeTempDoc, so that m_Header ends up equal to m_Head.
    m_Head.SetData(header);
    CopyLines(linked, mode, from);
    if (letter == '5')
        AddProducedArticle();
    // Clearing comes after CopyLines, so m_OriginRowMap still tells which source lines there were
    // although the new document has no rows.
    if (!keepLines)
        m_Rows.clear();
    m_Items.RowClear();
    m_Article.RowClear();
    // Only now can m_Origin be emptied, as `loaded` refers to it. An unlinked copy must not go on
    // looking like a document with an origin.
    if (!linked) {
        docengine::ZeroRecord(m_Origin);
        m_Head.Set("dhd_board_dt", strtimestamp(0));
    }
    MakeTempDoc();
    m_Head.GetData(m_Header);
    return true;
}

// The lines of the new document from those loaded: what a follow-up takes of each (the quantity still
// open of an order or consignment, the cost of a product template's articles), each line's origin, and
// none of the record numbers. A follow-up drops the order lines nothing is left open of.
void CKelmDoc::CopyLines(bool linked, CopyMode mode, char from)
{
    // The status is text, so "no move" is written as the character '0'; a NUL would end the string
    // there.
    const char moveType = ClassifiedMoveType() != 0 ? ClassifiedMoveType() : '0';
    const bool fromOrder = OneOf(from, "NO");
    std::vector<unsigned long> sources;
    for (dit_stru& line : m_Rows) {
        // The source number is noted before line.rfi is cleared below; afterwards it could not be
        // recovered.
        sources.push_back(line.rfi);
        if (mode == copyUnlinked) {
            // Copied as a plain document, an order starts with nothing delivered and no origin on
            // its lines.
            if (from == 'O') {
                line.dit_s_qty = CDecimal(0);
                line.dit_org = 0;
            }
            // The copy's own move type replaces the source's. Raising the kind to upper case
            // undoes the lower-case mark of a line that moved no stock.
            SetStatusAt(line.dit_s_stt, lsMoveType, moveType);
            SetStatusAt(line.dit_s_stt, lsKind,
                        static_cast<char>(std::toupper(static_cast<unsigned char>(StatusAt(line.dit_s_stt, lsKind)))));
        } else {
            if (linked) {
                line.dit_org = static_cast<long>(line.rfi);
                if (from == 'O')
                    line.dit_order = static_cast<long>(line.rfi);
            }
            // From a '6' the template quantity is kept in dit_s_qty. Articles that are not kit
            // packages are costed at kit_uc, or at kit_uc_dft when that is zero.
            if (from == '6') {
                line.dit_s_qty = line.dit_qty;
                if (IsLineKind(line.dit_s_stt, lkArticle) && m_Article.RowLoad(line.dit_itm) &&
                    !m_Article.IsKitPackage()) {
                    const CDecimal cost = m_Article.GetMoney("kit_uc");
                    line.dit_uc = cost.IsZero() ? m_Article.GetMoney("kit_uc_dft") : cost;
                }
            }
            // What remains open is taken: 10 ordered with 4 delivered gives a line of 6.
            if (fromOrder)
                line.dit_qty = line.dit_qty - line.dit_s_qty;
        }
        line.rfi = 0;
        line.dit_dhd = 0;
    }
    if (mode == copyLinked) {
        size_t kept = 0;
        for (size_t i = 0; i < m_Rows.size(); ++i) {
            dit_stru& line = m_Rows[i];
            SetStatusAt(line.dit_s_stt, lsMoveType, moveType);
            // A line of 10 with 10 delivered is now 0 and is dropped. A line that was 0 from the
            // start with nothing delivered is kept, which is why dit_s_qty is tested too.
            if (fromOrder && line.dit_qty.IsZero() && line.dit_s_qty.NotZero())
                continue;
            // Kept lines move up in place. `sources` has to shift in step, since the map below
            // pairs the two by index.
            m_Rows[kept] = line;
            sources[kept++] = sources[i];
        }
        m_Rows.resize(kept);
        sources.resize(kept);
    }
    // By index in the new document: the removed lines take their places with them.
    m_OriginRowMap.clear();
    for (size_t i = 0; i < sources.size(); ++i)
        m_OriginRowMap[static_cast<int>(i)] = sources[i];
}

// A production close produces the article its order was for.
void CKelmDoc::AddProducedArticle()
{
    if (m_Header.dhd_org == 0)
        TrackError(errProgram, "%s", Text("_sRelated_Doc"));
    // On this document dhd_ent is read as the number of an article, not of a customer or supplier.
    // If it cannot be loaded, no line is added.
    if (!m_Article.RowLoad(m_Header.dhd_ent))
        return;
    auto article = std::make_unique<kit_stru>();
    m_Article.GetData(*article);
    dit_stru line;
    docengine::ZeroRecord(line);
    docengine::TakeArticle(line, *article);
    line.dit_dt = m_Header.dhd_dt;
    CopyText(line.dit_type, "P");
    CopyText(line.dit_s_stt, "P00001");
    // The second status begins with the article's own serial and lot settings.
    CopyText(line.dit_s_stt2, (std::string(article->kit_s_sn) + article->kit_s_lot + "0000").c_str());
    line.dit_qty = m_Header.dhd_qty;
    // After the exchange made for a '5', dhd_loc2 is the source's dhd_loc, so with 3 and 7 on the
    // source the produced article is placed at 3.
    line.dit_loc1 = m_Header.dhd_loc2;
    m_Rows.push_back(line);
}

// A receipt or payment of the current series for what is still open of document `source`.
bool CKelmDoc::NewPaymentFor(unsigned long source)
{
    // A separate head reads the source, so a failed load returns before NewDoc has touched the
    // current document.
    CDocHead head(nullptr, m_cEntType);
    if (!head.RowLoad(source)) {
        TrackError(errProgram, "%s", Text("_sError_opening_Originating_document"));
        return false;
    }
    auto named = std::make_unique<dhd_stru>();
    head.GetData(*named);
    NewDoc();
    SetDocEntity(static_cast<unsigned long>(named->dhd_ent));
    SetDocStatusAndSeries(0, m_nSeriesRFI, -1, nullptr);
    // One line of kind lkDocument names the source, with quantity 1 and the source's dhd_tot as
    // its amount; Totalize then works out the new document's totals from it.
    AddLine(lkDocument, source, nullptr, nullptr, CDecimal(1), named->dhd_tot, CDecimal(0), CDecimal(0), false);
    (void)Totalize();
    return true;
}
