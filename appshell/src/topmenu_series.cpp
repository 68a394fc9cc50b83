// CDocSeriesByMenu: the document series of one document menu.
#include "topmenu.h"

#include "appcontext.h"
#include "errors.h"
#include "sysconfig.h"

#include <cstdlib>

namespace {

// The menus whose series belong to the customers when no entity letter is known.
bool CustomerMenu(DocMenuEnum menu)
{
    return menu == dmInvoicing || menu == dmOrders || menu == dmWebshop || menu == dmProForma || menu == dmPOS;
}

}  // namespace

// The frame's entity type is read once, here, so a later change of it does not reach this object.
// It may itself be etNone, which OpenSeries then has to settle.
CDocSeriesByMenu::CDocSeriesByMenu(DocMenuEnum menu, EntTypeEnum entity)
    : m_eMenu(menu), m_eEntity(entity != etNone ? entity : Frame.GetEntType())
{
}

CDocSeriesByMenu::~CDocSeriesByMenu() { CloseSeries(); }

bool CDocSeriesByMenu::OpenSeries(const char* order)
{
    CloseSeries();
    EntTypeEnum entity = m_eEntity;
    if (entity == etNone) {
        if (!CustomerMenu(m_eMenu)) {
            TrackError(errProgram, "nEntType");
            return false;
        }
        // Only the local copy changes: m_eEntity stays etNone, so the next OpenSeries decides
        // again.
        entity = etCustomer;
    }
    if (!RSDeclare(__FILE__, __LINE__))
        return false;
    SetFilterCh("ser_ent", static_cast<char>(entity));
    SetFilter("ser_lang", GetDocLangID());
    if (m_cDocType)
        SetFilterCh("ser_doc", m_cDocType);
    SetOrderBy(order && *order ? order : "ser_dft DESC, ser_title,ser_id");
    m_bOpen = RSOpen();
    return m_bOpen;
}

// Reads past the rows that do not suit the menu, so one call may consume several; false means that
// no row is left or no series is open.
bool CDocSeriesByMenu::FetchSeries()
{
    if (!m_bOpen)
        return false;
    while (RSFetch()) {
        // An empty or non-numeric text converts to 0 and drops the row too.
        if (std::atol(GetStr("ser_c_mnu_u")) == 0)
            continue;
        const std::string typcod = GetStr("ser_typcod");
        const DocFamilies family = CDocumentTypes::GetDocFamily(typcod.c_str());
        if (CDocumentTypes::DocFamilyValidForMenu(typcod[0], family, m_eMenu))
            return true;
    }
    return false;
}

void CDocSeriesByMenu::CloseSeries()
{
    if (m_bOpen)
        RSClose();
    m_bOpen = false;
}
