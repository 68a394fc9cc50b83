#pragma once
// Serial and batch numbers of a document's lines, as CKelmDoc (doc_lib.h) holds them.
//
// Where the numbers live while a document moves through its states:
//   temporary, draft  doc_<t>_snb (CDocSNBuffer), one row per number and line: snb_dhd the header,
//                     snb_dit the line, snb_kit the article, snb_id the number (20 characters),
//                     snb_sn / snb_mov its stk_sn and stk_sn_mov rows once known, snb_dt / snb_dt2
//                     its production and expiry dates. CKelmDoc::StoreSNBuffer writes them,
//                     LoadSNBuffer reads them back.
//   final             stk_sn_mov over stk_sn (serialnumbers.h), written by processing;
//                     CKelmDoc::LoadSNMoves reads a line's numbers from there.
// In memory the document keeps at most one docrow_node_stru per line index (CKelmDoc::m_RowsSN),
// made on first use by CKelmDoc::GetSNMoves.

#include "datetime.h"

#include <vector>

// One serial or batch number moved by a line.
struct sn_node_stru {
    char id[20 + 1];              // ksn_id / snb_id
    unsigned long serial;         // row of stk_sn; 0 while not known
    unsigned long item;           // row of the article
    unsigned long move;           // row of stk_sn_mov; 0 for buffered numbers not yet processed
    unsigned long line;           // row of the document line
    CMyDateTime date;             // production date
    CMyDateTime date2;            // expiry date
};

// The numbers of one line.
struct docrow_node_stru {
    unsigned long line = 0;       // the line's row id
    int index = 0;                // the line's index in CKelmDoc::m_Rows
    std::vector<sn_node_stru> numbers;
};
