// The stores' writes at the end of a request.
//
// Each write of a store is a commit the database server flushes to disk before it answers. A
// request whose session and user profile both changed (a move to another module, say) would wait
// for two such flushes after its answer; saved here, their writes share one transaction and one
// flush. A request whose stores write nothing sends no statement for it, and one whose stores write
// a single row sends that statement alone, which commits itself.
#pragma once

// Saves the company profile and, when `sessionToo`, the session and then the user profile. When two
// rows or more are to be written, the first write opens the transaction the others join, committed
// after the last store; a transaction the request left open receives the writes as it would have
// without this. False when a store could not be saved or its writes could not be committed.
bool SaveRequestStores(bool sessionToo);
