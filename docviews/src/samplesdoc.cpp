// The sample document the layout preview of a series prints.

#include "printabledoc.h"

#include "taxes.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "errors.h"
#include "resources.h"
#include "sysconfig.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// One letter or digit, as a type code is made of; anything else names no series.
bool TypeLetter(const char* text)
{
    return text && std::strlen(text) == 1 && std::isalnum(static_cast<unsigned char>(text[0]));
}

// The mode digit of the sample's status by the first letter of its type code.
char SampleMode(char letter)
{
    static const char kModes[][2] = {{'1', '5'}, {'4', '6'}, {'C', '8'}, {'I', '2'}, {'P', '1'}, {'X', '7'}};
    for (const auto& mode : kModes)
        if (mode[0] == letter)
            return mode[1];
    return '0';
}

}  // namespace

bool CPrintableDocument::generateSampleDocument()
{
    // Each request value is copied: the next read reuses the same buffer.
    const std::string previewText = GetCGIValue("doc_preview");
    const std::string entityText = GetCGIValue("enttype");
    const char* preview = previewText.c_str();
    const char* entity = entityText.c_str();
    if (!*preview || !*entity) {
        TrackError(errInvalidInput, "%s", "SampleDocument: missing args.");
        return false;
    }
    if (!TypeLetter(preview) || !TypeLetter(entity)) {
        TrackError(errInvalidInput, "%s", "SampleDocument: invalid args.");
        return false;
    }
    const std::string typcod = std::string(preview) + entity;
    CMyDB* db = m_Series.GetDatabase();
    const std::string where = db ? "ser_typcod='" + db->EscapeSQLString(typcod) + "' AND ser_lang='" +
                                       db->EscapeSQLString(GetDocLangID()) + "'"
                                 : std::string();
    m_bSeriesLoaded = db && m_Series.RowLoad(where.c_str());
    if (!m_bSeriesLoaded) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sDocument_Series_not_loaded"));
        TrackError(errInvalidInput, "Doc. Preview (%s/%s)", GetDocLangID(), typcod.c_str());
        return false;
    }

    NewDoc();
    const CMyDateTime today = dtToday();
    m_Head.Set("dhd_typcod", m_Series.GetStr("ser_typcod"));
    m_Head.Set("dhd_ser", m_Series.GetStr("ser_id"));
    m_Head.Set("dhd_mod", Frame.GetAreaCode());
    m_Head.Set("dhd_sqno", "123123123");
    m_Head.Set("dhd_ref", "PROC 293239/39 G20");
    m_Head.Set("dhd_yref", "PO 49494949");
    m_Head.Set("dhd_dt", today);
    m_Head.Set("dhd_dt_ef", today);
    m_Entity.Set("ent_name", "Customer Name and So");
    for (CEntFormAddress* address : {&m_BillAddr, &m_ShipAddr}) {
        address->Set("adr_1", "Postal Address");
        address->Set("adr_2", "City...");
        address->Set("adr_3", "Post Code");
    }
    std::string status = "000000";
    status[5] = SampleMode(typcod[0]);

    dit_stru line{};
    const CDecimal tax = GetDefaultTax();
    if (typcod[0] == 'I') {
        std::strcpy(line.dit_type, "P");
        std::strcpy(line.dit_kit_id, "SKU-00001");
        std::strcpy(line.dit_descr, "CHAMPION BRAND ART.");
        std::strcpy(line.dit_descr2, "SPECIAL PRODUCTION SERIES");
        line.dit_qty = CDecimal(1);
        line.dit_up = CDecimal(100);
        line.dit_tax = tax;
        m_Rows.push_back(line);
    }
    // The text line keeps what the article line left in the record (its second description).
    std::strcpy(line.dit_type, "T");
    line.dit_kit_id[0] = 0;
    std::strcpy(line.dit_descr, "ITEM TWO FREE TEXT");
    line.dit_qty = CDecimal(2);
    line.dit_up = CDecimal(100);
    line.dit_tax = tax;
    m_Rows.push_back(line);
    m_Head.Set("dhd_s_stt", status.c_str());
    return Totalize();
}
