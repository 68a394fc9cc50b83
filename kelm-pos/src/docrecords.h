#pragma once
// The tables of a document object that the point of sale's forms and lookups work on. The sale's
// document is a CKelmDoc of the shell, whose tables are protected: they are reached through members
// of a class derived from it (a pointer to a protected member may be formed there and applied to
// any CKelmDoc). Each reference lives as long as the document.
#include "doc_lib.h"

struct DocRecords : CKelmDoc {
    static CDocHeadForm& Head(CKelmDoc& doc) { return doc.*(&DocRecords::m_Head); }
    static CStockItem& Article(CKelmDoc& doc) { return doc.*(&DocRecords::m_Article); }
    static CServiceFile& Service(CKelmDoc& doc) { return doc.*(&DocRecords::m_Service); }
    static CDocItems& Line(CKelmDoc& doc) { return doc.*(&DocRecords::m_Items); }
    static CEntityFile& Entity(CKelmDoc& doc) { return doc.*(&DocRecords::m_Entity); }
    static CEntFormAddress& BillAddress(CKelmDoc& doc) { return doc.*(&DocRecords::m_BillAddr); }
};
