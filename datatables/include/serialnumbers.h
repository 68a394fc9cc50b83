#pragma once
// Serial and batch numbers.
//
// stk_sn      CStockSN      one row per serial number ("S") or batch number ("L") of an article:
//                           its texts, dates, quantities, where it is, who holds it, its status
// stk_sn_mov  CStockSNMove  one row per change of a number
//
// Status codes (first character of ksn_s_1): '0' available, '1' and '8' sold, '2' customer RMA,
// '3' supplier RMA, '5' fixed assets, '7' not available, '9' manufacturing, 'N' no change, '-' not
// yet recorded (a number entered on a document line). CStockSN holds the rules: the status a
// movement leads to, the name of a status and whether a change of status is allowed.

#include "datetime.h"
#include "decimal.h"
#include "kelmform.h"
#include "kstring.h"

#include <string>

class CKelmModule;

// ---- stk_sn -----------------------------------------------------------------------------------------------
// One number. Members in column order, except the four parties, which come last.
struct ksn_stru {
    long rfi;
    char ksn_type[1 + 1];
    char ksn_id[TextBytes(20)];
    char ksn_bc1[TextBytes(160)];
    char ksn_bc2[TextBytes(160)];
    char ksn_bc3[TextBytes(160)];
    CMyDateTime ksn_dt;
    CMyDateTime ksn_dt2;
    long ksn_kit;
    CDecimal ksn_qty;
    CDecimal ksn_stock;
    short ksn_cnt;
    long ksn_loc1;
    char ksn_ety[1 + 1];
    long ksn_dhd;
    long ksn_ent;
    long ksn_loc2;
    char ksn_s_ood[1 + 1];
    char ksn_s_0[TextBytes(2)];
    char ksn_s_1[TextBytes(2)];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
    long ksn_ctf;
    long ksn_distr;
    long ksn_resel;
    long ksn_user;
};

class CStockSN : public CKelmForm {
public:
    // Bit of the status-change flags: the last accepted change returned a sold number to stock or
    // to fixed assets although no movement ever made it available or put it in manufacturing.
    static constexpr unsigned kSoldBackWithoutHistory = 1;

    explicit CStockSN(CKelmModule* module = nullptr);
    CStockSN(const CStockSN& other);
    CStockSN& operator=(const CStockSN& other);

    const char* ID() override { return "ksn"; }
    const char* TableName() override { return "stk_sn"; }
    const char* Title() override { return "_sSerial_Numbers"; }
    const char* TitleSingular() override { return "_sSerial_Number"; }
    const char* ClassName() override { return "CStockSN"; }

    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;   // ix_stk_sn_ksn_kit
    void OnModifyTable(StringArray& dropped, StringArray& added) override;   // new ksn_cnt: 0
    // ksn_type: serial or batch; ksn_loc...: the warehouses.
    bool OnAddOptions(const char* name, COptions& options) override;

    void GetData(ksn_stru& record);                   // zeroes the record, then copies the row
    bool SetData(const ksn_stru& record);             // every member back into its column

    // The status a movement of that kind leads to; 0 when it does not change the status.
    static unsigned GetSNStatus(unsigned movement);
    // The resource key of the status, or the code itself as a one-character text (one process-wide
    // buffer, overwritten by the next such call).
    static const char* GetSNStatusName(unsigned status);

    // Whether the loaded number may change to `newStatus` through a movement of kind `movement` on
    // a document of type `docType` (two letters). `sameStatusOK`: keeping the current status is
    // acceptable (the document is being modified). On refusal, `message` (when given) receives
    // the reason.
    bool ValidStatusChange(unsigned movement, unsigned newStatus, const char* docType, bool sameStatusOK,
                           std::string* message = nullptr);
    unsigned GetStatusChangeFlags() const { return m_nStatusFlags; }

private:
    // A movement of this number ever made it available ('0') or put it in manufacturing ('9').
    bool EverAvailable();

    unsigned m_nStatusFlags;
};

// ---- stk_sn_mov -------------------------------------------------------------------------------------------
struct ksm_stru {
    long rfi;
    long ksm_kit;
    long ksm_sn;
    char ksm_type[1 + 1];
    CMyDateTime ksm_dt;
    long ksm_cnt;
    CDecimal ksm_qty;
    long ksm_loc1;
    long ksm_loc2;
    char ksm_ety[1 + 1];
    long ksm_dit;
    long ksm_dhd;
    long ksm_ent;
    char ksm_s_ood[1 + 1];
    char ksm_s_0[TextBytes(2)];
    char ksm_s_1[TextBytes(2)];
    CMyDateTime dt_created;
};

class CStockSNMove : public CKelmForm {
public:
    explicit CStockSNMove(CKelmModule* module = nullptr);
    CStockSNMove(const CStockSNMove& other);

    const char* ID() override { return "ksm"; }
    const char* TableName() override { return "stk_sn_mov"; }
    const char* Title() override { return "_sSN_Moves"; }
    const char* TitleSingular() override { return "_sSN_Move"; }
    const char* ClassName() override { return "CStockSNMove"; }

    bool OnAddOptions(const char*, COptions&) override { return false; }   // no lists

    void GetData(ksm_stru& record);
    bool SetData(const ksm_stru& record);
};
