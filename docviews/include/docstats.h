#pragma once
// The figures of the documents home page: documents still to invoice, deliver or credit, quotations
// and orders still open, and the amounts receivable or payable split by age. Each figure links to
// the document list showing exactly the documents it counts (SetStatsQueryFromEntry).
//
// Stored formats others rely on:
// - Cache in the company profile (the section the caller selected; the document list selects
//   "<entity letter><application id>"): key "%c%02d%d" (entity letter, figure number, due-date flag);
//   values "SUM<key><field><period index>" for the fields "dtcalc" (index 0 only, "yyyy-mm-dd"),
//   "val", "ok", "tax", "irs", "age" (decimal texts) and "cnt" (a number). Valid for the day of
//   "dtcalc"; the button "_aRecalculate" computes again.
// - Session values of the figure asked for ("sttqry." + "type", "title", "auto", "filter",
//   "validstt", "dt1", "dt2", "dt_ef"), read by the document list. The condition "sttqry.filter" is
//   only ever copied from the fixed table below, never from the request.

#include "appcontext.h"
#include "salesseries.h"

#include <memory>
#include <string>

// One figure: its number, area letter ('B' sales, 'P' purchases, 'S' sales orders, 'O' purchase
// orders), title (a resource key and the CGI `entry` that asks for its list), the type letter the
// list's Select button creates ("" none), the SQL condition on the header and the accepted first
// status letters ("*" any).
struct SDAParams {
    int type;
    char module;
    const char* title;
    const char* autoCode;
    const char* filter;
    const char* validstt;
};

constexpr int kStatsFigures = 14;
// The fixed table: position i holds figure i + 1.
extern const SDAParams kDocStatsFigures[kStatsFigures];
// The figure of that number; null outside 1..14.
const SDAParams* DocStatsFigure(int type);

class CDocStats {
public:
    CDocStats(EntTypeEnum entType, bool dashboard);
    CDocStats(const CDocStats&) = default;
    CDocStats& operator=(const CDocStats&) = default;

    EntTypeEnum GetEntType() const { return m_entType; }
    void SetModule(const char* module) { m_module = module ? module : ""; }

    // One pending figure (documents dated from 1900-01-01 to today); nothing when empty unless
    // `showEmpty`.
    void PendingDocs(const SDAParams& figure, bool showEmpty);
    // One figure split into four age periods by ent_debt_ages (by document date or due date).
    void Receivable(const SDAParams& figure, bool byDueDate);
    // Lets this panel use the age limits of `other` (read by whichever of the two asks first): a
    // page showing both panels reads ent_debt_ages once.
    void ShareAgeLimits(const CDocStats& other) { m_ages = other.m_ages; }
    // Fills the periods from the day's cache or, when that is stale or "_aRecalculate" was clicked,
    // through SelectDoccAcum (then cached). False when SelectDoccAcum fails (cache untouched).
    bool CalculateSummary(const SDAParams& figure, SDAValues* periods, unsigned count, bool byDueDate);

private:
    bool m_bDashboard;                        // counts and ages omitted
    std::string m_module;                     // kept for the callers; not read here
    EntTypeEnum m_entType;
    struct AgeLimits {
        int days[4] = {};
        bool read = false;
    };
    // ent_debt_ages as the panel's first aged figure read it (shared by copies and ShareAgeLimits)
    std::shared_ptr<AgeLimits> m_ages = std::make_shared<AgeLimits>();
};

// Turns the CGI `entry` (kept in the session) into the session's statistics query when it names a
// figure of the current area ("6" counts as "B"). The dates "dt1"/"dt2" are kept as the request sent
// them; the list reads them as dates. False when no figure matches.
bool SetStatsQueryFromEntry();

// The statistics block of the documents home page for the current area.
void RenderDocStatsPanel(CDocStats& stats);
