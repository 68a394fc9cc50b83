// The country list, the state lists and the per-country defaults of a new company.

#include "countries.h"

#include "company.h"
#include "options.h"
#include "resources.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// One row serves two uses: CountryHelper shows code and title in the drop-down, and
// GetCountryConfiguration goes from code to configId. The first row with a given code wins, so a
// code should be entered once.
struct CountryRow {
    // Compared exactly, in upper case. The codes do not follow the ISO list throughout, so a code
    // from outside may land on another row: "LT" leads to configuration 8, while Lithuania, under
    // "LX", leads to 2.
    const char* code;       // two letters ("LT" is Latin America and "LX" Lithuania here)
    // Handed to qvString2 as it stands, so it has to match the resource key character for
    // character, with its spaces, apostrophes and spelling. Change it here together with the
    // resources, not alone.
    const char* titleKey;   // resource key of the name
    // A key looked up in kConfigurations, not a position in it: the element at index 1 has the id
    // 21. The value 0 is a real id with its own row, so it does not mean that a country has no
    // configuration.
    int configId;           // 0: the general configuration
};

// In the order the drop-down shows them.
const CountryRow kCountries[] = {
    {"AF", "_sAfghanistan", 0},
    {"AL", "_sAlbania", 0},
    {"DZ", "_sAlgeria", 0},
    {"AS", "_sAmerican_Samoa", 0},
    {"AD", "_sAndorra", 0},
    {"AO", "_sAngola", 3},
    {"AI", "_sAnguilla", 0},
    {"AQ", "_sAntarctica", 0},
    {"AG", "_sAntigua_and_Barbuda", 0},
    {"AR", "_sArgentina", 0},
    {"AM", "_sArmenia", 0},
    {"AW", "_sAruba", 0},
    {"AU", "_sAustralia", 0},
    {"AT", "_sAustria", 2},
    {"AZ", "_sAzerbaijan", 0},
    {"BS", "_sBahamas", 0},
    {"BH", "_sBahrain", 0},
    {"BD", "_sBangladesh", 0},
    {"BB", "_sBarbados", 0},
    {"BY", "_sBelarus", 0},
    {"BE", "_sBelgium", 2},
    {"BZ", "_sBelize", 0},
    {"BJ", "_sBenin", 0},
    {"BM", "_sBermuda", 0},
    {"BT", "_sBhutan", 0},
    {"BO", "_sBolivia", 0},
    {"BA", "_sBosnia_Herzegovina", 0},
    {"BW", "_sBotswana", 0},
    {"BV", "_sBouvet_Island", 0},
    {"BR", "_sBrasil", 5},
    {"IO", "_sBritish_Indian_Ocean_Territory", 0},
    {"BN", "_sBrunei_Darussalam", 0},
    {"BG", "_sBulgaria", 0},
    {"BF", "_sBurkina Faso", 0},
    {"BI", "_sBurundi", 0},
    {"KH", "_sCambodia", 0},
    {"CM", "_sCameroon", 0},
    {"CA", "_sCanada", 6},
    {"CV", "_sCabo_Verde", 7},
    {"KY", "_sCayman_Islands", 0},
    {"CF", "_sCentral_African_Republic", 0},
    {"TD", "_sChad", 0},
    {"CL", "_sChile", 0},
    {"CN", "_sChina", 0},
    {"CX", "_sChristmas_Island", 0},
    {"CC", "_sCocos_Islands", 0},
    {"CO", "_sColombia", 0},
    {"KM", "_sComoros", 0},
    {"CG", "_sCongo", 0},
    {"CK", "_sCook_Islands", 0},
    {"CR", "_sCosta_Rica", 0},
    {"CI", "_sCote_d'Ivoire", 0},
    {"HR", "_sCroatia", 0},
    {"CU", "_sCuba", 0},
    {"CY", "_sCyprus", 2},
    {"CZ", "_sCzech_Republic", 2},
    {"DK", "_sDenmark", 2},
    {"DJ", "_sDjibouti", 0},
    {"DM", "_sDominica", 0},
    {"DO", "_sDominican_Republic", 0},
    {"TP", "_sTimor_Lorosai", 7},
    {"EC", "_sEcuador", 0},
    {"EG", "_sEgypt", 0},
    {"SV", "_sEl_Salvador", 8},
    {"GQ", "_sEquatorial_Guinea", 9},
    {"ER", "_sEritrea", 0},
    {"EE", "_sEstonia", 2},
    {"ET", "_sEthiopia", 0},
    {"FK", "_sFalkland_Islands_Malvinas", 0},
    {"FO", "_sFaroe_Islands", 0},
    {"FJ", "_sFiji", 0},
    {"FI", "_sFinland", 2},
    {"FR", "_sFrance", 2},
    {"FX", "_sFrance_Metropolitan", 2},
    {"GF", "_sFrench_Guiana", 0},
    {"PF", "_sFrench_Polynesia", 0},
    {"TF", "_sFrench_Southern_Territories", 0},
    {"GA", "_sGabon", 0},
    {"GM", "_sGambia", 0},
    {"GE", "_sGeorgia", 0},
    {"DE", "_sGermany", 22},
    {"GH", "_sGhana", 0},
    {"GI", "_sGibraltar", 0},
    {"GR", "_sGreece", 2},
    {"GL", "_sGreenland", 0},
    {"GD", "_sGrenada", 0},
    {"GP", "_sGuadeloupe", 0},
    {"GU", "_sGuam", 0},
    {"GT", "_sGuatemala", 10},
    {"GN", "_sGuinea", 0},
    {"GW", "_sGuinea-Bissau", 7},
    {"GY", "_sGuyana", 0},
    {"HT", "_sHaiti", 0},
    {"HM", "_sHeard_Island_and_McDonald_Islands", 0},
    {"HN", "_sHonduras", 0},
    {"HK", "_sHong_Kong", 11},
    {"HU", "_sHungary", 2},
    {"IS", "_sIceland", 0},
    {"IN", "_sIndia", 11},
    {"ID", "_sIndonesia", 11},
    {"IR", "_sIran", 12},
    {"IQ", "_sIraq", 12},
    {"IE", "_sIreland", 2},
    {"IL", "_sIsrael", 13},
    {"IT", "_sItaly", 2},
    {"JM", "_sJamaica", 0},
    {"JP", "_sJapan", 11},
    {"JO", "_sJordan", 12},
    {"KZ", "_sKazakhstan", 0},
    {"KE", "_sKenya", 0},
    {"KI", "_sKiribati", 0},
    {"KP", "_sNorthern_Korea", 11},
    {"KR", "_sShouthern_Korea", 11},
    {"KW", "_sKuwait", 12},
    {"KG", "_sKyrgyzstan", 0},
    {"LA", "_sLao_People's_Democratic_Republic", 11},
    {"LT", "_sLatin_America", 8},
    {"LV", "_sLatvia", 2},
    {"LB", "_sLebanon", 12},
    {"LS", "_sLesotho", 0},
    {"LR", "_sLiberia", 0},
    {"LY", "_sLibyan_Arab_Jamahiriya", 12},
    {"LI", "_sLiechtenstein", 2},
    {"LX", "_sLithuania", 2},
    {"LU", "_sLuxembourg", 2},
    {"MO", "_sMacau", 11},
    {"MK", "_sMacedonia", 0},
    {"MG", "_sMadagascar", 0},
    {"MW", "_sMalawi", 0},
    {"MY", "_sMalaysia", 11},
    {"MV", "_sMaldives", 0},
    {"ML", "_sMali", 0},
    {"MT", "_sMalta", 2},
    {"MH", "_sMarshall Islands", 0},
    {"MQ", "_sMartinique", 0},
    {"MR", "_sMauritania", 12},
    {"MU", "_sMauritius", 0},
    {"YT", "_sMayotte", 0},
    {"MX", "_sMexico", 8},
    {"FM", "_sMicronesia", 0},
    {"MD", "_sMoldova", 0},
    {"MC", "_sMonaco", 2},
    {"MN", "_sMongolia", 0},
    {"ME", "_sMontenegro", 0},
    {"MS", "_sMontserrat", 0},
    {"MA", "_sMorocco", 12},
    {"MZ", "_sMozambique", 21},
    {"MM", "_sMyanmar", 0},
    {"NA", "_sNamibia", 0},
    {"NR", "_sNauru", 0},
    {"NP", "_sNepal", 0},
    {"NL", "_sNetherlands", 2},
    {"AN", "_sNetherlands_Antilles", 2},
    {"NC", "_sNew_Caledonia", 0},
    {"NZ", "_sNew_Zealand", 0},
    {"NI", "_sNicaragua", 0},
    {"NE", "_sNiger", 0},
    {"NG", "_sNigeria", 9},
    {"NU", "_sNiue", 0},
    {"NF", "_sNorfolk_Island", 0},
    {"MP", "_sNorthern_Mariana_Islands", 0},
    {"NO", "_sNorway", 0},
    {"OM", "_sOman", 0},
    {"PK", "_sPakistan", 14},
    {"PW", "_sPalau", 0},
    {"PA", "_sPanama", 8},
    {"PG", "_sPapua_New_Guinea", 0},
    {"PY", "_sParaguay", 8},
    {"PE", "_sPeru", 8},
    {"PH", "_sPhilippines", 11},
    {"PN", "_sPitcairn", 0},
    {"PL", "_sPoland", 2},
    {"PT", "_sPortugal", 1},
    {"PR", "_sPuerto_Rico", 8},
    {"QA", "_sQatar", 0},
    {"RE", "_sReunion", 0},
    {"RO", "_sRomania", 0},
    {"RU", "_sRussian_Federation", 11},
    {"RW", "_sRwanda", 9},
    {"SH", "_sSaint_Helena", 0},
    {"KN", "_sSaint_Kitts_and_Nevis", 0},
    {"LC", "_sSaint_Lucia", 0},
    {"PM", "_sSaint_Pierre_and_Miquelon", 0},
    {"VC", "_sSaint_Vincent_and_the_Grenadines", 0},
    {"WS", "_sSamoa", 0},
    {"SM", "_sSan_Marino", 0},
    {"ST", "_sSao_Tome_and_Principe", 7},
    {"SA", "_sSaudi_Arabia", 12},
    {"SN", "_sSenegal", 9},
    {"RS", "_sSerbia", 0},
    {"SC", "_sSeychelles", 15},
    {"SL", "_sSierra_Leone", 0},
    {"SG", "_sSingapore", 11},
    {"SK", "_sSlovakia", 2},
    {"SI", "_sSlovenia", 2},
    {"SB", "_sSolomon_Islands", 0},
    {"SO", "_sSomalia", 9},
    {"ZA", "_sSouth_Africa", 9},
    {"GS", "_sSouth_Georgia", 16},
    {"ES", "_sSpain", 17},
    {"LK", "_sSri_Lanka", 0},
    {"SD", "_sSudan", 0},
    {"SR", "_sSuriname", 0},
    {"SJ", "_sSvalbard_and_Jan_Mayen_Islands", 0},
    {"SZ", "_sSwaziland", 0},
    {"SE", "_sSweden", 18},
    {"CH", "_sSwitzerland", 19},
    {"SY", "_sSyria", 12},
    {"TW", "_sTaiwan", 11},
    {"TJ", "_sTajikistan", 0},
    {"TZ", "_sTanzania", 0},
    {"TH", "_sThailand", 11},
    {"TG", "_sTogo", 0},
    {"TK", "_sTokelau", 0},
    {"TO", "_sTonga", 0},
    {"TT", "_sTrinidad_and_Tobago", 0},
    {"TN", "_sTunisia", 0},
    {"TR", "_sTurkey", 0},
    {"TM", "_sTurkmenistan", 0},
    {"TC", "_sTurks and Caicos Islands", 0},
    {"TV", "_sTuvalu", 0},
    {"UG", "_sUganda", 9},
    {"UA", "_sUkraine", 11},
    {"AE", "_sUnited_Arab_Emirates", 12},
    {"GB", "_sUnited_Kingdom", 15},
    {"US", "_sUnited_States", 16},
    {"UM", "_sUnited_States_Minor_Outlying_Islands", 16},
    {"UY", "_sUruguay", 8},
    {"UZ", "_sUzbekistan", 0},
    {"VU", "_sVanuatu", 0},
    {"VA", "_sVatican_City_State", 0},
    {"VE", "_sVenezuela", 20},
    {"VN", "_sViet_Nam", 11},
    {"VG", "_sVirgin_Islands_British", 0},
    {"VI", "_sVirgin_Islands_US", 0},
    {"WF", "_sWallis_and_Futuna_Islands", 0},
    {"EH", "_sWestern_Sahara", 0},
    {"YE", "_sYemen", 0},
    {"YU", "_sYugoslavia", 2},
    {"ZR", "_sZaire", 9},
    {"ZM", "_sZambia", 9},
    {"ZW", "_sZimbabwe", 9},
};

// The values are positional and follow the member order of CountryConfigDataStructure, so a member
// inserted in the middle shifts everything behind it. Rows are shared: Austria, Belgium and France
// all point to id 2, and an edit there reaches each of them. A country that needs its own values
// gets a new id, as Germany has with 22. Texts starting with _s have the form of resource keys,
// others such as "Kwanza" are literal; both are handed out untranslated.
const CountryConfigDataStructure kConfigurations[] = {
    {1, 1, "IVA", "NIF", "NIF", "#########", true, 23, "EUR", "Euro", "Euros", "_sCents", ",", 2, "PT"},
    {21, 1, "IVA", "NUIT", "NUIT", "#########", false, 17, "MZM", "Metical", "Meticais", "_sCents", ",", 2, "PT"},
    {3, 0, "IC", "_sTaxpayer_ID", "IC", "#########", false, 0, "AOA", "Kwanza", "Kwanzas", "_sCents", ",", 2, "PT"},
    {5, 1, "ICMS", "NRF", "NRF", "################", false, 20, "BRL", "Real", "Reais", "Centavos", ",", 2, "PT"},
    {7, 0, "IVA", "_sTaxpayer_ID", "NIF", "#########", false, 0, "USD", "U.S.Dollar", "U.S.Dollars", "_sCents", ",", 2, "PT"},
    {17, 1, "IVA", "_sTaxpayer_ID", "NIF", "################", false, 16, "EUR", "Euro", "Euros", "_sCents", ",", 2, "ES"},
    {20, 1, "IVA", "_sTaxpayer_ID", "RIF", "################", false, 20, "VEB", "Bolivar", "Bolivares", "Centavos", ",", 2, "ES"},
    {10, 0, "_sSales_Tax", "NIT", "NIT", "################", false, 0, "GTQ", "Quetzal", "Quetzales", "Centavos", ",", 2, "ES"},
    {8, 0, "_sSales_Tax", "_sTaxpayer_ID", "_sTax_ID", "################", false, 0, "USD", "U.S.Dollar", "U.S.Dollars", "_sCents", ",", 2, "ES"},
    {22, 1, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#############", false, 16, "EUR", "_sEuro", "_sEuros", "_sCents", ",", 2, "DE"},
    {19, 1, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#############", false, 16, "CHF", "_sSwiss_Franc", "_sSwiss_Francs", "_sCents", ".", 2, "DE"},
    {15, 1, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#############", false, 17.5, "GBP", "Pound", "Pounds", "_sCents", ".", 2, "EN.UK"},
    {6, 1, "GST", "_sTaxpayer_ID", "_sTax_ID", "#############", false, 5, "CAD", "Canada Dollar", "Canada Dollars", "_sCents", ".", 2, "EN.US"},
    {16, 0, "GST", "_sTaxpayer_ID", "_sTax_ID", "#############", false, 0, "USD", "U.S.Dollar", "U.S.Dollars", "_sCents", ".", 2, "EN.US"},
    {9, 0, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#############", false, 0, "USD", "U.S.Dollar", "U.S.Dollars", "_sCents", ".", 2, "EN.US"},
    {2, 1, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#############", false, 16, "EUR", "_sEuro", "_sEuros", "_sCents", ".", 2, "EN.US"},
    {18, 1, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#############", false, 16, "SEK", "Krona", "Kronor", "öre", ".", 2, "EN.US"},
    {11, 0, "GST", "_sTaxpayer_ID", "_sTax_ID", "#########", false, 0, "USD", "U.S.Dollar", "U.S.Dollars", "_sCents", ".", 2, "EN.US"},
    {4, 1, "GST", "_sTaxpayer_ID", "_sTax_ID", "#########", false, 7, "SGD", "SGD", "SGD", "_sCents", ".", 2, "EN.US"},
    {13, 1, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#########", false, 16, "NIS", "New Shekel", "New Shekels", "New Agoras", ".", 2, "EN.US"},
    {12, 0, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#########", false, 0, "USD", "U.S.Dollar", "U.S.Dollars", "_sCents", ".", 2, "EN.US"},
    {14, 1, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#########", false, 12.5, "INR", "Rupee", "Rupees", "Paise", ".", 2, "EN.US"},
    {0, 0, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#########", false, 0, "USD", "U.S.Dollar", "U.S.Dollars", "_sCents", ".", 2, "EN.US"},
    {23, 0, "_sVAT", "_sTaxpayer_ID", "_sVAT_ID", "#########", false, 0, "KWD", "Kuwaiti Dinar", "Kuwaiti Dinars", "_sCents", ".", 2, "EN.US"},
};

// Unlike a country title, the name is display text already and does not pass through qvString2, so
// it reads the same in every language.
struct StateRow {
    // Becomes the key of the option, which is the value a record keeps; changing a code would part
    // stored records from their entry.
    const char* code;
    const char* name;
};

// One name holds a non-ASCII letter, so the bytes shown depend on the encoding this source is
// saved and compiled in. Keep the encoding when editing.
const StateRow kBrazilStates[] = {
    {"RJ", "Rio de Janeiro"},
    {"SP", "São Paulo"},
};

// In alphabetical order of the name.
const StateRow kUnitedStates[] = {
    {"AL", "Alabama"},        {"AK", "Alaska"},        {"AZ", "Arizona"},       {"AR", "Arkansas"},
    {"CA", "California"},     {"CO", "Colorado"},      {"CT", "Connecticut"},   {"DC", "D.C."},
    {"DE", "Delaware"},       {"FL", "Florida"},       {"GA", "Georgia"},       {"HI", "Hawaii"},
    {"ID", "Idaho"},          {"IL", "Illinois"},      {"IN", "Indiana"},       {"IA", "Iowa"},
    {"KS", "Kansas"},         {"KY", "Kentucky"},      {"LA", "Louisiana"},     {"ME", "Maine"},
    {"MD", "Maryland"},       {"MA", "Massachusetts"}, {"MI", "Michigan"},      {"MN", "Minnesota"},
    {"MS", "Mississippi"},    {"MO", "Missouri"},      {"MT", "Montana"},       {"NE", "Nebraska"},
    {"NV", "Nevada"},         {"NH", "New Hampshire"}, {"NJ", "New Jersey"},    {"NM", "New Mexico"},
    {"NY", "New York"},       {"NC", "North Carolina"},{"ND", "North Dakota"},  {"OH", "Ohio"},
    {"OK", "Oklahoma"},       {"OR", "Oregon"},        {"PA", "Pennsylvania"},  {"RI", "Rhode Island"},
    {"SC", "South Carolina"}, {"SD", "South Dakota"},  {"TN", "Tennessee"},     {"TX", "Texas"},
    {"UT", "Utah"},           {"VT", "Vermont"},       {"VA", "Virginia"},      {"WA", "Washington"},
    {"WV", "West Virginia"},  {"WI", "Wisconsin"},     {"WY", "Wyoming"},
};

// The array is taken by reference so that the compiler deduces its length: N is 2 for
// kBrazilStates and 51 for kUnitedStates. Rows can be added without keeping a count, and a plain
// pointer, which has lost its length, does not compile.
template <size_t N>
void AddStates(COptions& options, const StateRow (&states)[N])
{
    // Entries are added in array order, so the order of the table is the order handed to the list.
    for (const StateRow& state : states)
        options.Add(std::string(state.code), std::string(state.name));
}

// Returns a pointer into the constant table. It stays valid for the whole run, and the caller must
// not free it.
const CountryConfigDataStructure* FindConfiguration(int configId)
{
    // The rows are not sorted by id, so the search compares ids instead of indexing. Each id from
    // 0 to 23 occurs once, which makes the position of a row irrelevant and lets new rows go
    // anywhere.
    for (const CountryConfigDataStructure& config : kConfigurations) {
        if (config.configId == configId)
            return &config;
    }
    // Every configId in kCountries has its row, so this is reached only if a country is given an
    // id that was not added to kConfigurations.
    return nullptr;
}

}  // namespace

// Appends the countries to whatever the list already holds; a caller that wants an empty choice
// has to add it.
void CountryHelper(COptions& options)
{
    // Translated once, in the language of the first call; later calls reuse the texts.
    static const std::vector<std::pair<std::string, std::string>> translated = [] {
        // Runs once, during the initialisation of the static; threads that arrive meanwhile wait
        // for it to finish. The strings are copies owned by the vector, so they do not depend on
        // how long the text from qvString2 lives.
        std::vector<std::pair<std::string, std::string>> list;
        // The final size is known, so the vector allocates once and does not move its strings
        // while growing.
        list.reserve(std::size(kCountries));
        for (const CountryRow& country : kCountries)
            list.emplace_back(country.code, qvString2(nullptr, country.titleKey));
        return list;
    }();
    // The vector keeps the order of kCountries, so the list is sorted as that table is written,
    // not by the translated names. The code is the key and the translated name the visible text.
    for (const auto& [code, name] : translated)
        options.Add(code, name);
}

// The choice depends on the country of the company, not on that of the record being edited. A
// further country needs its own StateRow array and a branch below.
void StateHelper(COptions& options)
{
    // Added first, so that the blank entry heads the list and a state can be left unset.
    options.Add(std::string(), std::string());
    // The pointer can be null, which is why the next line tests it. The country is then an empty
    // string and the United States list is used.
    CSysCompany* company = GetCompany();
    const std::string country = company ? company->GetStr("cmp_country") : "";
    // The literal must equal the code of Brazil in kCountries. Brazil gets its own list and every
    // other country, including an empty one, gets the United States list.
    if (country == "BR")
        AddStates(options, kBrazilStates);
    else
        AddStates(options, kUnitedStates);
}

// Looks up in two steps, from code to configId and from configId to the row. "BR" finds id 5 and
// the row with "BRL"; "AF" finds id 0 and the general row. The result can be null, so callers must
// test it before use.
const CountryConfigDataStructure* GetCountryConfiguration(const char* countryCode)
{
    // strcmp must not be given a null pointer, so this test has to come first. An empty code ends
    // here too, without a walk through the table.
    if (!countryCode || !*countryCode)
        return nullptr;
    for (const CountryRow& country : kCountries) {
        // The comparison is case-sensitive: "PT" finds id 1, "pt" finds nothing. The first match
        // settles the result, even if FindConfiguration then returns null.
        if (std::strcmp(country.code, countryCode) == 0)
            return FindConfiguration(country.configId);
    }
    // An unknown code gives null, not the general configuration; that one is reached through a
    // listed country whose configId is 0. A caller that wants it as a fallback has to arrange that
    // itself.
    return nullptr;
}
