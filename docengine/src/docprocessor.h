// One run of CKelmDoc::DocProcess: the checks and the header and origin steps (docprocess.cpp), the
// lines (docprocess_lines.cpp).
#pragma once

#include "doc_lib.h"
#include "docprocessing.h"
#include "paymentlines.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class CDocProcessor {
public:
    CDocProcessor(CKelmDoc& doc, std::string& error);
    CDocProcessor(const CDocProcessor&) = delete;
    CDocProcessor& operator=(const CDocProcessor&) = delete;

    bool Run();

private:
    // What one line will write once every line has passed (docprocess_lines.cpp).
    struct LineWork {
        dit_stru before;                    // the line as it came
        bool writeMove = false;             // its stock move
        unsigned long named = 0;            // a reference line: the document it names
        bool moveNamedBalance = false;      //   that document's total onto its party's balance
        CDecimal namedBalance;
        bool markNamedMoves = false;        //   that document's moves invoiced by this one
        char namedStatus[kStatusLength + 1] = "";   // its new status, and dhd_ok
        CDecimal settled;
        bool deliveryChanged = false;       // an invoice from deliveries: the delivery line's new terms
        dit_stru deliveryBefore, delivery;
        CDecimal deliveryMovePrice;         //   and its stock move's kmv_up
    };

    // ---- Checks, header and origin (docprocess.cpp) ----------------------------------------------------
    bool CheckSignature();
    bool CheckSeries();
    bool CheckDate();
    bool CheckSignedSeriesSequence();
    bool LoadOrigin();
    void SetProcessedStatus();
    bool UpdatePartyBalance();
    bool FulfilOrders();
    bool UpdateOriginDocuments();
    bool UpdateOrigin(bool& stored);
    char OriginState(char stored, bool& refused);
    bool StoreOriginStatus(char state, bool& stored);
    bool StoreOriginClosed();
    std::string StatusQuery(unsigned long document) const;
    bool ReplacesCloser(unsigned long document, bool finalOnly);
    bool Fail(const char* sentence);
    bool FailOrigin(const char* key);

    // ---- Lines (docprocess_lines.cpp) ------------------------------------------------------------------------
    bool ProcessLines();
    bool Prefetch();
    bool PrepareLine(size_t index, LineWork& work);
    bool PrepareArticle(size_t index, dit_stru& line, bool moves, bool produced, LineWork& work);
    void PrepareServiceLine(dit_stru& line, bool moves, bool produced, LineWork& work);
    bool PrepareReference(dit_stru& line, LineWork& work);
    bool PrepareDeliveredLine(dit_stru& line, LineWork& work);
    bool Revalue(const dit_stru& line, const dit_stru& delivery, const dit_stru& before);
    bool FailDeliveryMove();
    bool ApplyLine(dit_stru& line, LineWork& work, CRowInserts& moves, CRowUpdates& lineChanges);
    bool ApplyNamed(const dit_stru& line, const LineWork& work);
    bool LineMoves(const dit_stru& line) const;
    char Effects(const dit_stru& line, bool produced) const;
    bool FailLine(size_t index);

    CKelmDoc& m_doc;
    std::string& m_error;
    const char m_side;
    dhd_stru& m_header;                     // the document's working header
    dhd_stru& m_origin;                     // its origin; rfi 0 none
    CDecimal m_extraWithholding;
    CDocProcessHelper m_helper;
    CMyDB& m_db;                            // the connection of the caller's transaction
    CEntityFile m_parties;
    std::map<unsigned long, docengine::NamedDoc> m_named;      // by record number
    docengine::PaymentsByDocument m_payments;                  // of the named documents
    std::map<unsigned long, dit_stru> m_deliveryLines;         // by record number
    std::set<unsigned long> m_closedHere;                       // documents this run closed
    docengine::CActionLog m_log;
};
