#pragma once
// The drafts of the current module (documents saved with dhd_s_tmp 2), newest first, as a short
// block of the documents home page; each row opens the draft in the record screen. Only drafts whose
// type family belongs to the module are listed, at most the framework's number of recent rows, and
// nothing at all is written when there is none. A draft for a one-off customer (no dhd_ent) shows
// the first 40 characters of its stored customer data; in the production (78) and transfer (58)
// modules the entity column stays empty.

#include "docbrowser.h"

class CDocDraftBrowser : public CDocBrowser {
public:
    // Lists every menu's drafts of the current module in state 101, as a show-recent list.
    CDocDraftBrowser();

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;
    // The current row's entity (or nothing for an article) and its series.
    virtual void PrepareData();

protected:
    // The drafts the block lists, as a condition over the header table's columns beside
    // dhd_s_tmp='2': the query then finds the newest of them by the drafts' index and reads no row
    // past the block. Here the kinds of the current module; a block of other drafts says which
    // (and its CursorFetch may still check them).
    virtual std::string DraftsCondition(CMyDB& db);

private:
    bool m_bArticle = false;
    unsigned m_nAppID = 0;
};
