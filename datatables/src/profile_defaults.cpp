// A user's last choices in a screen: kept in the session for the module that stored them, and in
// the stored user profile for every other place.

#include "params.h"

#include "appcontext.h"
#include "session.h"

#include <cstdlib>

namespace {
const char* const kModuleVariable = "module";
}

const char* GetProfileDft(const char* name)
{
    if (Session.IsEqual(kModuleVariable, Frame.GetAreaCode()) && Session.IsDefined(name))
        return Session.Get(name);
    return UserProfile.Get(name);
}

unsigned long GetProfileDftN(const char* name)
{
    return static_cast<unsigned long>(std::atol(GetProfileDft(name)));
}

void SetProfileDft(const char* name, const char* value)
{
    Session.Set(kModuleVariable, Frame.GetAreaCode());
    Session.Set(name, value);
    UserProfile.Set(name, value);
}

void SetProfileDftN(const char* name, unsigned long value)
{
    Session.Set(kModuleVariable, Frame.GetAreaCode());
    Session.SetN(name, static_cast<long>(value));
    UserProfile.SetN(name, static_cast<long>(value));
}
