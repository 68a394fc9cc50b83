// The origin-series filter of the document pickers and the text pop-up of a document line.

#include "docpickers.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "controls.h"
#include "forms.h"
#include "kelm_types.h"
#include "mydb.h"
#include "resources.h"
#include "shortread.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A value escaped for a short read (a borrowed connection's escape buffer is its owner's).
std::string Escaped(const std::string& text) { return EscapeSQLWithoutConnection(text.data(), text.size()); }

}  // namespace

// ---- CRelatedSeries -----------------------------------------------------------------------------------------------

void CRelatedSeries::AddValidType(const char* letter)
{
    // A null or empty letter is dropped, so Initialize never builds a condition on an empty type.
    if (letter && *letter)
        m_validTypes.Add(std::string(letter), std::string(letter));
}

// Loads the series of the added types and returns whether there are any to filter by. Call it
// after AddValidType and before Belongs, which refuses every non-empty series that is not in the
// list filled here.
bool CRelatedSeries::Initialize(EntTypeEnum entity)
{
    m_entType = entity;
    if (m_validTypes.size() == 0) {
        m_bRestricted = false;
        return false;
    }
    m_series.clear();
    CShortRead read;   // the page's idle connection, when it has one
    CMyDB& db = *read;
    std::string letters;
    // Types A and B give "ser_doc='A' OR ser_doc='B'"; the query's parentheses keep the OR from
    // loosening the entity condition.
    for (const OptionEntry* type : m_validTypes.m_Values)
        letters += (letters.empty() ? "ser_doc='" : " OR ser_doc='") + Escaped(type->first) + "'";
    if (db.Open("SELECT ser_id, ser_title, ser_c_mnu_u FROM doc_series WHERE ser_ent='%c' AND (%s) "
                "ORDER BY ser_title,ser_id",
                static_cast<char>(entity), letters.c_str())) {
        // A series whose third column is zero is left out, so Belongs refuses its documents too.
        while (db.Fetch())
            if (std::atol(db.GetColValue(3)) != 0)
                m_series.Add(std::string(db.GetColValue(1)), std::string(db.GetColValue(2)));
        db.Close();
    }
    m_bRestricted = m_series.size() != 0;
    return m_bRestricted;
}

// The parameters are read once, on the first call with a series, so that call's type letter and
// prefix hold for the later ones.
bool CRelatedSeries::Belongs(const char* seriesId, char typeLetter, const char* prefix)
{
    if (!seriesId || !*seriesId)
        return true;
    if (!m_bParamsRead) {
        // Set before the read, so a failed query is not repeated for each document.
        m_bParamsRead = true;
        // Read while the picker's documents stream on their own connection: the page's own is idle.
        CShortRead read;
        CMyDB& db = *read;
        // Collected first, because the series lookups below reuse this connection once the
        // parameter query is closed.
        std::vector<std::pair<std::string, unsigned long>> allowed;
        // The underscores of LIKE match the "_" and "-" of the names.
        if (db.Open("SELECT par_name, par_value FROM sys_params WHERE par_name LIKE '%s_%c%c_%%'",
                    Escaped(prefix ? prefix : "").c_str(), typeLetter, static_cast<char>(m_entType))) {
            // A matching parameter restricts even when its value is zero: if all of them are zero,
            // no series is allowed.
            bool any = false;
            while (db.Fetch()) {
                any = true;
                const std::string name = db.GetColValue(1);
                // The series record number follows a seven-character head, as a three-character
                // prefix gives (3 + 1 + 2 + 1): "abc_XY_42" yields 42.
                if (std::atol(db.GetColValue(2)) != 0 && name.size() > 7)
                    allowed.emplace_back(name, std::strtoul(name.c_str() + 7, nullptr, 10));
            }
            db.Close();
            m_bRestricted = any;
        }
        for (const auto& [name, series] : allowed) {
            if (!db.Open("SELECT ser_id FROM doc_series WHERE rfi=%lu", series))
                continue;
            // Parameters name a series by record number but documents carry its ser_id, so the key
            // is translated; a number without a series adds nothing.
            if (db.Fetch())
                m_allowed.Add(std::string(db.GetColValue(1)), name);
            db.Close();
        }
    }
    if (!m_series.LookupKeyUnsafe(seriesId))
        return false;
    return !m_bRestricted || m_allowed.LookupKeyUnsafe(seriesId) != nullptr;
}

// ---- DocTextInput -------------------------------------------------------------------------------------------------

namespace {

constexpr unsigned kTextBytes = 32768;

class CDocTextForm : public CQuorinFormDriver {
public:
    CDocTextForm() : CQuorinFormDriver(nullptr, 1, 1), m_cell{"dit_text", 1, 1}, m_text(kTextBytes, '\0')
    {
        // The field works on the vector's own memory, so m_text must not be resized while the form
        // is in use.
        FormAddField(ftTextArea, "dit_text", fdtChar, m_text.data(), kTextBytes);
        EnableFormFields();
    }
    FLD_STRU& FieldData(unsigned, unsigned) override { return m_cell; }
    bool DoField(unsigned row, unsigned col, unsigned flags) override
    {
        // The title pass writes only the caption; the other pass draws the text area, then the
        // warning and the save control.
        if (flags & cellTitle) {
            cgiout("<p class=\"Srch\">%s</p>", HtmlEscaped(Text("_sText_Input")).c_str());
            return true;
        }
        CQuorinFormDriver::DoField(row, col, flags);
        cgiout("<br />%s: %s<br />", HtmlEscaped(Text("_sWarning")).c_str(),
               HtmlEscaped(Text("_sText_formating_will_not_be_preserved")).c_str());
        // "sel_text" is also the division DocTextInput opens around the form; keep the two names
        // equal.
        DrawControlHandled("_aSave", nullptr, "onclick", "sel_text", "0");
        return true;
    }

private:
    FLD_STRU m_cell;
    std::vector<char> m_text;
};

}  // namespace

void DocTextInput()
{
    CDocTextForm form;
    DivBegin("sel_text");
    form.DoForm();
    DivEnd();
    CAppStatus::SetFocusField("dit_text", false);
}
