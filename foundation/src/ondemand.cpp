/*
 * Opens a shared library when one of its symbols is first asked for. Each lookup goes through
 * Load, which tries once per object and afterwards only repeats the outcome. A failure in opening
 * or looking up leaves its reason in the object and is passed to TrackError.
 */
#include "ondemand.h"

#include "errors.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

COnDemandLibrary::COnDemandLibrary(const char* fileName, Place place) : m_sFileName(fileName), m_place(place) {}

bool COnDemandLibrary::Load()
{
    if (m_bTried)
        return m_pHandle != nullptr;
    m_bTried = true;
    std::string path = m_sFileName;
    if (m_place == Place::InstallationLibraries) {
        // The installation keeps its loadable libraries in one folder, lib/, two levels above the
        // programs (www/cgi-bin); that folder is the one place to look, whatever the program's
        // search path says.
        char self[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) {
            m_sReason = "cannot find the folder of the system's libraries for " + m_sFileName;
            TrackError(errProgram, "%s", m_sReason.c_str());
            return false;
        }
        std::string program(self, static_cast<std::size_t>(length));
        // A program at /x/www/cgi-bin/prog gives /x/www/cgi-bin/../../lib/, which is /x/lib/.
        path = program.substr(0, program.rfind('/') + 1) + "../../lib/" + m_sFileName;
    }
    // Resolving at once makes an undefined function fail here rather than in the middle of a later
    // call; the library's own symbols stay out of other libraries' lookups.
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
    // Clears an older error, so that the text read below belongs to this lookup.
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
