#pragma once
// What the services page and the other-items page share: their criteria in the user profile, the
// search pattern, the buttons of their criteria forms and the cells of their movement rows.

#include "datetime.h"
#include "decimal.h"

#include <string>

class CCriteriaForm;
class CHtml;
class CKelmTable;

namespace services {

// The profile group of both criteria forms.
inline constexpr const char* kCriteriaGroup = "7";

// The profile date under `key` (company format), else 1 January (or with `end` 31 December) of the
// current year.
CMyDateTime CriteriaDate(const char* key, bool end);

// Adding services, one by one or by import, needs the module's add and modify rights, as the
// generic screens ask them.
bool MayAddServices();

// The session value "srv_report": whether the posted criteria asked for the report ("_aReport"),
// 0 from the home page, else as it was.
bool ReportMode();

// The LIKE pattern of a search text, escaped for SQL: a text without "*" is looked for anywhere.
// Empty (no condition) for an empty text or a lone "%".
std::string SearchPattern(const std::string& text);

// The search text, the two dates of both forms (bound to the buffers) and, in the same order on
// both pages, their values from the profile once criteria were posted.
void AddSearchField(CCriteriaForm& form, char* text, unsigned size);
void AddDateFields(CCriteriaForm& form, CMyDateTime& from, CMyDateTime& to);

// The path of a template of the includes folder, kept in `path`.
const char* TemplatePath(std::string& path, const char* name);

// The variables both criteria forms draw: "go_search", "go_report" and "print" (print and PDF).
// False for other names.
bool RenderCommonVar(const std::string& name);

// The button "_aExport_Services" whose click loads the download address of the query (its "&amp;"
// written "&" for the script).
void DrawExportButton(const char* query);

// The document letters whose lines the reports list.
bool ListedDocument(const char* typcod);
// The stock move kinds that count positive (outgoing): S R P Q O M N.
bool OutgoingMove(char moveType);

// The label of a column (its first title), translated.
const char* Label(CKelmTable& table, const char* column);
// A title cell of a movement table: the text, aligned (caLeft or caRight), `width` percent (0: none).
void TitleCell(CHtml& html, const char* text, int align, int width = 0);
// A cell with a link of class "iLnk" opening the document in a window.
void DocumentCell(CHtml& html, const char* typcod, long header, const char* series, const char* number,
                  int width = 0);
// A cell with a link opening the customer ("C") or supplier ("V") in a window, named by the names
// (both escaped); an empty cell for entity 0.
void EntityCell(CHtml& html, long entity, const char* app, const char* name, const char* name2, int width = 0);
// An amount (with thousands separators, blank for zero) right-aligned, after the sign; "&nbsp;"
// when it is blank.
void AmountCell(CHtml& html, const CDecimal& value, const char* sign, int width = 0);

}  // namespace services
