// The world of the entity document reports: the engine's company, customer C1 and supplier F1 with
// one final invoice each made by the document engine and kept aside as a model (doc_c_dhd_model,
// doc_s_dhd_model), and copies of those invoices changed into the kinds and states a test needs
// (each copy marked by its reference). The document heads hold only the copies.
#pragma once

#include "entreportdocs.h"

#include "engine_fixture.h"

#include "doc_lib.h"

#include "articles.h"
#include "discounts.h"
#include "doctypes.h"
#include "prices.h"
#include "projects.h"
#include "systables.h"

#include "session.h"
#include "users.h"

#include <gtest/gtest.h>

#include <string>

class EntDocsWorld : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // What the engine reads and writes while it saves a document.
        Create(CSysUserProfile());
        Create(CEntityFile(nullptr, etSalesRep));
        Create(CDocumentTypes());
        Create(CSysUserFile());
        Create(CSysSID());
        Create(CSysRelations());
        Create(CProjectFile());
        Create(CItemPriceList());
        Create(CItemPrice());
        Create(CArticleDetails());
        for (EntTypeEnum side : {etCustomer, etSupplier})
            Create(CDscItem(nullptr, side));
        CQuorinUser::SetUserRFI(1);
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2");
        // The engine's invoices become the models of the copies; the heads start empty.
        for (EntTypeEnum side : {etCustomer, etSupplier}) {
            const std::string table = std::string("doc_") + static_cast<char>(side) + "_dhd";
            const unsigned long invoice = Invoice(side);
            Sql("CREATE TABLE " + table + "_model SELECT * FROM " + table + " WHERE rfi=" + Id(invoice));
            Sql("DELETE FROM " + table);
        }
        ClearErrors();
    }

    // A final invoice of the side's party (C1 or F1) with one line of A1, stored by the engine.
    unsigned long Invoice(EntTypeEnum side)
    {
        const bool customer = side == etCustomer;
        unsigned long copy = 0;
        {
            CKelmDoc doc(side);
            doc.NewDoc();
            EXPECT_TRUE(doc.SetDocStatusAndSeries(0, customer ? m_world.invoiceSeries : m_world.purchaseSeries, 0,
                                                  nullptr) &&
                        doc.SetDocEntity(customer ? m_world.customer : m_world.supplier))
                << Errors();
            EXPECT_TRUE(doc.AddLine('P', m_world.article, nullptr, "", CDecimal(1), CDecimal(100), CDecimal(),
                                    CDecimal(23), false))
                << Errors();
            EXPECT_TRUE(doc.Totalize() && doc.StoreDoc(CKelmDoc::editTemporary, false)) << Errors();
            copy = doc.GetRFI();
        }
        CKelmDoc doc(side);
        doc.SetModifying(true);
        EXPECT_TRUE(doc.LoadTemporary(copy) && doc.Totalize() && doc.SaveDocumentFinal()) << Errors();
        return std::stoul(One(std::string("SELECT MAX(rfi) FROM doc_") + static_cast<char>(side) +
                              "_dhd WHERE dhd_s_tmp='0'"));
    }

    // A copy of the side's engine-made invoice with reference `ref` and the columns of `assignments`
    // ("dhd_s_stt='010000', dhd_typcod='Cc'"); answers its record number.
    unsigned long Doc(EntTypeEnum side, const std::string& ref, const std::string& assignments = "")
    {
        const std::string table = std::string("doc_") + static_cast<char>(side) + "_dhd";
        Sql("DROP TEMPORARY TABLE IF EXISTS doc_copy");
        Sql("CREATE TEMPORARY TABLE doc_copy SELECT * FROM " + table + "_model");
        Sql("UPDATE doc_copy SET rfi=0, dhd_sqno='" + std::to_string(++m_nCopies + 100) + "', dhd_ref='" + ref + "'" +
            (assignments.empty() ? "" : ", " + assignments));
        return InsertId("INSERT INTO " + table + " SELECT * FROM doc_copy");
    }

    // The party of the side loaded as the current row of `entities`.
    void LoadParty(CEntityFile& entities)
    {
        const bool customer = entities.GetLetter() == etCustomer;
        ASSERT_TRUE(entities.RowLoad(customer ? m_world.customer : m_world.supplier)) << Errors();
    }

    unsigned m_nCopies = 0;
};
