// Flags and variables through which the layers pass small facts to one another during a request,
// a few text helpers, and the two lines of the point-of-sale customer display.
#include "sysconfig.h"

#include "kstring.h"

#include <cstdlib>
#include <map>
#include <string>

namespace {

// State of the whole process: these values last until a setter changes them, so what one layer
// sets the others read later without passing it along.
bool g_ajaxRunning = false;
bool g_atHome = false;
bool g_formDataSubmitted = false;
bool g_pdfOutput = false;
int g_databaseInitialization = 0;
// Borrowed: SetDatabase stores the pointer and nothing here deletes it.
CMyDB* g_applicationDatabase = nullptr;
std::map<std::string, std::string> g_variables;

constexpr size_t kDisplayLineMax = 40;
std::string g_displayLines[2];

}  // namespace

bool AjaxRunning() { return g_ajaxRunning; }
void SetAjaxRunning(bool on) { g_ajaxRunning = on; }
bool AtHome() { return g_atHome; }
void SetAtHome(bool on) { g_atHome = on; }
bool FormDataSubmited() { return g_formDataSubmitted; }
void SetFormDataSubmited(bool on) { g_formDataSubmitted = on; }
void EnablePDFOutput(bool on) { g_pdfOutput = on; }
// Reads the flag that EnablePDFOutput sets, despite the different names.
bool IsPrintToFilter() { return g_pdfOutput; }
int DatabaseInitialization() { return g_databaseInitialization; }
void SetDatabaseInitialization(int state) { g_databaseInitialization = state; }
void SetDatabase(CMyDB* database) { g_applicationDatabase = database; }
CMyDB* GetDatabase() { return g_applicationDatabase; }

void VarSet(const char* name, const char* value) {
    // A null value is stored as empty text; a null name is ignored.
    if (name) g_variables[name] = value ? value : "";
}

void VarSetString(const char* name, const std::string& value) { VarSet(name, value.c_str()); }
void VarSetN(const char* name, long value) { VarSet(name, std::to_string(value).c_str()); }
void VarSetBool(const char* name, bool value) { VarSet(name, value ? "1" : "0"); }

// An unset variable reads as empty text, never null. The pointer holds until the same variable is
// set again.
const char* VarGet(const char* name) {
    if (!name) return "";
    auto it = g_variables.find(name);
    return it == g_variables.end() ? "" : it->second.c_str();
}

// Reads leading digits, so "12abc" gives 12 and an unset variable 0. VarGetBool builds on this:
// text such as "true" counts as false.
long VarGetN(const char* name) { return std::strtol(VarGet(name), nullptr, 10); }
bool VarGetBool(const char* name) { return VarGetN(name) != 0; }

const char* QuoteValueArg(const char* text) {
    // One buffer serves all calls, so a result must be used or copied before the next call.
    static std::string result;
    result.clear();
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
            case '\'': result += "&#39;"; break;
            case '"': result += "&#34;"; break;
            case '\n': result += "&#10;"; break;
            default: result += *p;
        }
    }
    return result.c_str();
}

void RemoveHTMLEntities(std::string& text) {
    // Searching on from behind the new ampersand undoes one level only: "&amp;amp;" becomes
    // "&amp;".
    for (size_t pos = text.find("&amp;"); pos != std::string::npos; pos = text.find("&amp;", pos + 1))
        text.replace(pos, 5, "&");
}

void SendToCustomerDisplay(const char* text, bool secondLine) {
    std::string& line = g_displayLines[secondLine ? 1 : 0];
    // The first text sent to a line stays until ResetCustomerDisplay; later ones are dropped.
    if (!line.empty()) return;
    std::string value = text ? text : "";
    // A blank first line becomes a space and so counts as taken, while a blank second line stays
    // open for a later text.
    if (value.empty() && !secondLine) value = " ";
    // The display holds 40 characters; in the UTF-8 build a character is never cut in two.
    line = CharacterCount(value) > kDisplayLineMax ? CutAndPad(value, kDisplayLineMax) : value;
}

const char* GetCustomerDisplayBuffer(bool secondLine) { return g_displayLines[secondLine ? 1 : 0].c_str(); }

void ResetCustomerDisplay()
{
    g_displayLines[0].clear();
    g_displayLines[1].clear();
}
