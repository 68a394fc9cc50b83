// The XML builder of the EDI invoice: typed children, coded values and the warnings of required values.
#include "ediinvoice.h"

#include "transportdocs.h"

#include "cgi_output.h"
#include "kelmtable.h"
#include "kstring.h"
#include "resources.h"
#include "xmllibrary.h"

#include <string>

namespace {

// Builds the nodes of an EDI invoice through libxml2, from plain elements up to prices, discounts,
// amounts and units. The larger builders open a container with NewChild and fill it through the
// optional and required variants: an absent optional value writes nothing, an absent required one
// writes a blank element and adds to m_sWarnings. NewChild gives null without the library or a
// parent, and that null passed on as a parent gives null again, so the builders need no checks
// between steps.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

bool Empty(const char* text) { return !text || !*text; }

// The text as libxml2 takes it: without leading blanks, with the entities it decodes, in UTF-8.
std::string XmlContent(const char* value)
{
    std::string text = TrimLeft(value);
    stringToJS(text);
    return CKelmTable::rawConvertToUTF8(text.c_str());
}

std::string Amount(const CDecimal& value, int decimals) { return value.ToString(decimals); }

}  // namespace

// ---- CQuorinXML --------------------------------------------------------------------------------------------

std::string CQuorinXML::EDIDateTime(CMyDateTime date) { return date.IsEmpty() ? std::string() : SAFTDateTime(date); }

xmlNodePtr CQuorinXML::NewChild(xmlNodePtr parent, const char* name, const char* value)
{
    const XmlLibrary* xml = Xml();
    if (!xml || !parent)
        return nullptr;
    if (!value)
        return xml->newChild(parent, nullptr, X(name), nullptr);
    // A named string, so that the pointer stays good through the call. An empty value still makes
    // an element with a text argument; a null one, above, makes a bare container.
    const std::string text = XmlContent(value);
    return xml->newChild(parent, nullptr, X(name), X(text.c_str()));
}

xmlNodePtr CQuorinXML::NewOptionalChild(xmlNodePtr parent, const char* name, const char* value, int maxLength)
{
    if (Empty(value))
        return nullptr;
    const std::string text = value;
    // The limit counts characters, not bytes, and is applied before NewChild adds entities, so
    // none is cut in half: "A&BC" with limit 3 becomes "A&B". 0 means no limit.
    if (maxLength > 0 && static_cast<size_t>(maxLength) < CharacterCount(text))
        return NewChild(parent, name, CutAndPad(text, static_cast<size_t>(maxLength)).c_str());
    return NewChild(parent, name, value);
}

xmlNodePtr CQuorinXML::NewRequiredChild(xmlNodePtr parent, const char* name, const char* value, bool)
{
    if (!Empty(value))
        return NewChild(parent, name, value);
    m_sWarnings += std::string(" Empty Child: <") + name + ">. ";
    const XmlLibrary* xml = Xml();
    // The blank goes straight to the library, since NewChild would trim it away.
    return xml && parent ? xml->newChild(parent, nullptr, X(name), X(" ")) : nullptr;
}

xmlNodePtr CQuorinXML::NewRequiredChild(const char* context, xmlNodePtr parent, const char* name, const char* value,
                                        bool)
{
    if (!Empty(value))
        return NewChild(parent, name, value);
    // Here the warning names the caller's context, looked up as a resource text, instead of the
    // element.
    m_sWarnings += std::string(" Empty Child: ") + qvString2(nullptr, context);
    const XmlLibrary* xml = Xml();
    return xml && parent ? xml->newChild(parent, nullptr, X(name), X(" ")) : nullptr;
}

void CQuorinXML::UnloadCurrency(xmlNodePtr parent, const char* code)
{
    xmlNodePtr currency = NewChild(parent, "Currency", nullptr);
    // "eur" is written as "EUR"; "USD" becomes "Other" with "USD" in CurrencyCodedOther. A null or
    // empty code gives "Other" alone.
    if (strcmp_no_case(code ? code : "", "EUR") == 0) {
        NewChild(currency, "CurrencyCoded", "EUR");
        return;
    }
    NewChild(currency, "CurrencyCoded", "Other");
    NewOptionalChild(currency, "CurrencyCodedOther", code);
}

void CQuorinXML::UnloadPrice(xmlNodePtr parent, CDecimal price, const char* currency)
{
    xmlNodePtr node = NewChild(parent, "Price", nullptr);
    NewRequiredChild(node, "PriceValue", Amount(price, 5).c_str());
    UnloadCurrency(node, currency);
}

void CQuorinXML::UnloadDiscount(xmlNodePtr parent, CDecimal percentage, CDecimal amount, const char* currency)
{
    xmlNodePtr node = NewChild(parent, "Discount", nullptr);
    NewRequiredChild(node, "Perdentage", Amount(percentage, 2).c_str());
    UnloadMonetaryAmount(node, nullptr, amount, currency);
}

void CQuorinXML::UnloadMonetaryAmount(xmlNodePtr parent, const char* wrapper, CDecimal amount, const char* currency)
{
    // Without a wrapper, MonetaryAmount goes directly under parent, as UnloadDiscount asks.
    xmlNodePtr holder = wrapper ? NewChild(parent, wrapper, nullptr) : parent;
    xmlNodePtr node = NewChild(holder, "MonetaryAmount", nullptr);
    NewRequiredChild(node, "AmountValue", Amount(amount, 5).c_str());
    UnloadCurrency(node, currency);
}

void CQuorinXML::UnloadUOMCoded(xmlNodePtr parent, const char* unit)
{
    static const char* const kEach[] = {"C/", "PC", "PE", "UN", "EA"};
    xmlNodePtr node = NewChild(parent, "UnitOfMeasure", nullptr);
    const char* text = unit ? unit : "";
    bool each = !*text;
    // The first two characters decide, in upper or lower case: "pcs" matches "PC" and is written
    // as "EA", while "KG" goes to "Other" with its own text. A null or empty unit counts as "EA"
    // too.
    for (const char* prefix : kEach)
        each = each || strncmp_no_case(text, prefix, 2) == 0;
    if (each) {
        NewChild(node, "UOMCoded", "EA");
        return;
    }
    NewChild(node, "UOMCoded", "Other");
    NewOptionalChild(node, "UOMCodedOther", text);
}
