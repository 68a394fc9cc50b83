// The one symbol the library exports: its table of entry points, for callers of the same version.
#include "entry_points.h"

extern "C" __attribute__((visibility("default"))) const KelmNetClients* kelm_netclients(unsigned abi)
{
    static const KelmNetClients clients = {kNetClientsAbi, kHttpEntryPoints, kTransportEntryPoints, kMailEntryPoints};
    return abi == kNetClientsAbi ? &clients : nullptr;
}
