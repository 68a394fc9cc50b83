#pragma once
// The database initialization: the requests that create a company database, bring it to the
// program's version and run the wizards of its first configuration.
//
//   RunDatabaseInitialization  one request of the initialization (states 1, 2, 3 and 100)
//   InitializationStateDue     whether the database shows that a state may run now
//   GrantDatabaseAccess        grants the configured database user its rights through `mysql`
//   SelectSetupLanguage        the interface language of a set-up request
//
// The creation (state 1) runs over several requests, each ending with a redirect to the next step
// (`dbstep` 0: the first-time wizard and the first rows; 1: the transaction test; 4: the schema and
// its seed rows). Step 0's creation and step 4 run under the database's server lock; a second browser
// gets "_sPlease_wait". Failures travel as entries of the error list; nothing throws.

class CDatabaseSetup;

// The initialization state a request may run, judged from the database as it stands:
//   1    the company database is missing, holds no "VersionID" or has "initializing" "1"
//   2    "VersionID" is below the program's, or a signed-in administrator asks with `dbcheck`
//   3    "FirstTimeConfig" is set (the caller still checks who asks)
//   100  "FirstTimeConfig" is set
// Every other state is never due.
bool InitializationStateDue(int state);

// Runs one request of the initialization; everything it has to say goes to the page (messages,
// errors, the redirect to the next step). A state that is not due is "_sInvalid_state" and changes
// nothing; the password wizard (3) serves only the browser session that created the database or a
// signed-in administrator, the configuration wizard (100) only a signed-in administrator.
void RunDatabaseInitialization(CDatabaseSetup& setup);

// Grants all privileges to the configured database user at 'localhost' by running the MySQL client
// `mysql` as the account typed on the access-denied page (`user`, `pw`; "root" without a password
// when none was typed). direct false: only for a confirmed post of that page (its `dbaccessdenied`
// is the action number the browser sent back). The account reaches the client in a private option
// file and the statement on its standard input, never on the command line; a user name other than
// letters, digits, "_", "-" and "." or a password with a line break is refused. True when the client
// was run (whatever its outcome).
bool GrantDatabaseAccess(bool direct);

// The interface language: the first of `ui_lang`, `cmp_lang` (only when companyLanguage is set) and
// `user_lang` that IsValidLanguage accepts, else CLogin::SelectLanguage's choice.
void SelectSetupLanguage(bool companyLanguage);
