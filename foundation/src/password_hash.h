// The work factor of new password hashes. Production keeps the default; the tests lower it so
// that hashing many passwords stays quick (stored hashes carry their own count).
#pragma once

void SetPasswordWorkFactor(unsigned iterations);   // below the minimum: the minimum
