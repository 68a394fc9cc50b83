#pragma once
// Demonstration data: an empty company database filled with a coherent set of sample records
// (articles with stock receipts, services, sales representatives, customers, projects, suppliers,
// three years of purchase and sales documents with their receipts, tasks and care contracts),
// every record through its table class and every document through the document engine's final
// save, each document in a transaction of its own.
//
//   PopulateDemoData      the whole run under the database's server lock: refuses a database that
//                         holds data, backs up the clean database first (the restore reloads it)
//                         and records "DemoExamples"
//   Populate...           the steps, each true on success
//   AddRandomItemLine     one article line, never more than the stock of a document that moves
//                         stock out
//   DatabaseHasData       whether the company database holds data of its own
//   RandomStreetAddress, DemoEmailAddress, AddDemoAddress, AddDemoContact  the generated values
//
// The random choices come from one generator seeded with 0 at the start of the run, so two runs
// on identical empty databases the same day make the same records (dates count back from today).

#include "kelm_types.h"

#include "appcontext.h"
#include "decimal.h"

#include <string>

class CQuorinDocument;

void PopulateDemoData();

bool PopulateItems();
bool PopulateServices();
bool PopulateSalesReps();
bool PopulateCustomers();
bool PopulateProjects();
bool PopulateSuppliers();
// letter: etCustomer or etSupplier.
bool PopulateEntityTransactions(EntTypeEnum letter);
bool PopulateActivities();
bool PopulateCareContracts();

// Quantity 1 + a random 0..largest, limited to the article's stock when the document moves stock
// out; nothing added (and true) when that leaves 0.
bool AddRandomItemLine(CQuorinDocument& document, unsigned long article, long largest, const CDecimal& discount);

// A row in ent_c_ent, ent_r_ent, ent_s_ent, stk_item, ent_leads, doc_s_dhd, doc_a_dhd, a customer
// document that is not a temporary working copy, or a row in srv_item.
bool DatabaseHasData();

// Seeds the generator of the run (PopulateDemoData seeds it with 0).
void SeedDemoRandom(unsigned seed);
std::string RandomStreetAddress();
// The name lower-cased without blanks at the reserved domain "example.com".
std::string DemoEmailAddress(const std::string& name);
bool AddDemoAddress(EntTypeEnum letter, unsigned long entity);
// A contact whose name the entity does not have yet; its record number, 0 on failure.
unsigned long AddDemoContact(EntTypeEnum letter, unsigned long entity);
