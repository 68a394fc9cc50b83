#pragma once
// Countries, states and the per-country defaults of a new company.
//
// CountryHelper fills a drop-down with the country list, StateHelper with the states of the
// company's country, and GetCountryConfiguration gives the defaults (tax, taxpayer id, currency,
// decimals, language) that the company set-up copies into a new company record.

#include <cstdint>

class COptions;

// The defaults of one group of countries. Every text is a constant that lives for the whole
// process; a text that starts with "_" is a resource key.
struct CountryConfigDataStructure {
    int32_t configId;              // configuration id
    int32_t salesTax;              // 1 when a sales tax (VAT) is in use by default
    const char* taxName;           // name of the tax
    const char* taxIdLabelLong;    // long label of the taxpayer id
    const char* taxIdLabel;        // short label of the taxpayer id
    const char* taxIdMask;         // one "#" per character of the taxpayer id
    bool taxIdRequired;            // the taxpayer id is required
    double taxRate;                // default tax rate in percent
    const char* currencyCode;
    const char* currencyName;
    const char* currencyPlural;    // for amounts in words
    const char* centsName;         // name of the hundredth
    const char* decimalMark;
    int32_t decimals;              // decimals shown and calculated
    const char* language;          // language id
};

// Appends the 242 countries to `options`: keys the two-letter codes, labels the translated country
// names, in the fixed order of the list. The translated list is made once per process, in the
// language current at the first call, and reused.
void CountryHelper(COptions& options);

// Appends an empty entry, then the states of Brazil when the company's country (cmp_country) is
// "BR", else the 51 entries of the United States (50 states and D.C.), keyed by their postal codes.
// Labels are not translated.
void StateHelper(COptions& options);

// The defaults of the country whose code equals `countryCode` exactly (case-sensitive); countries
// without a configuration of their own get configuration 0. Null for a code not in the list (and
// for a null or empty text).
const CountryConfigDataStructure* GetCountryConfiguration(const char* countryCode);
