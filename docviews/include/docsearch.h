#pragma once
// The two search forms of the documents home page. Their values live as profile defaults
// (SetProfileDft / GetProfileDft: the session while it belongs to the running module, else the
// user's stored profile), so a search survives between pages and sign-ins:
//   document search  "_lNumber", "_lReference", "_lYour_Ref", "_lBetween", "_lAnd", "_lStatus",
//                    "_lSerial_No", "_lID", and "_lDocument" (the chosen series)
//   listing search   "_lFrom", "_lTo", "_lSeries", "_lSales_Rep", "_lOperator", "_lSummary" (a
//                    number), and "_lReport" (the chosen listing)
// A posted document search carries the hidden field "bDocSrch".

#include "datetime.h"
#include "forms.h"
#include "options.h"

// ---- The look both search forms share -----------------------------------------------------------------
class CSearchFormDriver : public CQuorinFormDriver {
public:
    using CQuorinFormDriver::CQuorinFormDriver;
    const char* GetClassTable() override { return "FmSrch"; }
    const char* GetClassCellTitle() override { return "FmTtl"; }
    const char* GetClassCellBlank() override { return "FmSrchSPC"; }
    const char* GetClassCellData() override { return "FmSrch"; }
    const char* GetClassCellLast() override { return "FmSrch"; }
};

// ---- The document search form -----------------------------------------------------------------------
class CDocSearchForm : public CSearchFormDriver {
public:
    // The fields and the status options; the status keeps a selected key, else the session's
    // "_lStatus", else "*"; then the session's "_lStatus" takes the posted value.
    CDocSearchForm();

    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;
    void TableAboutToBeFinished(CHtml* html) override;

    // The title bar with "_aNew" (for users who may add, never in module 25), "bDocSrch" and the form.
    void Draw();
    // Only when "bDocSrch" was posted: the form read, empty dates made January 1 and December 31 of
    // this year, and, with `submitted`, the criteria stored as profile defaults. A posted date that
    // is no date is reported and leaves the stored one.
    void ReadIntoProfile(bool submitted);
    // The dates (empty ones as above) and the status from the profile defaults.
    void FillFromProfile();

private:
    char m_title[4 + 1] = {};
    char m_number[16 + 1] = {};
    char m_reference[41 + 1] = {};
    char m_yourRef[41 + 1] = {};
    char m_serial[61 + 1] = {};
    char m_id[61 + 1] = {};
    CMyDateTime m_from{0u};
    CMyDateTime m_to{0u};
    COptions m_status;
    CRowsPerPageOptions m_lines;
};

// ---- The listing search form ------------------------------------------------------------------------
class CListingSearchForm : public CSearchFormDriver {
public:
    CListingSearchForm();

    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;
    void TableAboutToBeFinished(CHtml* html) override;

    // Fills the series, sales representative and operator options, then the title bar with the
    // chosen listing's name and the form.
    void Draw();
    // With `submitted`: the form read, empty dates made January 1 and December 31 of this year, the
    // six values stored as profile defaults.
    void ReadIntoProfile(bool submitted);
    void FillFromProfile();

private:
    char m_title[4 + 1] = {};
    CMyDateTime m_from{0u};
    CMyDateTime m_to{0u};
    COptions m_series;
    COptions m_salesRep;
    COptions m_operator;
    int32_t m_summary = 0;
};

// The name key of the listing chosen in the profile number "_lReport" ("" for none).
const char* ListingName();

// Builds both forms; stores the posted "_lDocument" (as text after a document search, else a
// non-zero number) as the profile default "_lDocument"; reads both forms into the profile.
void SaveDocSearchCriteria(bool submitted);
