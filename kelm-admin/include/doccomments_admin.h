#pragma once
// The document comments table as the administration program creates it: the customer table starts
// with the default comments of invoices.

#include "docitems.h"

// Adds the default comments to a newly created comments table of the customers; for any other
// entity letter it does nothing and succeeds. The result is that of the last save. The
// Portuguese texts only outside UTF-8 mode (stored in Latin-1).
bool SeedDefaultDocComments(CDocComment& table);

class CAdminDocComment : public CDocComment {
public:
    CAdminDocComment(CKelmModule* module, EntTypeEnum letter) : CDocComment(module, letter) {}
    bool OnCreateTable() override { return SeedDefaultDocComments(*this); }
};
