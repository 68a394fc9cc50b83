#pragma once
// The documents home page of a module: what the document list draws when it has nothing else to
// show (RenderDocumentsMenu). The top menu with the module's comments, services and warehouses
// screens and its user reports; on the left the statistics (with "p_gscope") and the drafts, or in
// the areas "X", "L" and "6" the recent documents; on the right the series chooser, the document
// search form and, where the module has listings, the listing report chooser with its form.
//
// The series chooser writes one radio input "lDocument" per series the user may use (value and
// attribute ser_rfi: the series' record number; ser_imp: 1 when documents of the series may be
// imported, else 0; onclick oc_doctype of www/includes/doc_type.js), in five groups by the type
// letter, each coloured by a series class (GetSeriesClass). The chosen series is the profile
// default "_lDocument"; when none is stored the first series shown is stored and chosen.
//
// User reports are rows of sys_menu whose link is "report: <file>" (neither disabled nor for
// administrators): they become the program's report entries, and "repmenu=<title>" draws the
// report's parameter page, whose Go button opens the installation's report page
// "/includes/kelm_report.php" with the report file (under the parameter "usr_reports", else
// "documents/reports/") and the parameter values, each last value kept in the user profile.

#include "docstats.h"

#include "dockinds.h"

#include <string>

// The home page for the list's statistics and document menu.
void RenderDocumentsHome(CDocStats& stats, DocMenuEnum menu);

// The series radio groups of the document menu.
void RenderSeriesChooser(DocMenuEnum menu);

// The CSS class of a two-letter type code's series entry: the second letter 'c' (customers) or
// any other stands for the side ("series_stock", "series_ld", "series_lc", "series_d", "series_c",
// "series_fin", "series_i").
void GetSeriesClass(const char* typcod, std::string& result);

// Adds the user reports of sys_menu to the program's report entries; with a CGI "repmenu" naming
// one of them draws its parameter page and answers true (the caller then draws nothing else).
bool RenderUserReportsMenu();
