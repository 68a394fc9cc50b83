// The work factor of new password hashes. Production keeps the default; the tests lower it (here, or
// through the setting KELM_PASSWORD_ITERATIONS for the programs they run) so that hashing many
// passwords stays quick (stored hashes carry their own count).
#pragma once

void SetPasswordWorkFactor(unsigned iterations);   // below the minimum: the minimum
