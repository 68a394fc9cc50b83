// The page of the privilege profiles.
#include "privilegespage.h"

void RunPrivilegesPage() {}
