#pragma once
// What the start-up, the road and the sign-in share inside the library.

#include <string>

class CBasicApp;

// The running program's application object; SetApp has registered it before StartLibApp.
CBasicApp& RunningApp();
constexpr unsigned kAdministrationProgram = 9090;
constexpr unsigned kMainProgram = 1010;

// The "sid" of the request; 0 for anything but a positive number.
unsigned long ReceivedSessionNumber();
// The file request of "sys": a download of the session's failed-rows file or a page of the html
// folder copied into the answer.
void ServeFileRequest();
// The asynchronous services "set" and "dy1"; any other type is not a service (false).
bool RunFieldService(const std::string& type);
// Releases what the road made for the process (the workstation record) before the program ends.
void ReleaseRoadObjects();
// The user row exists and is not disabled.
bool UserRowEnabled(unsigned long id);
// The same, and the row's privilege profile (usr_priv) into `profile`; false (profile untouched)
// when the row is missing or disabled.
bool EnabledUserProfile(unsigned long id, unsigned long& profile);
// Signs the session's user out as a log-off does: logged, forgotten, the session dropped.
void SignOutSessionUser();
// Below 5.0 the database server lacks what the system needs. Major and minor are compared as
// numbers ("10.11" is above "5.0"); a text that starts with no number needs it too.
bool ServerNeedsUpdate(const char* version);

// Failed sign-ins of a typed user name from the request's remote address (login_throttle.cpp): the
// seconds the pair must still wait before its next attempt is checked (0: none), a failure
// counted, and a sign-in that forgets them.
long SignInWaitSeconds(const char* user);
void RecordSignInFailure(const char* user);
void ForgetSignInFailures(const char* user);
