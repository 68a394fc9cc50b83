// The transaction a finance table opens for its own store when its caller holds none, so that the
// row and the running totals it changes are stored together or not at all. Under the caller's
// transaction nothing is opened and the caller's commit or rollback decides. `opened` is the
// table's memo that it opened the transaction now open.
#pragma once

#include "mydb.h"

// Opens a transaction on the table's database when none is open in the process. False when one
// was needed and could not be opened (BeginWork reports why).
inline bool BeginOwnTransaction(CMyDB* db, bool& opened)
{
    if (CQuorinDB::UnderTransaction())
        return true;
    opened = db && db->BeginWork();
    return opened;
}

// Commits after a successful store, rolls back otherwise; nothing when the table opened none.
inline void FinishOwnTransaction(CMyDB* db, bool& opened, bool saved)
{
    if (!opened || !db)
        return;
    opened = false;
    if (!saved || !db->CommitWork())
        db->RollbackWork();
}
