// CQuorinForm: the record form of a table, label left and value or control right.

#include "forms.h"

#include "cgi_output.h"
#include "kelmtable.h"
#include "resources.h"

namespace {

// The display word of a column kept out of the form (HandleColInForm refused it).
constexpr unsigned kShownNowhere = 0x2001000;

void FormDiv(const char* idMarker)
{
    DivBegin(idMarker);
    cgiouts("&nbsp;");
    DivEnd();
}

}  // namespace

void CQuorinFormDeleter::operator()(CQuorinForm* form) const { delete form; }

CQuorinForm::CQuorinForm() = default;

CQuorinForm::~CQuorinForm() = default;

bool CQuorinForm::DrawCustomButtons(bool top) { return m_pTable ? m_pTable->DrawCustomButtons(top) : false; }

void CQuorinForm::DrawForm()
{
    cgiouts("<center>");
    if (m_pTable)
        par("qvfm_title", "%s", qvString2(nullptr, m_pTable->TitleSingular()));

    if (m_pDrawRecordStub) {
        FormDiv("#kelmform_tb1");
        m_pDrawRecordStub->DrawRecord(IsFormEditable());
    } else {
        m_Html.TableBegin(IsFormEditable() ? "FmTab edit" : "FmTab view");
        m_Html.RowBegin();
        m_Html.CellBegin(2);
        FormDiv("#kelmform_tb1");
        m_Html.RowEnd();
        bool customTop = DrawCustomButtons(true);

        for (CFormField& field : m_Fields)
            DrawFieldRow(field);

        m_Html.RowBegin();
        m_Html.CellBegin(2);
        cgiouts("&nbsp;");
        m_Html.RowBegin();
        m_Html.CellBeginC(2);
        if (!customTop && !DrawCustomButtons(false) && !m_Fields.empty() && DrawButtonFields()) {
            m_Html.RowBegin();
            m_Html.CellBegin(2);
            cgiouts("&nbsp;");
        }
        m_Html.TableEnd();
    }
    FormDiv("#kelmform_tb2");
    cgiouts("</center>");
}

// One field: a hidden input, nothing, or a label row and a spacer row.
void CQuorinForm::DrawFieldRow(CFormField& field)
{
    unsigned flags = field.GetFlags();
    if (flags == kShownNowhere)
        return;
    ftType kind = field.GetInputType();
    if (kind == ftHidden) {
        field.DrawControl();
        return;
    }
    if (IsButtonKind(kind))
        return;
    unsigned effective = (flags & dfExplicit) ? flags : (flags | 0x71000u);
    if (IsFormEditable()) {
        if (!(effective & (dfView | dfEdit))) {
            field.DrawControl();
            return;
        }
        // A disabled field shows its value as text; the hidden input still carries it back.
        if (!field.IsEnable())
            cgiHiddenInput(field.ID(), field.GetString());
    } else if (!(effective & dfView)) {
        return;
    }
    m_Html.RowBegin();
    m_Html.CellBeginR(1, "FmLbl");
    field.DrawLabel();
    m_Html.CellBeginL(1, "FmDat");
    field.DrawData(GetFieldArgs(), modeDetails);
    m_Html.RowBegin();
    m_Html.CellBegin(2, 1, 0, "Sm");
    cgiouts("&nbsp;");
    m_Html.RowEnd();
    CheckFocus(&field);
}

// The default buttons: every button field; true when one was drawn.
bool CQuorinForm::DrawButtonFields()
{
    bool drawn = false;
    for (CFormField& field : m_Fields) {
        if (!IsButtonKind(field.GetInputType()))
            continue;
        field.DrawControl();
        cgiouts("&nbsp;");
        drawn = true;
    }
    return drawn;
}
