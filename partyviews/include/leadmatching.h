#pragma once
// What connects a lead with the customers: the similar-records check, the conversion of a lead into
// a new customer and its forwarding to an existing one.
//
// CLeadMatching works on the page's lead (a CEntityLead, entitylead.h) and keeps the matches of the
// request: the lead manager page (CLeadManagerRender) derives from it, or holds one, and forwards
// its operations. Each match is one entry of Matches(): key "<table> <record number>" (ent_leads,
// ent_c_ent or ent_c_cnt), label "<translated column title> = <value that matched>". The list is
// never cleared within a request, so the entries of every check of the request stay;
// MatchesCount() is the number of the last check that found some (0 until one did).
//
// Similarity is containment: another row is similar when its column contains the lead's value
// (LIKE '%value%', the value escaped). An empty value finds nothing. The checks run in a fixed
// order and stop at the first that finds a row (leads; customers; customer contacts); the lead is
// never similar to itself.
//
// TRANSACTION RULE. NewCustomerFromLead and ForwardLeadToCustomer write the new customer, its
// business address, contact and task, the recent-objects entry and the lead's new values through
// the process-wide database object (GetDatabase). The CALLER (MenuCRMLeads) opens the one
// transaction on it before (BeginWork), then saves the lead row (the lead's columns are set here,
// not saved) and commits; when an operation answers false, or the lead does not save, it rolls
// back. So a failure leaves no customer and an unchanged lead. The lead table the caller saves
// must therefore write through the process-wide database too, or its row would escape the
// transaction.
//
// Failures travel as return values and entries of the error list; nothing throws.

#include "options.h"

#include <string>
#include <vector>

class CEntityLead;
class CKelmTable;

class CLeadMatching {
public:
    // The page's lead; it must outlive this object.
    explicit CLeadMatching(CEntityLead& lead);
    virtual ~CLeadMatching();

    // The number of rows of `leads` (a second lead table) whose `column` contains the page lead's
    // value of the same column, the page lead itself left out; each becomes an entry of Matches().
    // `column` is a name the program gives, never outside input (anything but letters, digits and
    // "_" is refused as a program error).
    unsigned CheckLeads(CEntityLead& leads, const char* column);
    // The same over a customer table (`table`: the customers or their contacts) and its column
    // `tableColumn`, against the page lead's `leadColumn`.
    unsigned CheckCustomers(const char* leadColumn, CKelmTable& table, const char* tableColumn);
    // The checks in their order, on a connection of their own: leads by lea_ent_email,
    // lea_cnt_email, lea_cnt_phone, lea_ent_phone, lea_ent_name; customers (ent_email, ent_email,
    // ent_phone, ent_name against lea_ent_email, lea_cnt_email, lea_cnt_phone, lea_ent_name);
    // contacts (cnt_email, cnt_email, cnt_phone, cnt_name against the same). Stops at the first
    // that finds a row. True when a similar record exists.
    bool CheckMatchingRecords();

    // The page lead (loaded) becomes a customer: the customer, its business address "B1", a contact
    // when the lead has contact data, a follow-up task (a task that cannot be made does not stop
    // it), the user's recent object; then the lead gets state "4" and lea_cust_new. False at the
    // first failed save. See the transaction rule above.
    bool NewCustomerFromLead();
    // The page lead is handed to the customer: state "6", lea_cust_to, and a task for that
    // customer holding the lead's data. "Bad destination customer" (kind 2) and false for 0 or a
    // customer that does not exist; false when the task cannot be saved. See the transaction rule.
    bool ForwardLeadToCustomer(unsigned long customer);

    unsigned MatchesCount() const { return m_nMatches; }
    COptions& Matches() { return m_Matches; }
    // The record number of the customer made by the last NewCustomerFromLead (0 before).
    unsigned long NewCustomer() const { return m_nNewCustomer; }

    // The similar-records box of the lead form (its "leadcfm" variable): nothing without matches;
    // else a div "matches" headed "_sSimilar_Records" (in the add mode with the check box
    // "leadcfm"), and a table "match" with one row per lead, customer or contact entry. A customer
    // entry that is the lead's own new customer is left out. Every stored value is HTML-escaped.
    void DrawSimilarRecords(bool addMode);

protected:
    CEntityLead& m_Lead;

private:
    // The page lead's value of a column without its leading blanks; "" for a name that is not a
    // plain column name (reported as a program error).
    std::string LeadValue(const char* column);
    // One entry per row found by the query (first column: the record number).
    unsigned AddMatches(CKelmTable& table, const char* tableColumn, const char* value, unsigned long skip);
    // A check of CheckMatchingRecords: the page lead's column and the table's column it is sought in.
    struct ColumnCheck {
        const char* lead;
        const char* table;
    };
    // The checks over one table in their order, as each would run alone but read in one pass of
    // the table: the rows of the first check that finds one (`skip` left out) become entries of
    // Matches() in the order of their record numbers, and their number is the answer (0 when none
    // found a row).
    unsigned FirstMatchingCheck(CKelmTable& table, const std::vector<ColumnCheck>& checks, unsigned long skip);

    COptions m_Matches;
    unsigned m_nMatches = 0;
    unsigned long m_nNewCustomer = 0;
};
