#include "ondemand.h"

#include "errors.h"

#include <dlfcn.h>

COnDemandLibrary::COnDemandLibrary(const char* fileName, Place place) : m_sFileName(fileName), m_place(place) {}

bool COnDemandLibrary::Load()
{
    if (m_bTried)
        return m_pHandle != nullptr;
    m_bTried = true;
    std::string path = m_sFileName;
    if (m_place == Place::BesideFoundation) {
        // The installation keeps its libraries together; the folder of this very library is the
        // one place to look, whatever the program's search path says.
        Dl_info self{};
        if (!dladdr(reinterpret_cast<void*>(&errorKindDescription), &self) || !self.dli_fname) {
            m_sReason = "cannot find the folder of the system's libraries for " + m_sFileName;
            TrackError(errProgram, "%s", m_sReason.c_str());
            return false;
        }
        std::string own = self.dli_fname;
        std::size_t slash = own.rfind('/');
        path = (slash == std::string::npos ? std::string() : own.substr(0, slash + 1)) + m_sFileName;
    }
    m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pHandle) {
        const char* reason = dlerror();
        m_sReason = reason ? reason : ("cannot load " + path);
        TrackError(errProgram, "%s", m_sReason.c_str());
        return false;
    }
    return true;
}

void* COnDemandLibrary::Symbol(const char* symbol)
{
    if (!Load())
        return nullptr;
    dlerror();
    void* address = dlsym(m_pHandle, symbol);
    if (!address) {
        const char* reason = dlerror();
        m_sReason = reason ? reason : (m_sFileName + ": no symbol " + symbol);
        TrackError(errProgram, "%s", m_sReason.c_str());
        return nullptr;
    }
    m_sReason.clear();
    return address;
}
