// Serial and batch numbers of a document's lines: the in-memory lists, the buffer of temporary and
// draft documents and the moves of final ones.
#include "doc_lib.h"

#include "records.h"

#include "dockinds.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

using docengine::CopyText;
using docengine::ZeroRecord;

namespace {

// A date column read back as a value ("" and NULL give the empty date).
CMyDateTime DateValue(const char* text)
{
    CMyDateTime date(0u);
    if (text && *text)
        date.SetDate(text, "yyyy-mm-dd");
    return date;
}

}  // namespace

// Looks the list up by the line's position in m_Rows and adds an empty entry the first time a line
// is asked for, so callers can fill the returned reference directly. The entry copies the line's
// record number at that moment, while lookups compare the position alone.
std::vector<sn_node_stru>& CKelmDoc::GetSNMoves(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Rows.size()) {
        TrackError(errProgram, "GetSNMoves: no line %d", index);
        m_NoLineSN.clear();
        return m_NoLineSN;
    }
    for (docrow_node_stru& node : m_RowsSN) {
        if (node.index == index)
            return node.numbers;
    }
    docrow_node_stru node;
    node.line = m_Rows[index].rfi;
    node.index = index;
    m_RowsSN.push_back(node);
    return m_RowsSN.back().numbers;
}

bool CKelmDoc::LoadSNMoves(int index)
{
    // The range is tested here as well, so that a bad index returns false instead of loading into
    // the shared fallback list of GetSNMoves.
    if (index < 0 || static_cast<size_t>(index) >= m_Rows.size())
        return false;
    std::vector<sn_node_stru>& numbers = GetSNMoves(index);
    // Emptied before the query: a repeated load does not double the numbers, and a failed query
    // leaves the line with none.
    numbers.clear();
    CMyDB* db = ::GetDatabase();
    unsigned long line = m_Rows[index].rfi;
    // The columns are read below by position, starting at 1, so the SELECT order and the
    // GetColValue numbers must change together. A move without its stk_sn row drops out of the
    // join.
    if (!db || !db->Open("SELECT ksn_id, ksm_sn, stk_sn_mov.rfi, stk_sn.ksn_kit, ksn_dt, ksn_dt2 "
                         "FROM stk_sn_mov,stk_sn WHERE ksm_sn=stk_sn.rfi AND ksm_ety='%c' AND ksm_dit=%lu",
                         static_cast<char>(m_cEntType), line))
        return false;
    while (db->Fetch()) {
        sn_node_stru number;
        ZeroRecord(number);
        CopyText(number.id, db->GetColValue(1));
        number.serial = std::strtoul(db->GetColValue(2), nullptr, 10);
        number.move = std::strtoul(db->GetColValue(3), nullptr, 10);
        number.item = std::strtoul(db->GetColValue(4), nullptr, 10);
        number.line = line;
        number.date = DateValue(db->GetColValue(5));
        number.date2 = DateValue(db->GetColValue(6));
        numbers.push_back(number);
    }
    db->Close();
    return true;
}

bool CKelmDoc::LoadSNBuffer(unsigned long line)
{
    int index = FindRowIndex(line);
    CMyDB* main = ::GetDatabase();
    if (index < 0 || !main)
        return false;
    std::vector<sn_node_stru>& numbers = GetSNMoves(index);
    numbers.clear();
    // A caller may be reading a result on the main connection: the buffer reads on one of its own,
    // and goes back to the main one afterwards.
    CMyDB own;
    m_SNBuffer.SetDatabase(own);
    // A failed step skips the loop but does not return, because the table still has to leave the
    // local connection before own goes out of scope.
    bool opened = m_SNBuffer.RSDeclare("doc_lib", __LINE__) && m_SNBuffer.SetFilterN("snb_dit", line) &&
                  m_SNBuffer.RSOpen();
    while (opened && m_SNBuffer.RSFetch()) {
        sn_node_stru number;
        ZeroRecord(number);
        CopyText(number.id, m_SNBuffer.GetStr("snb_id"));
        number.serial = static_cast<unsigned long>(m_SNBuffer.GetInt("snb_sn"));
        number.item = static_cast<unsigned long>(m_SNBuffer.GetInt("snb_kit"));
        number.move = static_cast<unsigned long>(m_SNBuffer.GetInt("snb_mov"));
        number.line = line;
        number.date = m_SNBuffer.GetDateTime("snb_dt");
        number.date2 = m_SNBuffer.GetDateTime("snb_dt2");
        numbers.push_back(number);
    }
    m_SNBuffer.RSClose();
    m_SNBuffer.SetDatabase(*main);
    m_SNBuffer.RowReset();   // the line filter must not follow the table into its next use
    return opened;
}

// Replaces the line's buffer rows with its list in memory: the old rows are deleted, then one is
// inserted per number, so an empty list just clears the buffer. The line is found by record
// number, which is why NewLines writes the new id into m_Rows before it gets here.
bool CKelmDoc::StoreSNBuffer(unsigned long line)
{
    int index = FindRowIndex(line);
    CMyDB* db = m_SNBuffer.GetDatabase();
    if (index < 0 || !db)
        return false;
    const std::vector<sn_node_stru>& numbers = GetSNMoves(index);
    const std::string ofLine = "snb_dit=" + std::to_string(line);
    if (!m_SNBuffer.ExecDelete(ofLine.c_str()))
        return false;
    for (const sn_node_stru& number : numbers) {
        const std::string sameNumber = ofLine + " AND snb_id='" + db->EscapeSQLString(number.id) + "'";
        // The line's old rows are gone by now, so a match comes from an earlier entry of the same
        // list: with A1, B2, A1 the third is refused.
        if (m_SNBuffer.RowExists(sameNumber.c_str())) {
            TrackError(errInvalidInput, "%s: %s", number.id, qvString2(nullptr, "_eDuplicated_S/N"));
            return false;
        }
        if (!m_SNBuffer.RowAdd())
            return false;
        m_SNBuffer.Set("snb_dit", line);
        m_SNBuffer.Set("snb_dhd", m_nRFI);
        m_SNBuffer.Set("snb_kit", number.item);
        m_SNBuffer.Set("snb_id", number.id);
        m_SNBuffer.Set("snb_dt", number.date);
        m_SNBuffer.Set("snb_dt2", number.date2);
        m_SNBuffer.Set("snb_sn", number.serial);
        m_SNBuffer.Set("snb_mov", number.move);
        if (!m_SNBuffer.RowSave())
            return false;
    }
    return true;
}

// Derives the move letter from the first character of dhd_typcod, with the second telling supplier
// documents apart. A code starting with 'R' gives 'R' for a supplier and 'D' otherwise; 'B' gives
// 'E' or 'S'. An empty or unlisted code gives 0.
unsigned CKelmDoc::GetSNMoveType(bool) const
{
    const bool supplier = m_Header.dhd_typcod[0] != '\0' && m_Header.dhd_typcod[1] == etSupplier;
    char letter = m_Header.dhd_typcod[0];
    switch (letter) {
    case '1':
    case '3':
        return 'I';
    case '2':
        return 'Q';
    case '4':
        return 'F';
    case '5':
        return 'E';
    case 'A':
        // A return authorisation moves its numbers only when its goods come back ('1' or '3').
        if (m_Header.dhd_f_go[0] != '1' && m_Header.dhd_f_go[0] != '3')
            return '0';
        [[fallthrough]];
    case 'R':
    case 'W':
        return supplier ? 'R' : 'D';
    case 'I':
    case 'M':
    case 'S':
        // These three kinds count only when DocMovesStock reports a movement; they then share the
        // result of the kinds below.
        if (DocMovesStock(m_Header.dhd_typcod, m_Header.dhd_f_2, m_Header.dhd_f_go[0]) == 0)
            return 0;
        [[fallthrough]];
    case 'B':
    case 'H':
    case 'N':
    case 'T':
        return supplier ? 'E' : 'S';
    case 'X':
        return 'T';
    default:
        return 0;
    }
}

// Goes by the serials flag in each line's status, not by the lists in memory, so true does not
// mean that numbers have been entered. A status too short to hold the flag reads as '0'.
bool CKelmDoc::HasSNItems() const
{
    for (const dit_stru& row : m_Rows) {
        char serials = StatusAt(row.dit_s_stt, lsSerials);
        if (serials == '1' || serials == '2')
            return true;
    }
    return false;
}
