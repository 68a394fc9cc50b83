// The document object without a database: its state when new and after ClearObject, its copies
// outliving their source, the classification of document kinds and what each kind allows.
#include "test_doc.h"

#include "errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The classification in one text: document letter, origin letter, mode, sub-status and move type
// ('-' for 0), a colon, then a letter for each member that holds: o origin, d delayed-shipping
// invoice, f invoice from delivery, c over an order or consignment, y delivery for a delayed-shipping
// invoice, w warehouse transfer, p payment, n financial, a accounts, r affects orders, i move in,
// u move out.
std::string Classified(const CKelmDoc& doc)
{
    auto letter = [](char c) { return c ? c : '-'; };
    std::string text{letter(doc.ClassifiedDocType()), letter(doc.ClassifiedOrgType()),
                     static_cast<char>('0' + doc.ClassifiedDocMode()), letter(doc.ClassifiedSubStatus()),
                     letter(doc.ClassifiedMoveType()), ':'};
    const std::pair<bool, char> flags[] = {
        {doc.ClassifiedOriginDoc(), 'o'},
        {doc.ClassifiedDelayedShippingInvoice(), 'd'},
        {doc.ClassifiedInvoiceFromDelivery(), 'f'},
        {doc.ClassifiedOverOrderOrConsignation(), 'c'},
        {doc.IsDeliveryForDelayedShippingInvoice(), 'y'},
        {doc.ClassifiedWarehouseTransfer(), 'w'},
        {doc.ClassifiedPayment(), 'p'},
        {doc.ClassifiedFinancial(), 'n'},
        {doc.ClassifiedAccountsRP(), 'a'},
        {doc.ClassifiedAffectsOrder(), 'r'},
        {doc.ClassifiedMoveIn(), 'i'},
        {doc.ClassifiedMoveOut(), 'u'},
    };
    for (const auto& [on, c] : flags) {
        if (on)
            text += c;
    }
    return text;
}

// A document of that kind; `origin` names the origin's type code (null: none; "" an origin record
// without a record number), and dhd_org is set whenever an origin is named.
struct Kind {
    const char* typcod;
    const char* status = "000002";
    const char* f2 = "";
    const char* fgo = "";
    const char* origin = nullptr;
    const char* originF2 = "";
};

void Describe(TestDoc& doc, const Kind& kind, bool classify = true)
{
    Put(doc.Header().dhd_typcod, kind.typcod);
    Put(doc.Header().dhd_s_stt, kind.status);
    Put(doc.Header().dhd_f_2, kind.f2);
    Put(doc.Header().dhd_f_go, kind.fgo);
    doc.Header().dhd_org = kind.origin ? 5 : 0;
    Put(doc.Origin().dhd_typcod, kind.origin ? kind.origin : "");
    Put(doc.Origin().dhd_f_2, kind.originF2);
    doc.Origin().rfi = kind.origin && *kind.origin ? 5 : 0;
    if (classify)
        doc.ClassifyDocument(doc.Header(), kind.origin ? &doc.Origin() : nullptr);
}

std::string KindText(const Kind& kind)
{
    return std::string(kind.typcod) + " " + kind.status + " f2=" + kind.f2 + " go=" + kind.fgo +
           " origin=" + (kind.origin ? kind.origin : "none") + " originF2=" + kind.originF2;
}

}  // namespace

TEST(KelmDoc, NewObjectIsEmptyWithTheDefaultFlags)
{
    TestDoc doc(etCustomer);
    EXPECT_EQ(doc.GetRFI(), 0u);
    EXPECT_FALSE(doc.IsLoaded());
    EXPECT_EQ(doc.currentRowIfDetermined(), CKelmDoc::kNoCurrentRow);
    EXPECT_EQ(doc.GetOriginDoc().rfi, 0u);
    EXPECT_FALSE(doc.HasText() || doc.HasArticle() || doc.HasDoc() || doc.HasService() || doc.HasOther() ||
                 doc.HasQuantities());
    EXPECT_TRUE(doc.HasDisct1() && doc.HasTax1() && doc.HasTax2());
    EXPECT_FALSE(doc.HasDisct2() || doc.HasDisct3() || doc.HasTax3() || doc.HasOpt3());
    EXPECT_FALSE(doc.HasOpt1() || doc.HasOpt2());   // no program object, so no company options
    EXPECT_TRUE(doc.HasArticlesAndInventory());
    EXPECT_FALSE(doc.IsManufacture() || doc.IsModifying() || doc.GetExpandSerialNumbers());
    EXPECT_FALSE(doc.IsImportVoided() || doc.IsImportClosed() || doc.IsImportPend() || doc.IsImportNullItems() ||
                 doc.IsImportCreditItem());
    EXPECT_EQ(doc.GetImportItemType(), 0u);
    EXPECT_EQ(doc.TaxClass(), '1');
    EXPECT_EQ(doc.GetEntType(), etCustomer);
    EXPECT_EQ(Classified(doc), "--0--:");
    EXPECT_TRUE(doc.GetRows().empty());
    EXPECT_STREQ(doc.GetOriginName(), "");
    EXPECT_TRUE(doc.sumCostImputationDocs().IsZero());
    EXPECT_EQ(doc.Head().GetDoc(), &doc);

    EXPECT_TRUE(TestDoc(etArticle).IsManufacture());
    EXPECT_FALSE(TestDoc(etSupplier).IsManufacture());
}

TEST(KelmDoc, SetDiscountsAndFiscalitiesTakesTheNineFlagsInOrder)
{
    TestDoc doc;
    doc.SetDiscountsAndFiscalities(false, true, false, false, true, true, true, false, true);
    EXPECT_EQ(std::string() + "01" [doc.HasDisct1()] + "01"[doc.HasDisct2()] + "01"[doc.HasDisct3()] +
                  "01"[doc.HasTax1()] + "01"[doc.HasTax2()] + "01"[doc.HasTax3()] + "01"[doc.HasOpt1()] +
                  "01"[doc.HasOpt2()] + "01"[doc.HasOpt3()],
              "010011101");
}

TEST(KelmDoc, ClearObjectEmptiesEverythingAndTakesTheEmptyHeaderAsOrigin)
{
    TestDoc doc;
    doc.SetRFI(12);
    doc.Head().Set("dhd_ser", "FT");
    Put(doc.Origin().dhd_typcod, "Oc");
    doc.Origin().rfi = 4;
    doc.GetRows().push_back(NewLine("P00010", 30));
    doc.GetSNMoves(0);
    doc.SetImportVoided(true);
    doc.SetImportItemType(3);
    doc.SetHasDoc(true);

    doc.ClearObject();
    EXPECT_EQ(doc.GetRFI(), 0u);
    EXPECT_STREQ(doc.Head().GetStr("dhd_ser"), "");
    EXPECT_EQ(doc.GetOriginDoc().rfi, 0u);
    EXPECT_STREQ(doc.GetOriginDoc().dhd_typcod, "");
    EXPECT_TRUE(doc.GetRows().empty());
    EXPECT_TRUE(doc.GetRowsSN().empty());
    EXPECT_FALSE(doc.IsImportVoided() || doc.HasDoc());
    EXPECT_EQ(doc.GetImportItemType(), 0u);
    EXPECT_TRUE(doc.GetOriginDoc().dhd_dt.IsEmpty());   // a cleared record has no date, not today's
}

// The header form of a copy names the copy; the copy works after its source is gone (the
// sanitizers report any use of the destroyed source).
TEST(KelmDoc, CopiesOutliveTheirSource)
{
    auto source = std::make_unique<TestDoc>(etCustomer);
    Put(source->Header().dhd_typcod, "Ic");
    source->Head().Set("dhd_cur", "EUR");
    source->GetRows().push_back(NewLine("P00000", 41));
    source->GetSNMoves(0).push_back(sn_node_stru{});

    TestDoc copy(*source);
    TestDoc assigned(etCustomer);
    assigned = *source;
    source.reset();

    for (TestDoc* doc : {&copy, &assigned}) {
        EXPECT_EQ(doc->Head().GetDoc(), doc);
        EXPECT_STREQ(doc->Header().dhd_typcod, "Ic");
        EXPECT_STREQ(doc->Head().GetStr("dhd_cur"), "EUR");
        ASSERT_EQ(doc->GetRows().size(), 1u);
        EXPECT_EQ(doc->GetSNMoves(0).size(), 1u);
        CCol* column = doc->GetCol("adr_1");
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetForm(), &doc->BillAddr());
        // The form asks its document for its lines (no database: the list then stays empty).
        COptions options;
        doc->Head().OnAddOptions("dhd_cur", options);
        EXPECT_EQ(options.size(), 0u);
    }
    ClearErrors();
}

TEST(KelmDoc, ClassifyDocument)
{
    struct Case {
        Kind kind;
        const char* expected;
    };
    const Case cases[] = {
        {{"Ic"}, "I-2-S:aru"},
        {{"Ic", "n00002"}, "I-2-S:aru"},                        // a voided status classifies alike
        {{"Ic", "000002", "1"}, "I-2--:dar"},                   // delivered later: no move, orders
        {{"Ic", "000000", "", "", nullptr}, "I-0-S:aru"},
        {{"Ic", "000002", "", "", "", ""}, "I-2-S:aru"},         // origin of record number 0
        {{"Ic", "000002", "", "", "Tc"}, "IT2-S:ofaru"},
        {{"Mc", "000002", "", "", "Bc"}, "MB2-S:ofru"},
        {{"Ic", "000002", "", "", "Oc"}, "IO2-S:ocaru"},
        {{"Ic", "000002", "", "", "Nc"}, "IN2-S:ocaru"},
        {{"Tc", "000002", "", "", "Ic"}, "TI2-S:oyru"},
        {{"Bs", "000002", "", "", "Ss"}, "BS2-F:oyri"},
        {{"Xa", "000007"}, "X-7-O:wru"},
        {{"4a", "000006"}, "4-6-O:wru"},
        {{"1a", "000006"}, "1-6-A:ri"},
        {{"Pc", "000001"}, "P-1--:pa"},
        {{"Cc", "000008"}, "C-8--:na"},
        {{"Ac", "000002", "", "1"}, "A-21D:ri"},
        {{"Ac", "000002", "", "2"}, "A-22-:"},
        {{"Ns", ""}, "N-0-B:ri"},
    };
    for (const Case& c : cases) {
        TestDoc doc;
        Describe(doc, c.kind);
        EXPECT_EQ(Classified(doc), c.expected) << KindText(c.kind);
    }
}

// Every member is rewritten by each call: a second classification keeps nothing of the first.
TEST(KelmDoc, ClassifyDocumentRewritesEveryMember)
{
    TestDoc doc;
    Describe(doc, {"Ic", "000002", "", "", "Tc"});
    Describe(doc, {"Pc", "000001"});
    EXPECT_EQ(Classified(doc), "P-1--:pa");
}

TEST(KelmDoc, EditingRowsByKindAndOrigin)
{
    struct Case {
        Kind kind;
        bool edit, add;
    };
    const Case cases[] = {
        {{"5a", "000002"}, false, false},
        {{"5a", "000004"}, true, true},
        {{"4a", "000006"}, true, true},
        {{"Ic", "000002"}, true, true},
        {{"Ic", "000002", "", "", "Tc"}, false, false},   // invoices its delivery
        {{"Ic", "000004", "", "", "Tc"}, false, true},    // ... but its lines are whole documents
        {{"Pc", "000001", "", "", "Ic"}, false, false},
        {{"Pc", "000001"}, true, true},
        {{"Cc", "000008", "", "", "Ic"}, false, false},
        {{"Tc", "000002", "", "", "Ic", "1"}, false, false},   // delivers an invoice delivered later
        {{"Ic", "000002", "", "", "Oc"}, true, true},
    };
    for (const Case& c : cases) {
        TestDoc doc;
        Describe(doc, c.kind);
        EXPECT_EQ(doc.CanEditRows(), c.edit) << KindText(c.kind);
        EXPECT_EQ(doc.CanAddRows(), c.add) << KindText(c.kind);
        EXPECT_EQ(doc.CanDeleteRows(), c.add) << KindText(c.kind);
    }
}

TEST(KelmDoc, ChangingTheParty)
{
    struct Case {
        Kind kind;
        bool hasDoc;
        bool expected;
    };
    const Case cases[] = {
        {{"Ic", "000002", "", "", "Oc"}, false, true},
        {{"Mc", "000002", "", "", "Tc"}, true, true},
        {{"Sc", "000002", "1", "", "Oc"}, false, false},
        {{"Tc", "000002", "", "", "Oc"}, false, false},
        {{"Ic"}, false, true},
        {{"Ic"}, true, false},
        {{"5a", "000006"}, false, false},
        {{"4a", "000006"}, false, true},
    };
    for (const Case& c : cases) {
        TestDoc doc;
        Describe(doc, c.kind);
        doc.SetHasDoc(c.hasDoc);
        EXPECT_EQ(doc.CanChangeEntity(), c.expected) << KindText(c.kind) << " hasDoc=" << c.hasDoc;
    }
}

TEST(KelmDoc, AuthorisationByLetterAndSide)
{
    struct Case {
        const char* typcod;
        bool required;
    };
    const Case cases[] = {{"Ic", true},  {"Is", false}, {"Ps", true},  {"Pc", false}, {"Cs", true},
                          {"Cc", false}, {"1c", false}, {"2s", false}, {"Fc", false}, {"Gs", false},
                          {"Xc", true},  {"Xs", true},  {"Hs", true},  {"Ia", false}, {"", false}};
    for (const Case& c : cases) {
        TestDoc doc;
        Describe(doc, {c.typcod}, false);
        EXPECT_EQ(doc.RequiresAuthorization(), c.required) << c.typcod;
        EXPECT_EQ(doc.IsAuthorized(), !c.required) << c.typcod;
    }
}

TEST(KelmDoc, ExpandedDocItemsNeedsTheFlagAndBilledDocuments)
{
    TestDoc doc;
    Describe(doc, {"Ic", "000004"}, false);
    EXPECT_FALSE(doc.ExpandedDocItems());
    doc.SetExpandSerialNumbers(true);
    EXPECT_TRUE(doc.ExpandedDocItems());
    Describe(doc, {"Ic", "000002"}, false);
    EXPECT_FALSE(doc.ExpandedDocItems());
}
