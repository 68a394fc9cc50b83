#pragma once
// The documents of one customer or supplier that an entity report is about.
//
//   CEntReportDocs   a record set over the document heads of the entity's letter: the report code,
//                    the period and a sales representative choose the rows in SQL, a finer
//                    acceptance test runs row by row, and every accepted row is signed so that a
//                    positive amount raises what the entity owes (customers) or is owed (suppliers)
//
// Report codes: 21 and 211 receivable/payable (211 by age), 22 payment-request letters, 23 account
// statement, 231 pending invoice, 232 pending credit, 234 invoicing, 235 pending delivery, 321 sales.
// Drafts, temporary and voided documents never come back. It writes nothing to the database.

#include "dochead.h"
#include "entities.h"

#include "datetime.h"

class CEntReportDocs : public CDocHead {
public:
    // The entity table, its current row and the two dates are borrowed: they must outlive this
    // object. The caller gives it a database object of its own (SetDatabase) so that it can read
    // while the entities stream.
    CEntReportDocs(int repCode, CEntityFile& entities, const CMyDateTime& start, const CMyDateTime& end);

    // Opens the selection of the entity that is the entity table's current row; `salesRep` 0 is any
    // representative. False when the query failed (the database layer has reported it).
    bool OpenEntity(long salesRep);
    // The next accepted document into Doc(), signed; false at the end. The caller closes (RSClose).
    bool FetchDoc();

    dhd_stru& Doc() { return m_Doc; }
    bool UsesDueDate() const { return m_bUseDueDate; }
    int RepCode() const { return m_nRepCode; }

private:
    bool Accepted();
    bool PayDayAccepts();

    dhd_stru m_Doc{};
    int32_t m_nRepCode;
    CEntityFile& m_Entities;
    const CMyDateTime& m_dtStart;
    const CMyDateTime& m_dtEnd;
    unsigned char m_bUseDueDate = 0;
};
