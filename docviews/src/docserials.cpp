// Serial and batch numbers of the traced lines of the edit page, and the reasons of its lines. Inputs
// are named by the stk_sn columns with the suffix line record number x 1000 + the number's index.
#include "docdetails.h"

#include "company.h"
#include "numfmt.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "controls.h"
#include "entactions.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "querylink.h"
#include "resources.h"
#include "serialnumbers.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The highest quantity a serial-numbered line may have, as each unit gets its own input. The
// checks use "greater than", so 1500 itself is still accepted.
constexpr int kMaxSerials = 1500;

enum class Trace { none, serial, batch };

// The line must be marked 'P' in its first status character; for series kind '5' the sixth must
// also be an odd digit. With kind '5' and dit_s_stt2 starting with '1', "P00003" gives serial and
// "P00002" none. "P0000" is too short and also gives none; the length test keeps index 5 inside
// the text.
Trace Traced(const dit_stru& line, char kind)
{
    if (line.dit_s_stt[0] != 'P')
        return Trace::none;
    if (kind == '5' && !(std::strlen(line.dit_s_stt) > 5 && (line.dit_s_stt[5] - '0') % 2 == 1))
        return Trace::none;
    return line.dit_s_stt2[0] == '1' ? Trace::serial : line.dit_s_stt2[0] == '2' ? Trace::batch : Trace::none;
}

// A set of bits, tested in SerialNumberCheckSave: 2 refuses unknown numbers on outgoing moves, 1
// refuses numbers that another article already has. Without a company both checks are off.
unsigned UniqueSN()
{
    CSysCompany* company = GetCompany();
    return company ? static_cast<unsigned>(company->GetInt("cmp_s_unique_sn")) : 0;
}

std::string InputName(const char* column, unsigned long line, int index)
{
    return std::string(column) + "_" + std::to_string(line * 1000 + static_cast<unsigned long>(index));
}

// A number as stk_sn keeps it: right-aligned to 20 when it is all digits.
std::string StoredNumber(const char* number) { return AdjustedCode(number, 20); }

bool NumberExists(CStockSN& numbers, const std::string& where) { return numbers.RowExists(where.c_str()); }

// The next number the generators offer for the article: the next free code, past the numbers
// of that type ("S" serial, "L" batch) the article already has.
std::string NextFreeNumber(unsigned long article, const char* type, std::string& seed)
{
    // The seed carries the last code from one call to the next. Empty, it makes the first try ask
    // for a proposal, or take "1" if there is none; later tries increment it. If 41 is proposed
    // but taken and 42 is free, 42 is returned, and the next call goes on from 42. The caller must
    // therefore keep one seed for all inputs of a line.
    CStockSN numbers;
    CMyDB* db = numbers.GetDatabase();
    // The bound ends the loop even when code after code is taken.
    for (int tries = 0; tries < 100000; ++tries) {
        char code[21] = {};
        std::snprintf(code, sizeof code, "%s", seed.c_str());
        if (seed.empty()) {
            if (!MakeEntCod(kEntCodePropose, static_cast<EntTypeEnum>(110), code, 20) || !*code)
                std::snprintf(code, sizeof code, "1");
        } else {
            IncrementAndCheckUniqueID(static_cast<EntTypeEnum>(110), code, 20);
        }
        // The seed is kept without padding, as it is shown in the input; StoredNumber aligns it
        // again for the lookup.
        seed = TrimLeft(code);
        char where[160];
        // The type is part of the condition, so a batch with the same number does not block a
        // serial number of the article, nor the other way round.
        std::snprintf(where, sizeof where, "ksn_kit=%lu AND ksn_id='%s' AND ksn_type='%s'", article,
                      db->EscapeSQLString(StoredNumber(seed.c_str())).c_str(), type);
        if (!NumberExists(numbers, where))
            return seed;
    }
    return seed;
}

}  // namespace

// Rebuilds the number moves of each traced line from the posted inputs, checks every number
// against stk_sn and hands the accepted ones to the document's buffer. The result is false if any
// number or line failed, but the remaining ones are still checked, so one post reports all the
// errors.
bool CDocDetails::SerialNumberCheckSave()
{
    const unsigned moveType = m_Doc.GetSNMoveType();
    // SerialNumberRowFields writes sn_movs along with its inputs. Without this test, a post from a
    // page that had no such inputs would look as if all numbers had been erased, and the stored
    // moves would be cleared.
    if (GetRFI() == 0 || m_State.GetStep() <= 2 || moveType == 0 || !PresentInCGI("sn_movs"))
        return true;
    const char kind = m_Series.ser_typcod[0];
    const unsigned unique = UniqueSN();
    // Holds an article number, not a line number, so the loop passes over every line of that
    // article and leaves its moves untouched.
    const unsigned long cleared = static_cast<unsigned long>(GetCGILong("sn_clear"));
    bool ok = true;
    std::vector<dit_stru>& lines = m_Doc.GetRows();
    for (size_t index = 0; index < lines.size(); ++index) {
        dit_stru& line = lines[index];
        const Trace trace = Traced(line, kind);
        if (trace == Trace::none || static_cast<unsigned long>(line.dit_itm) == cleared)
            continue;
        // Skips the line before its moves are cleared, so those it had are kept.
        if (trace == Trace::serial && line.dit_qty > CDecimal(kMaxSerials)) {
            TrackError(1, "%s", "_sInvalid_quantity_for_Serial_Numbers");
            ok = false;
            continue;
        }
        // A serial line has one input per unit, with the fraction cut off: a quantity of 3 reads
        // indexes 0 to 2. A batch line has a single number for the whole quantity.
        const int count = trace == Trace::serial ? static_cast<int>(line.dit_qty.ToDouble()) : 1;
        std::vector<sn_node_stru>& moves = m_Doc.GetSNMoves(static_cast<int>(index));
        moves.clear();
        for (int n = 0; n < count; ++n) {
            // Blank inputs are passed over without an error, so fewer numbers than units are not
            // reported here.
            const std::string typed = GetCGIValue(InputName("ksn_id", line.rfi, n).c_str());
            if (typed.empty())
                continue;
            CStockSN number;
            CMyDB* db = number.GetDatabase();
            // The lookups need the number in its stored, aligned form and escaped, while the node
            // and the messages keep it as typed.
            const std::string stored = db->EscapeSQLString(StoredNumber(typed.c_str()));
            char where[160];
            std::snprintf(where, sizeof where, "ksn_id='%s' AND ksn_kit=%ld", stored.c_str(), line.dit_itm);
            // Zeroed, so serial stays 0 for a number that has no record in stk_sn yet.
            sn_node_stru node{};
            std::snprintf(node.id, sizeof node.id, "%s", typed.c_str());
            node.item = static_cast<unsigned long>(line.dit_itm);
            node.line = line.rfi;
            std::string reason;
            bool accepted = true;
            // The article already has this number. A serial number must be allowed to change to
            // the status of this move; a batch is checked for quantity instead. The dates come
            // from the record, and posted ones are not read.
            if (number.RowLoad(where)) {
                node.serial = static_cast<unsigned long>(number.GetInt("rfi"));
                node.date = number.GetDateTime("ksn_dt");
                node.date2 = number.GetDateTime("ksn_dt2");
                if (trace == Trace::serial) {
                    if (!number.ValidStatusChange(moveType, CStockSN::GetSNStatus(moveType),
                                                  m_Doc.GetOriginDoc().dhd_typcod, m_State.GetState() == 202,
                                                  &reason)) {
                        TrackError(1, "'%s': %s", typed.c_str(), reason.c_str());
                        accepted = false;
                    }
                } else if (!m_Doc.ClassifiedMoveIn() && number.GetQty("ksn_qty") < line.dit_qty) {
                    // Incoming moves skip this test since they add to the batch. Otherwise a batch
                    // with 5 left is refused for a line of 8, and the message names the available
                    // quantity.
                    std::string available = fmtnum_Quantity(0, 0, number.GetQty("ksn_qty"));
                    TrackError(1, "%s: %s (%s - %s %s %s)", qvString2(nullptr, "_sShort_item_stock"), line.dit_kit_id,
                               typed.c_str(), qvString2(nullptr, "_sBatch_Qty_available"), TrimLeft(available.c_str()),
                               line.dit_unit);
                    accepted = false;
                }
            } else if ((unique & 2) && m_Doc.ClassifiedMoveOut()) {
                // Bit 2 is set and goods are leaving, so a number unknown for this article cannot
                // be used.
                TrackError(1, "%s", trace == Trace::serial ? "_sSerial_Number_not_found" : "_sBatch_Number_not_found");
                accepted = false;
            } else if ((unique & 1) &&
                       NumberExists(number, std::string("ksn_id='") + stored + "'")) {
                // The lookup with this article has already failed, so a match on the number alone
                // must belong to another article.
                TrackError(1, "%s", trace == Trace::serial ? "_sSerial_Number_relates_to_a_different_Article"
                                                           : "_sBatch_Number_relates_to_a_different_Article");
                accepted = false;
            } else {
                // A new number has no record to judge, so an empty one with the status "-" stands
                // in and goes through the same status rule as a known number.
                number.RowClear();
                number.Set("ksn_s_1", "-");
                if (!number.ValidStatusChange(moveType, CStockSN::GetSNStatus(moveType), m_Doc.GetOriginDoc().dhd_typcod,
                                              m_State.GetState() == 202, &reason)) {
                    TrackError(1, "'%s': %s", typed.c_str(), reason.c_str());
                    accepted = false;
                }
                if (trace == Trace::batch) {
                    node.date.SetFormated(GetCGIValue(InputName("ksn_dt", line.rfi, n).c_str()));
                    node.date2.SetFormated(GetCGIValue(InputName("ksn_dt2", line.rfi, n).c_str()));
                    // Keeps the span between the two dates of a new batch, and only when both are
                    // given. Each value is converted to signed before the subtraction, so an
                    // expiry before the production date gives a negative number and not a huge
                    // one.
                    if (!node.date.IsEmpty() && !node.date2.IsEmpty())
                        Session.SetN("batchExpDays", static_cast<long>(static_cast<uint32_t>(node.date2)) -
                                                         static_cast<long>(static_cast<uint32_t>(node.date)));
                }
            }
            if (!accepted) {
                ok = false;
                continue;
            }
            moves.push_back(node);
            // The codes here run opposite to those in dit_s_stt2, where '1' means serial and '2'
            // batch. The mark is set only once a number has been accepted.
            line.dit_s_stt[4] = trace == Trace::serial ? '2' : '1';
        }
        // The save and its checks read the numbers from the copy's buffer.
        if (!m_Doc.StoreSNBuffer(line.rfi))
            ok = false;
    }
    return ok;
}

// Draws a row for the numbers of one line, with one input per unit for serial numbers or a single
// batch. The names must stay as SerialNumberCheckSave reads them.
void CDocDetails::SerialNumberRowFields(dit_stru& line, CHtml& html, int index)
{
    const Trace trace = Traced(line, m_Series.ser_typcod[0]);
    if (trace == Trace::none)
        return;
    // Compares articles, so clearing blanks every line of the same article. Both the stored moves
    // and the posted values are then ignored.
    const bool cleared = static_cast<unsigned long>(GetCGILong("sn_clear")) == static_cast<unsigned long>(line.dit_itm);
    const bool generate = ButtonClicked("_aGenerate");
    std::vector<sn_node_stru> moves;
    if (!cleared)
        moves = m_Doc.GetSNMoves(index);
    const int columns = 12;
    html.RowBegin("class=\"drowsel-2\"");
    html.CellBeginL(columns);
    if (trace == Trace::serial) {
        // A quantity above the limit or not above zero gets a message in place of the inputs.
        if (line.dit_qty > CDecimal(kMaxSerials)) {
            TrackError(1, "%s: %s (max. %d)", qvString2(nullptr, "_sInvalid_qty_for"), line.dit_kit_id, kMaxSerials);
        } else if (!(line.dit_qty > CDecimal(0))) {
            TrackError(1, "%s: %s", qvString2(nullptr, "_sInvalid_quantity"), line.dit_kit_id);
        } else {
            const int count = static_cast<int>(line.dit_qty.ToDouble());
            const bool onChange = UniqueSN() != 0;
            cgiout("<div class=\"DSN\"><b>%s</b><table class=\"DSN\">", qvString2(nullptr, "_sSerial_Numbers"));
            // Declared outside the loop so that each generated number continues from the one
            // before; a fresh seed per input would start again from the proposal.
            std::string seed;
            int entered = 0;
            for (int n = 0; n < count; ++n) {
                std::string value = static_cast<size_t>(n) < moves.size() ? moves[n].id : "";
                const std::string name = InputName("ksn_id", line.rfi, n);
                // A posted value wins over the stored one even when it is blank, so an input the
                // user emptied does not fill up again.
                if (!cleared && PresentInCGI(name.c_str()))
                    value = GetCGIValue(name.c_str());
                // Generating fills only the gaps and leaves numbers already entered as they are.
                if (value.empty() && generate)
                    value = NextFreeNumber(static_cast<unsigned long>(line.dit_itm), "S", seed);
                entered += value.empty() ? 0 : 1;
                // Four numbers to a row: index 0 opens the first, index 4 closes it and opens the
                // second.
                if (n % 4 == 0)
                    cgiouts(n ? "</tr><tr>" : "<tr>");
                cgiout("<td class=\"SNTtl\">%d</td><td><input type=\"text\" name=\"%s\" id=\"%s\" maxlength=\"20\" "
                       "value=\"%s\" onkeypress=\"return okp_sn(this,event)\"%s /></td>",
                       n + 1, name.c_str(), name.c_str(), HtmlEscaped(value.c_str()).c_str(),
                       onChange ? " onchange=\"on_sn_change(this)\"" : "");
            }
            cgiouts("</tr></table></div>");
            DrawControl2("_aValidate_S/N");
            // Searching is offered only while some input is still blank, and clearing only once at
            // least one is filled.
            if (entered < count)
                DrawControlHandled("_aSearch_S/N", nullptr, "onclick", "qvWindow",
                                   BuildQueryLine("wSN=1&kit=%ld&snqty=%d", line.dit_itm, count));
            DrawControl2("_aGenerate");
            if (entered > 0) {
                const std::string item = std::to_string(line.dit_itm);
                DrawControlHandled("_aClear", nullptr, "onclick", "on_SNclear", item.c_str());
            }
        }
    } else {
        std::string current = moves.empty() ? "" : moves.front().id;
        const std::string name = InputName("ksn_id", line.rfi, 0);
        if (!cleared && PresentInCGI(name.c_str()))
            current = GetCGIValue(name.c_str());
        cgiouts("<table class=\"batchno\"><tr>");
        bool listed = false;
        // Goods going out choose from the batches in stock, unless the sixth status character is
        // an odd digit. In that case, and for other moves, the number and its dates are typed in.
        if (m_Doc.ClassifiedMoveOut() && !(std::strlen(line.dit_s_stt) > 5 && (line.dit_s_stt[5] - '0') % 2 == 1)) {
            CStockSN batches;
            char where[96];
            // Batches with nothing left are not offered, and the order by ksn_dt2 puts the
            // earliest expiry first.
            std::snprintf(where, sizeof where, "ksn_kit=%ld AND ksn_type='L' AND ksn_qty>0", line.dit_itm);
            batches.SetWhereClause(where);
            batches.SetOrderBy("ksn_dt2");
            std::string options;
            if (batches.RSOpen()) {
                while (batches.RSFetch()) {
                    const std::string id = TrimLeft(batches.GetStr("ksn_id"));
                    std::string label = id + " " + batches.GetDateTime("ksn_dt").FormatDate();
                    label += std::string(" ") + batches.GetDateTime("ksn_dt2").FormatDate();
                    options += "<option value=\"" + HtmlEscaped(id.c_str()) + "\"" + (id == current ? " selected" : "") +
                               ">" + HtmlEscaped(label.c_str()) + "</option>";
                }
                batches.RSClose();
            }
            // With no batch in stock the list is left out and the typed inputs below take its
            // place.
            if (!options.empty()) {
                listed = true;
                cgiout("<td>%s</td><td><select name=\"%s\" id=\"%s\">%s</select></td>", qvString2(nullptr, "_sBatch_No"),
                       name.c_str(), name.c_str(), options.c_str());
            }
        }
        if (!listed) {
            // Posted dates come first; the stored ones fill in only where nothing was posted and
            // the article is not being cleared.
            std::string produced = GetCGIValue(InputName("ksn_dt", line.rfi, 0).c_str());
            std::string expiry = GetCGIValue(InputName("ksn_dt2", line.rfi, 0).c_str());
            if (!moves.empty() && !cleared) {
                produced = produced.empty() ? moves.front().date.FormatDate() : produced;
                expiry = expiry.empty() ? moves.front().date2.FormatDate() : expiry;
            }
            // Fills only what is blank. The expiry is today plus batchExpDays from the profile: 30
            // gives a date 30 days ahead, and text that is no number counts as 0 and gives today.
            if (generate) {
                std::string seed;
                if (current.empty())
                    current = NextFreeNumber(static_cast<unsigned long>(line.dit_itm), "L", seed);
                if (produced.empty())
                    produced = dtToday().FormatDate();
                if (expiry.empty())
                    expiry = (dtToday() + static_cast<int>(std::strtol(UserProfile.Get("batchExpDays"), nullptr, 10)))
                                 .FormatDate();
            }
            // The entries refer to the strings above without copying them, so these must outlive
            // the loop.
            const struct {
                const char* title;
                const char* column;
                const std::string& value;
            } inputs[] = {{"_sBatch_No", "ksn_id", current}, {"_sProduct", "ksn_dt", produced}, {"_sExpiry", "ksn_dt2", expiry}};
            for (const auto& input : inputs) {
                const std::string field = InputName(input.column, line.rfi, 0);
                cgiout("<td>%s</td><td><input type=\"text\" name=\"%s\" id=\"%s\" value=\"%s\" /></td>",
                       qvString2(nullptr, input.title), field.c_str(), field.c_str(), HtmlEscaped(input.value.c_str()).c_str());
            }
            cgiouts("<td>");
            DrawControl2("_aValidate_Batch_No");
            DrawControl2("_aGenerate");
            cgiouts("</td>");
        }
        cgiouts("</tr></table>");
    }
    // The marker is written once however many lines have inputs; the member remembers this between
    // the calls for the single lines.
    if (!m_bSerialInputs) {
        cgiHiddenInput("sn_movs", "1");
        m_bSerialInputs = true;
    }
    html.CellEnd();
    html.RowEnd();
}

// Collects the reasons from the inputs dci_reason_ plus the line's record number, such as
// dci_reason_57, and never refuses a save. Before step 3, or without a submitted form, the reasons
// already held are kept.
bool CDocDetails::LineReasonsCheckSave()
{
    if (m_State.GetStep() <= 2 || !FormDataSubmited())
        return true;
    COptions& reasons = m_Doc.LineReasons();
    // Starts from an empty list, so a reason the user erased disappears and is not carried over.
    reasons.clear();
    for (const dit_stru& line : m_Doc.GetRows()) {
        const std::string name = "dci_reason_" + std::to_string(line.rfi);
        const std::string reason = GetCGIValue(name.c_str());
        if (!reason.empty())
            reasons.Add(std::to_string(line.rfi), reason);
    }
    return true;
}
