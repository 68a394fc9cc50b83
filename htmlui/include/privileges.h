#pragma once
// Privilege checks and the integrity flag.
//
// A privilege is a named one-character value of the signed-in user's privilege profile ('1' grants),
// read and cached by IsUserAllowed (users.h). Module privileges are named "p_<area>_<op>": the area
// letter in lower case and the operation letter ('v' view, 'a' add, 'e' edit, 'd' delete ...). The
// administration program (9090) is not subject to module privileges. A name the profile does not
// know counts as not granted.
//
// The integrity flag lives for the request: it is set while a stock consistency check runs. The
// company-wide switches (the Portuguese rules, the global sales tax) are in companyswitches.h.

// The character of the privilege (after loading the user's privileges); 0 when unknown.
char GetPrivValue(const char* name);
// The privilege counts as granted for the rest of the request.
void ForceAllowed(const char* name);
// "p_<current area>_<letter>"; always true in the administration program, false for the letter 0.
bool CheckModulePermission(char operation);
// The view privilege of the module whose area letter starts the text; false for an empty text.
bool CheckPermissions(const char* moduleID);
// The view privilege of the application's area; true when the area code is not one letter.
bool UserAccessToModule(unsigned appID);

void SetIntegrityChecking();
bool IsIntegrityChecking();
