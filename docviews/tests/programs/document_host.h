#pragma once
// What the document screens' test programs share: a program object in the documents module that
// needs no sign-in, and the start of a request in a day-first company whose documents are in
// Portuguese, on the customer side of the documents area, with the first user signed in; the
// document tables of a company laid out in its database, and final documents made in it as the
// record screen makes them.

#include "basicapp.h"
#include "kelmmodule.h"

#include "doc_lib.h"

#include "addresses.h"
#include "articles.h"
#include "couriers.h"
#include "discounts.h"
#include "dochead.h"
#include "docitems.h"
#include "docsignature.h"
#include "doctypes.h"
#include "entactions.h"
#include "entities.h"
#include "paytypes.h"
#include "prices.h"
#include "projects.h"
#include "serialnumbers.h"
#include "services.h"
#include "stockmoves.h"
#include "taxes.h"

#include "appcontext.h"
#include "sysconfig.h"
#include "users.h"

#include "test_page_host.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocumentTestHost : public CBasicApp {
public:
    explicit CDocumentTestHost(const char* name) : CBasicApp(name, ""), m_sScript(std::string(name) + ".cgi") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sDocuments"; }
    const char* ScriptName() override { return m_sScript.c_str(); }
    bool Authenticate() override { return true; }

private:
    std::string m_sScript;
};

// StartTestProgram and the settings above; false: the program returns cgi_exit.
inline bool StartDocumentProgram(const char* name, int argc, char** argv)
{
    if (!StartTestProgram(name, argc, argv))
        return false;
    UseDayFirstCompany();
    SetDocLangID("PT");
    Frame.SetAreaCode("D");
    Frame.SetEntType(etCustomer);
    CQuorinUser::SetUserRFI(1);
    return true;
}

// The tables the record screen of a customer document reads and writes (its display and edit pages),
// laid out in the request's company database; tables already there are kept.
inline bool LayOutDocumentTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CDocHead>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CDocItems>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CDocValue>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CDocComment>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CDocSignature>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityAddr>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityContact>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CDocumentSeries>());
    tables.push_back(std::make_unique<CDocumentTypes>());
    tables.push_back(std::make_unique<CStockItem>());
    tables.push_back(std::make_unique<CServiceFile>());
    tables.push_back(std::make_unique<CProjectFile>());
    tables.push_back(std::make_unique<CPaymentTypes>());
    tables.push_back(std::make_unique<CShippingCouriers>());
    // The edit page's sales representative and the types of its new task, and the price and discount
    // of an article picked for a line.
    tables.push_back(std::make_unique<CActionTypes>());
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etSalesRep));
    tables.push_back(std::make_unique<CItemPriceList>());
    tables.push_back(std::make_unique<CItemPrice>());
    tables.push_back(std::make_unique<CDscItem>(nullptr, etCustomer));
    // What a final save and a void move and keep: warehouses, stock, serial numbers, the void's reason;
    // the taxes of the lines.
    tables.push_back(std::make_unique<CArticleDetails>());
    tables.push_back(std::make_unique<CDocLineReason>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CDocSNBuffer>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CWarehouseFile>());
    tables.push_back(std::make_unique<CWarehouseItem>());
    tables.push_back(std::make_unique<CStockMove>());
    tables.push_back(std::make_unique<CStockSN>());
    tables.push_back(std::make_unique<CStockSNMove>());
    tables.push_back(std::make_unique<CTaxes>());
    for (auto& table : tables)
        if (!table->CheckSQLTable())
            return false;
    return true;
}

// A final document made as the record screen makes one: a new working copy of `series` for `party`,
// given its lines by `lines`, totalled and stored; then loaded again, totalled and saved final
// (numbered, stored with its tax lines, signed when its kind is). Answers the final document's record
// number; 0 when a step failed (the error list tells why).
inline unsigned long SaveFinalDocument(EntTypeEnum side, unsigned long series, unsigned long party,
                                       const std::function<bool(CKelmDoc&)>& lines)
{
    unsigned long copy = 0;
    {
        CKelmDoc doc(side);
        doc.NewDoc();
        if (!doc.SetDocStatusAndSeries(0, series, 0, nullptr) || !doc.SetDocEntity(party) || !lines(doc) ||
            !doc.Totalize() || !doc.StoreDoc(CKelmDoc::editTemporary, false))
            return 0;
        copy = doc.GetRFI();
    }
    CKelmDoc doc(side);
    doc.SetModifying(true);
    return doc.LoadTemporary(copy) && doc.Totalize() && doc.SaveDocumentFinal() ? doc.GetRFI() : 0;
}
