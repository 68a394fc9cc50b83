// A document object whose tables and records the tests can reach, and the filling of header and
// line records.
#pragma once

#include "doc_lib.h"

#include <cstdio>
#include <cstring>
#include <memory>

template <size_t N>
void Put(char (&member)[N], const char* text)
{
    std::snprintf(member, N, "%s", text);
}

class TestDoc : public CKelmDoc {
public:
    explicit TestDoc(EntTypeEnum letter = etCustomer) : CKelmDoc(letter) {}

    dhd_stru& Header() { return m_Header; }
    dhd_stru& Origin() { return m_Origin; }
    kit_stru& ProdRecord() { return m_ProdRecord; }
    CDocHeadForm& Head() { return m_Head; }
    CDocItems& Items() { return m_Items; }
    CEntityFile& Entity() { return m_Entity; }
    CDocumentSeries& Series() { return m_Series; }
    CStockItem& Article() { return m_Article; }
    CEntFormAddress& BillAddr() { return m_BillAddr; }
    CEntFormAddress& ShipAddr() { return m_ShipAddr; }
    CEntityContact& Contact() { return m_Contact; }
    CDocSNBuffer& SNBuffer() { return m_SNBuffer; }
    const CDocTaxes& Taxes() const { return m_Taxes; }
    char TaxClass() const { return m_cTaxClass; }
    void SetHasDoc(bool on) { m_bHasDoc = on; }
    void SetRFI(unsigned long id) { m_nRFI = id; }
    // The series row becomes the loaded series, as InitSeries leaves it.
    bool UseSeries(unsigned long id) { return m_bSeriesLoaded = m_Series.RowLoad(id); }
};

// A zeroed header record of that type code and status (records are cleared with zero bytes).
inline std::unique_ptr<dhd_stru> NewHeader(const char* typcod, const char* status = "000000")
{
    auto header = std::make_unique<dhd_stru>();
    std::memset(static_cast<void*>(header.get()), 0, sizeof *header);
    Put(header->dhd_typcod, typcod);
    Put(header->dhd_s_stt, status);
    return header;
}

// A zeroed line record of that status and record number.
inline dit_stru NewLine(const char* status, unsigned long id = 0)
{
    dit_stru line;
    std::memset(static_cast<void*>(&line), 0, sizeof line);
    Put(line.dit_s_stt, status);
    line.rfi = id;
    return line;
}
