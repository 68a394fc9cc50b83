#pragma once
// Libraries loaded on first use.
//
// Every request is one process, and the dynamic loader maps and relocates every library a program
// links before main runs, whether the request uses it or not. Libraries that only a few requests
// need (the network clients with their TLS stack, the XML parser) are therefore not linked: they
// are opened with dlopen the first time a request asks for one of their functions, and stay loaded
// until the process ends, so the addresses handed out never dangle.
//
// A library that cannot be loaded is reported once, as an error of kind errProgram carrying the
// loader's own reason; later lookups answer null at once. The request goes on and gets its page;
// what needed the library fails and says so.

#include <string>

class COnDemandLibrary {
public:
    enum class Place {
        InstallationLibraries,   // a library of this installation, in lib/ two levels above the program
        SystemSearch,            // a system library by its soname, found by the loader's usual search
    };

    COnDemandLibrary(const char* fileName, Place place);
    COnDemandLibrary(const COnDemandLibrary&) = delete;
    COnDemandLibrary& operator=(const COnDemandLibrary&) = delete;

    // The address of `symbol`, loading the library on the first call; null when the library or the
    // symbol is missing (Reason says why).
    [[nodiscard]] void* Symbol(const char* symbol);
    // Why the library or the last symbol could not be had; "" while all went well.
    const std::string& Reason() const { return m_sReason; }

private:
    bool Load();

    std::string m_sFileName;
    Place m_place;
    void* m_pHandle = nullptr;   // never closed: resolved addresses live as long as the process
    bool m_bTried = false;
    std::string m_sReason;
};
