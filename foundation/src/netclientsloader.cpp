/*
 * Loads the network-client library on the first request for its function table and keeps the
 * answer for the rest of the process; a second function gives the reason in words when there is no
 * table.
 */
#include "netclientsloader.h"

#include "errors.h"
#include "netclients.h"
#include "ondemand.h"

namespace {

COnDemandLibrary& NetClientsLibrary()
{
    static COnDemandLibrary library(kNetClientsLibrary, COnDemandLibrary::Place::InstallationLibraries);
    return library;
}

}  // namespace

const KelmNetClients* NetClients()
{
    // A null answer is kept as well, so a failed load is not repeated.
    static const KelmNetClients* clients = [] () -> const KelmNetClients* {
        auto entry = reinterpret_cast<decltype(&kelm_netclients)>(NetClientsLibrary().Symbol(kNetClientsEntry));
        if (!entry)
            return nullptr;
        const KelmNetClients* table = entry(kNetClientsAbi);
        if (!table)
            TrackError(errProgram, "%s is of another version than this program", kNetClientsLibrary);
        return table;
    }();
    return clients;
}

std::string NetClientsMissingReason()
{
    const std::string& reason = NetClientsLibrary().Reason();
    return reason.empty() ? std::string("the network-client library is not available") : reason;
}
