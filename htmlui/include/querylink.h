#pragma once
// Links to the programs of the installation, carrying the session, the action number and a cache
// breaker.

#include "kstring.h"

// printf-style. No query (null): this script with only the cache breaker. A query naming another
// program (".cgi") links to that program with its own parameters, then sid, aCx and xs0. Any other
// query links to this script with sid, aCx and xs0 followed by "&amp;" and the query (directly
// when it starts with '#'). Parameters are joined with "&amp;" (attribute form; RemoveHTMLEntities
// gives a plain URL). The result lives in one buffer overwritten by the next call.
const char* BuildQueryLine(const char* query, ...) KELM_PRINTF(1, 2);

// The link of a state change (closing a document, moving the items of a changed rate): the script
// link text LinkBegin and toolbar items take ("#\"onclick=..."), whose click posts BuildQueryLine's
// parameters to the script as a form (qvPostLink). The change is carried out only for that post
// with the page's action number: a GET of the same parameters changes nothing.
std::string BuildPostLink(const std::string& query);
