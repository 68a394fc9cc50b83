#pragma once
// The process-lifetime state the document engine reads.
//
// A request is one process, so the engine and the tables below it keep some answers for the rest
// of the process: the tax rates and default rate, the stock switches of the company, the base
// currency, the request's default payment type and stock start date, the exchange rates, whether
// the company works under Portuguese law and with the global sales tax. A process that runs more
// than one request's worth of work (a test program) forgets them all between runs with
// ResetEngineState. Every new cache of the engine is forgotten here too (the credit check's count
// of overdue documents, for one; the answers of CSalesSeries::Belongs).

// Forgets every cached answer listed above; the next use reads the database again.
void ResetEngineState();
