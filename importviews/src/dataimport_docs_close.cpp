// The close of one imported document: its columns sorted into header and line values, the repeat
// check, its party, its lines through the document engine's import interface, the finish in one
// transaction, and its report.
#include "dataimport.h"

#include "dataimport_docs.h"
#include "dataimport_entities.h"

#include "currencies.h"
#include "dockinds.h"
#include "systables.h"

#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

using namespace dataimport_entities;

namespace {

// The pseudo-columns of the document's status, and what each turns on.
bool IsStatusColumn(const std::string& field)
{
    return field == "docstt_null" || field == "docstt_ok" || field == "docstt_pend" || field == "itmstt_null";
}

// The last branch takes whatever name the first three do not match, so callers pass only fields
// that IsStatusColumn accepts; another name would switch the null-items setting.
void SetStatus(CKelmDoc& doc, const std::string& field, bool on)
{
    if (field == "docstt_null")
        doc.SetImportVoided(on);
    else if (field == "docstt_ok")
        doc.SetImportClosed(on);
    else if (field == "docstt_pend")
        doc.SetImportPend(on);
    else
        doc.SetImportNullItems(on);
}

// Notes keep their line breaks as LF whatever control the file used for them.
std::string NotesLineEnds(std::string text)
{
    for (char& c : text)
        if (c == '\v' || c == '\f' || c == '\r')
            c = '\n';
    return text;
}

// The column's value as the layout gives it: "name=value" for a titled column.
std::string Titled(const ImportColDefsStruct& definition, const std::string& value)
{
    return definition.title ? definition.name + "=" + value : value;
}

// "label: <b>value</b>" in a paragraph of class "imp_doc", both escaped.
void ReportField(const std::string& prefix, const char* label, const std::string& value)
{
    cgiouts("<p class=\"imp_doc\">");
    if (!prefix.empty()) {
        EscapeHTML(prefix.c_str());
        cgiouts(" ");
    }
    EscapeHTML(label);
    cgiouts(": <b>");
    EscapeHTML(value.c_str());
    cgiouts("</b></p>");
}

// A table without the column, or an empty field, yields the field's own name. That result points
// into the caller's string, so it is good only while that string lives and is unchanged.
const char* LabelOf(CKelmTable& table, const std::string& field)
{
    CCol* column = field.empty() ? nullptr : table.GetCol(field.c_str());
    return column ? qvString2(nullptr, column->GetTitle(1)) : field.c_str();
}

}  // namespace

// ---- The columns of a document ------------------------------------------------------------------------------

bool CLoadDocs::Classify(std::vector<ImportColDefsStruct>& definitions, DocRun& run)
{
    run.columns.clear();
    for (const ImportColDefsStruct& definition : definitions) {
        // Attributes are the party's, taken by the entity importer; a column without a field has no
        // destination.
        if (definition.ignore || definition.asAttribute || definition.field.empty())
            continue;
        const std::string& field = definition.field;
        const std::string& table = definition.table;
        // The column starts as a header column without a table. The three pseudo-column branches
        // change only the kind, so their table stays null, which is how TakeDocValues knows to
        // pass over them.
        DocColumn column{&definition, DocColumn::header, nullptr};
        // Pseudo-columns are recognised by field name alone, so they are tested before the table
        // name; behind the table tests they would be taken for ordinary columns of the header or
        // line table.
        if (IsStatusColumn(field))
            column.kind = DocColumn::status;
        else if (field == "itmstt_type")
            column.kind = DocColumn::itemType;
        else if (field == "itmstt_mov")
            column.kind = DocColumn::moveType;
        else if (table == m_sHeadTable)
            column.table = &run.doc->Head();
        else if (table == m_sWarehouseTable)
            column = {&definition, DocColumn::warehouse, &m_Warehouse};
        else if (table == m_sLineTable)
            column = {&definition, DocColumn::line, &m_Lines};
        else if (table == m_sArticleTable)
            column = {&definition, DocColumn::article, &m_Article};
        else if (!IsStockSeries() && TableFor(table))
            column = {&definition, DocColumn::party, TableFor(table)};
        else {
            TrackError(errProgram, "%s: '%s'", Text("_sUnexpected_table_identifier"), table.c_str());
            return false;
        }
        COptions* offered = ColumnsFor(table);   // the pseudo-columns are the header's and the lines'
        if (!offered || !offered->LookupKeyUnsafe(field.c_str())) {
            TrackError(errInvalidInput, "%s: %s %s", Text("_sDestination_Field"), table.c_str(), field.c_str());
            return false;
        }
        // ImportBegin needs the series before any value reaches the header, so the code is read
        // ahead here from the first buffered row. Later dhd_ser columns leave seriesCode alone.
        // front() relies on CloseCurrentDocument having turned away an empty buffer.
        if (column.table == &run.doc->Head() && field == "dhd_ser" && !run.seriesFromFile) {
            run.seriesFromFile = true;
            const std::string* code = ValueOf(definition, m_ItemRows.front());
            run.seriesCode = code ? TrimLeft(code->c_str()) : "";
        }
        run.columns.push_back(column);
    }
    return true;
}

// ---- The values of a row --------------------------------------------------------------------------------------

void CLoadDocs::TakeDocValues(DocRun& run, StringArray& row, bool first)
{
    // Called for each row: line and article columns are written each time, header, party and
    // warehouse columns from the first row alone, so a later row that differs in them changes
    // nothing.
    for (const DocColumn& column : run.columns) {
        const ImportColDefsStruct& definition = *column.definition;
        const std::string* raw = ValueOf(definition, row);
        // A row shorter than the layout has no value for the columns it lacks.
        if (!raw || !column.table)
            continue;
        const bool lineLevel = column.kind == DocColumn::line || column.kind == DocColumn::article;
        if (!lineLevel && !first)
            continue;
        const char* field = definition.field.c_str();
        std::string value = Titled(definition, *raw);
        // Several category columns may share one field, and each adds to what is there. With "ab"
        // stored and "cd" coming, a line or article field becomes "abcd" and a header-level field
        // "ab - cd"; an empty field just takes "cd".
        if (definition.category) {
            const std::string current = TrimLeft(column.table->GetStr(field));
            value = lineLevel || current.empty() ? current + value : current + " - " + value;
        }
        if (definition.field == "dhd_obs")
            value = NotesLineEnds(value);
        // A refused value marks the document as failed but the loop goes on, so the error text
        // names each refused column of the row and not just the first.
        if (!column.table->SetFromImport(field, value.c_str())) {
            run.failed = true;
            AppendSentence(run.errors, (definition.field + " \"" + value + "\"").c_str());
        }
    }
    if (!first)
        return;
    // Status columns have no table, so they are applied in this second pass, from the first row.
    // The text is read as an integer: "1" turns the setting on; "0", an empty value or plain words
    // turn it off.
    for (const DocColumn& column : run.columns) {
        const std::string* raw = ValueOf(*column.definition, row);
        if (column.kind == DocColumn::status && raw)
            SetStatus(*run.doc, column.definition->field, std::atol(Titled(*column.definition, *raw).c_str()) != 0);
    }
}

bool CLoadDocs::CheckRepeat(DocRun& run)
{
    CDocHeadForm& head = run.doc->Head();
    std::string number = head.GetStr("dhd_sqno");
    // A number a spreadsheet wrote with decimals is the number itself.
    const size_t decimals = number.find(",00");
    if (decimals != std::string::npos) {
        number.resize(decimals);
        head.Set("dhd_sqno", number.c_str());
    }
    CMyDB* db = head.GetDatabase();
    const int year = head.GetDateTime("dhd_dt").GetYear();
    // A repeat has the same series and number within the document's calendar year: for a date in
    // 2023 the range is '2023-01-01' to '2023-12-31'. Rows whose six-character status begins with
    // "n" and rows with dhd_s_tmp other than '0' do not count. Without a database nothing is
    // looked up and the document passes as new.
    run.repeat = db && db->ExistAny("%s WHERE dhd_ser='%s' AND dhd_sqno='%s' AND dhd_dt BETWEEN '%04d-01-01' AND "
                                    "'%04d-12-31' AND dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0'",
                                    m_sHeadTable.c_str(), db->EscapeSQLString(head.GetStr("dhd_ser")).c_str(),
                                    db->EscapeSQLString(DocNumberText(head.GetStr("dhd_sqno"))).c_str(), year, year);
    return run.repeat;
}

void CLoadDocs::TakeParty(DocRun& run, std::vector<ImportColDefsStruct>& definitions, StringArray& row)
{
    CDocHeadForm& head = run.doc->Head();
    // The header's party code is lent to ProcessRow, which falls back on it when the row has no
    // ent_id of its own. It is cleared straight after the call, before the failure exit, so that
    // it cannot reach a later row.
    m_sPartyCode = TrimLeft(head.GetStr("dhd_ent_id"));
    const bool taken = CLoadEntities::ProcessRow(definitions, row);
    m_sPartyCode.clear();
    if (!taken) {
        AppendSentence(run.errors, Text("_eError_loading_entity_data"));
        run.failed = true;
        return;
    }
    const unsigned long party = m_Entity.GetCurrentRFI();
    if (!*TrimLeft(head.GetStr("dhd_ent_id"))) {
        head.Set("dhd_ent_id", m_Entity.GetStr("ent_id"));
        head.Set("dhd_ent", party);
    }
    // ProcessRow leaves the address unloaded when it found the party and may not update it, or
    // when the row has no address lines. ImportAddEntity gets this address afterwards, so the
    // stored business address is fetched here.
    if (party != 0 && m_Address.GetCurrentRFI() == 0)
        m_Address.LoadBusinessAddress(party);
    // This runs after TakeDocValues, so the party's terms and representative replace whatever the
    // row wrote to these two header fields.
    head.Set("dhd_terms", m_Entity.GetStr("ent_cond"));
    head.Set("dhd_srep", m_Entity.GetInt("ent_rep"));
}

void CLoadDocs::StampHeader(DocRun& run)
{
    CDocHeadForm& head = run.doc->Head();
    if (!m_bHasCurrencyColumn)
        head.Set("dhd_cur", GetDefaultCurrency());
    head.Set("dhd_ver", GetVersionID());
    head.Set("dhd_r_3", static_cast<unsigned long>(static_cast<uint32_t>(CMyDateTime())));
    head.Set("dhd_r_4", m_nStamp);
    // Bit 2 of the fifth status character marks an imported document.
    std::string status = head.GetStr("dhd_s_stt");
    // The digit is treated as a set of bits: "1" becomes "3", "4" becomes "6", and "2" stays "2".
    // A status shorter than five characters, or with no digit there, is left as it is.
    if (status.size() >= 5 && std::isdigit(static_cast<unsigned char>(status[4])))
        status[4] = static_cast<char>('0' + ((status[4] - '0') | 2));
    head.Set("dhd_s_stt", status.c_str());
    run.doc->AddDocComments();
}

void CLoadDocs::TakeItemSettings(DocRun& run, StringArray& row)
{
    // CloseCurrentDocument calls this before ImportAddRow, so the settings on the document are
    // those of the row about to be added. A layout with neither column sets nothing here.
    for (const DocColumn& column : run.columns) {
        if (column.kind != DocColumn::itemType && column.kind != DocColumn::moveType)
            continue;
        const std::string* raw = ValueOf(*column.definition, row);
        // A row too short for one of these columns fails the document, whereas TakeDocValues
        // merely skips a missing value.
        if (!raw) {
            TrackError(errProgram, "%s", Text("_sParsing_error"));
            AppendSentence(run.errors, Text("_sParsing_error"));
            run.failed = true;
            return;
        }
        const char letter = raw->empty() ? '\0' : (*raw)[0];
        // "D", "P" and "S" pass through; other letters, lower case and an empty value become "T".
        // A credit line is "C" in a customer import and "D" in a supplier import, so "C" in a
        // supplier import switches the setting off.
        if (column.kind == DocColumn::itemType)
            run.doc->SetImportItemType(letter == 'D' || letter == 'P' || letter == 'S' ? letter : 'T');
        else
            run.doc->SetImportCreditItem((letter == 'C' && GetEntType() == etCustomer) ||
                                         (letter == 'D' && GetEntType() == etSupplier));
    }
}

// ---- The document -------------------------------------------------------------------------------------------

void CLoadDocs::DropDocument(bool failed)
{
    // Every way out of CloseCurrentDocument that had rows buffered comes through here, directly or
    // by Outcome. Clearing the rows is what lets the next document start from an empty buffer.
    if (failed)
        ObjectRollback();
    else
        ObjectCommit();
    m_ItemRows.clear();
}

// False comes back for a lack of memory, a wrong number of columns or a column Classify refuses. A
// document that fails on its own data, has no series or is a repeat still returns true, its fate
// being told by the counters or messages.
bool CLoadDocs::CloseCurrentDocument(std::vector<ImportColDefsStruct>& definitions)
{
    if (m_ItemRows.empty())
        return true;
    DocRun run;
    run.doc.reset(new (std::nothrow) CImportedDoc(GetEntType()));
    if (!run.doc || definitions.empty()) {
        if (!run.doc)
            TrackError(errSystem, "%s", Text("_sMemory"));
        ++m_nRejectedItems;
        DropDocument(true);
        return run.doc != nullptr;
    }
    const long layoutColumns = static_cast<long>(definitions.size());
    const long values = static_cast<long>(m_ItemRows.front().size());
    // Only the first row is measured. Later rows may be shorter, which ValueOf answers with null
    // for the columns they lack.
    if (values != layoutColumns) {
        TrackError(errInvalidInput, "%s: %ld <> %ld", Text("_sCheck_the_number_of_CSV_columns_against_the_Import_Schema"),
                   layoutColumns, values);
        ++m_nRejectedItems;
        DropDocument(true);
        return false;
    }
    run.doc->Head().SetImportFormat(GetStr("imp_fmt_dt"), GetStr("imp_fmt_dec"));
    if (!Classify(definitions, run)) {
        ++m_nRejectedItems;
        DropDocument(true);
        return false;
    }
    const unsigned long chosen = Session.GetN("_lDocument");
    // Classify has to come first, since it supplies seriesCode. A document chosen in the session
    // takes precedence over m_Series as the second argument. When no series is found the document
    // is dropped with a message, and none of the counters here changes.
    if (!run.doc->ImportBegin(run.seriesCode.c_str(), chosen != 0 ? chosen : m_Series.rfi)) {
        const std::string text = strfmt("%ld: %s (%s) at doc row #%ld of %ld", m_nRowsRead, Text("_sNo_Series"),
                                        run.seriesCode.c_str(), 1L, static_cast<long>(m_ItemRows.size()));
        par("Info", "%s", HtmlEscaped(text.c_str()).c_str());
        DropDocument(true);
        return true;
    }
    const char* type = run.doc->Head().GetStr("dhd_typcod");
    run.hasParty = type[0] && (type[1] == 'c' || type[1] == 's');
    // These tables are cleared once per document, because their values come from the first row and
    // serve the whole document. m_Lines and m_Article are cleared in the loop, so no line inherits
    // a value from the one before.
    m_Entity.RowReset();
    m_Contacts.front()->RowReset();
    m_Address.RowReset();
    m_Shipping.RowReset();
    m_Warehouse.RowReset();

    for (size_t index = 0; index < m_ItemRows.size() && !run.failed; ++index) {
        StringArray& row = m_ItemRows[index];
        const bool first = index == 0;
        m_Lines.RowReset();
        m_Article.RowReset();
        TakeDocValues(run, row, first);
        if (first) {
            // The check needs the series, number and date TakeDocValues has just written. Leaving
            // the loop here keeps a repeat from creating or updating its party and from adding
            // lines.
            if (CheckRepeat(run))
                break;
            // ProcessRow resets the party tables and fills them from the row itself, so what
            // TakeDocValues wrote there survives only for a document without a party.
            if (run.hasParty && !run.failed)
                TakeParty(run, definitions, row);
            StampHeader(run);
            if (!run.failed && !run.doc->ImportAddEntity(!m_bTestRun, m_Entity, m_Address, m_Shipping,
                                                         *m_Contacts.front(), m_Warehouse, run.errors))
                run.failed = true;
            if (m_bReportRows)
                ReportDocument(run, row);
        }
        TakeItemSettings(run, row);
        if (!run.failed && !run.doc->ImportAddRow(m_bUpdateCustomerData, !m_bTestRun, m_Lines, m_Article, run.errors))
            run.failed = true;
        if (m_bReportRows)
            ReportLine(run, row, first);
    }
    if (!run.repeat)
        ++m_nNewItems;
    Outcome(run);
    return true;
}

void CLoadDocs::Outcome(DocRun& run)
{
    CDocHeadForm& head = run.doc->Head();
    const std::string series = head.GetStr("dhd_ser"), number = TrimLeft(head.GetStr("dhd_sqno"));
    const std::string date = head.GetStr("dhd_dt");
    auto line = [&](const char* cls, const std::string& text, const char* end) {
        const std::string shown = strfmt("%9ld: %5s %-15.15s %-12.12s: %s%s", m_nRowsRead, series.c_str(), number.c_str(),
                                         date.c_str(), text.c_str(), end);
        par(cls, "%s", HtmlEscaped(shown.c_str()).c_str());
    };
    if (!run.failed && !run.repeat) {
        std::string message;
        const bool done = run.doc->ImportFinish(false, !m_bTestRun, message);
        if (done) {
            ++m_nImported;
            if (!m_bReportRows && !message.empty())
                line("info", message, " (OK)");
        } else {
            line("red", message, "");
            ++m_nRejectedContent;
        }
        if (m_bReportRows)
            ReportOutcome(run, done, message);
        run.failed = !done;
    } else if (run.repeat) {
        // Repeat is tested before the plain failure: a document that had a refused value and also
        // exists already is counted as repeated and not as rejected.
        ++m_nRepeated;
        if (m_bReportRows)
            TellUser("%s: %s %s %s %s", Text("_sDocument_exists"), HtmlEscaped(series.c_str()).c_str(),
                     HtmlEscaped(number.c_str()).c_str(), HtmlEscaped(date.c_str()).c_str(),
                     HtmlEscaped(head.GetStr("dhd_ent_id")).c_str());
    } else {
        line("info", run.errors, "");
        ++m_nRejectedItems;
        if (m_bReportRows)
            TellUser("%s: %s", Text("_sFailed"), HtmlEscaped(run.errors.c_str()).c_str());
    }
    // Whatever failed, the next document begins with no transaction open.
    if (CQuorinDB::UnderTransaction())
        GetDatabase()->RollbackWork();
    // ReportDocument leaves a cell open, and ReportOutcome closes it but opens another, so one
    // cell and the row remain to be closed whichever way the document ended.
    if (run.reportRowOpen) {
        m_DocReport.CellEnd();
        m_DocReport.RowEnd();
    }
    DropDocument(run.failed && !run.repeat);
}

// ---- The test report --------------------------------------------------------------------------------------------

void CLoadDocs::ReportDocument(DocRun& run, StringArray& row)
{
    if (!m_DocReport.TableBegan()) {
        m_DocReport.TableBegin("imp_doc", 100);
        m_DocReport.RowBegin();
        m_DocReport.CellBeginL();
        EscapeHTML(Text("_sDocument"));
        cgiouts("&nbsp;");
        if (run.seriesFromFile)
            EscapeHTML(Text("_sSeries_specified_in_input_file"));
        else
            EscapeHTML(strfmt(" (%s - %s)", m_Series.ser_id, GetDocumentName(m_Series.ser_id)));
        m_DocReport.CellEnd();
        m_DocReport.CellBeginL();
        EscapeHTML(Text("_sItems"));
        m_DocReport.CellEnd();
        m_DocReport.CellBeginL();
        EscapeHTML(Text("_sStatus"));
        m_DocReport.CellEnd();
        m_DocReport.RowEnd();
    }
    const char* cls = !run.hasParty || m_bEntityFound ? "class=\"info\"" : m_bEntityValid ? "class=\"new\"" : "class=\"bad\"";
    m_DocReport.RowBegin(cls);
    m_DocReport.CellBeginL();
    for (const DocColumn& column : run.columns) {
        const std::string* raw = ValueOf(*column.definition, row);
        // HeaderLevel() is true for status columns too, but they have no table for LabelOf to
        // read, so they are excluded by kind.
        if (!column.HeaderLevel() || column.kind == DocColumn::status || !raw || raw->empty())
            continue;
        const std::string prefix = column.table == &m_Shipping ? Text("_sShipping") : "";
        ReportField(prefix, LabelOf(*column.table, column.definition->field), Titled(*column.definition, *raw));
    }
    m_DocReport.CellEnd();
    m_DocReport.CellBeginL();
    run.reportRowOpen = true;
}

void CLoadDocs::ReportLine(DocRun& run, StringArray& row, bool first)
{
    if (!run.reportRowOpen)
        return;
    if (!first)
        cgiouts("<hr>");
    for (const DocColumn& column : run.columns) {
        const std::string* raw = ValueOf(*column.definition, row);
        if ((column.kind != DocColumn::line && column.kind != DocColumn::article) || column.definition->field.empty())
            continue;
        ReportField("", LabelOf(*column.table, column.definition->field),
                    raw ? Titled(*column.definition, *raw) : std::string());
    }
    const unsigned type = run.doc->GetImportItemType();
    // A dit_itm of 2147483647, the largest 32-bit integer, stands for an article that was not
    // found.
    const bool notFound = m_Lines.GetInt("dit_itm") == std::numeric_limits<int32_t>::max();
    const std::string text = std::string("Type:") + m_Lines.GetStr("dit_type") + ", Input:" +
                             (type ? std::string(1, static_cast<char>(type)) : std::string()) +
                             (notFound ? " (not found)" : " ");
    cgiouts("<p class=\"imp_doc\">");
    EscapeHTML(text.c_str());
    cgiouts("</p>");
}

void CLoadDocs::ReportOutcome(DocRun& run, bool done, const std::string& message)
{
    if (!run.reportRowOpen)
        return;
    m_DocReport.CellEnd();
    m_DocReport.CellBeginL();
    CDocHeadForm& head = run.doc->Head();
    if (run.hasParty && !m_bEntityFound)
        par("info", "%s", HtmlEscaped(Text(m_bEntityValid ? "_sNew_Customer" : "_sMissing_Customer_information")).c_str());
    for (const char* field : {"dhd_ser", "dhd_sqno", "dhd_dt", "dhd_dt_ef", "dhd_terms", "dhd_loc", "dhd_cur",
                              "dhd_liq", "dhd_taxes", "dhd_tot", "dhd_ok"}) {
        const std::string value = TrimLeft(head.GetStr(field));
        if (!value.empty())
            ReportField("", LabelOf(head, field), value);
    }
    CKelmDoc& doc = *run.doc;
    const std::string settings = strfmt("Void:%d, Closed:%d, Pend:%d, InfoOnly:%d", doc.IsImportVoided() ? 1 : 0,
                                        doc.IsImportClosed() ? 1 : 0, doc.IsImportPend() ? 1 : 0,
                                        doc.IsImportNullItems() ? 1 : 0);
    cgiout("<p class=\"imp_doc\">%s</p>", settings.c_str());
    if (!message.empty())
        cgiout("<br>%s", HtmlEscaped(message.c_str()).c_str());
    if (done)
        cgiouts("OK");
    else if (m_bTestRun)
        EscapeHTML(Text("_sTest_only"));
    else
        cgiout("Error: %s<br>%s", HtmlEscaped(run.errors.c_str()).c_str(), HtmlEscaped(message.c_str()).c_str());
}
