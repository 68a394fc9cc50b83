// The shipment row of one document for each courier, the collect-on-delivery words, the post code
// of an address line, the one-off customer data, and the courier of a configuration identifier.

#include "shipping.h"

#include "numfmt.h"

#include "kstring.h"
#include "sysconfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned long kMillion = 1000000;

std::string NoLeadingBlanks(const char* text)
{
    while (*text == ' ')
        ++text;
    return text;
}

// A null text counts as empty, so contact and entity fields can be passed on without a test.
std::string Head(const char* text, int width) { return HeadWords(text ? text : "", width); }

// A start at or past the end gives an empty text, where substr alone would throw for a start
// beyond it. The second address lines rely on this when the first line held everything.
std::string Cut(const std::string& text, size_t from, size_t count)
{
    return from < text.size() ? text.substr(from, count) : std::string();
}

// "1" when the source is 0: the courier needs at least one package of weight one.
std::string AtLeastOne(long value) { return std::to_string(value > 0 ? value : 1); }

// The amount as its plain number, without padding or trailing zeros.
std::string PlainAmount(const CDecimal& amount)
{
    // Zeros are removed only when there is a decimal point: "12.500000" becomes "12.5" and
    // "100.000000" becomes "100", while a plain "100" keeps its zeros.
    std::string text = amount.ToString(6);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string DocumentNumber(const dhd_stru& document)
{
    return NoLeadingBlanks(document.dhd_ser) + " " + NoLeadingBlanks(document.dhd_sqno);
}

// The digits of a phone number read as one number ("0" when it has none).
std::string PhoneNumber(const std::string& phone)
{
    // Signs, blanks and leading zeros all go: "+351 912" becomes "351912" and "00351 21" becomes
    // "35121".
    std::string digits;
    for (char c : phone)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

// A configuration identifier is the courier number times one million plus the account, so 3000012
// is courier 3 with account 12. AccountOfConfig takes the other half.
unsigned long CourierNumberOf(unsigned long config) { return config / kMillion; }

// Zero and numbers without a case of their own count as CTT, so callers always get a courier.
CourierEnum CourierOfConfig(unsigned long config)
{
    switch (CourierNumberOf(config)) {
    case 1:
        return courierChrono;
    case 3:
        return courierDHL;
    default:
        return courierCTT;
    }
}

unsigned long AccountOfConfig(unsigned long config) { return config % kMillion; }

// Tells whether the payment terms ask for collection on delivery, which decides the amount in
// ShipmentRow. The search runs on an upper-case copy and accepts a word anywhere in the text, so
// "Envio a cobrar" does not match but "cobranca" does, through COBRAN.
bool CheckCourierWords(const dhd_stru& document)
{
    std::string terms = document.dhd_terms;
    std::transform(terms.begin(), terms.end(), terms.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* word : {"CHRONO", "CRHONO", "CRONO", "CTT", "COBRAN", "POD", "COD"})
        if (terms.find(word) != std::string::npos)
            return true;
    return false;
}

// Splits a line into post code and locality. With the Portuguese rule, "1000-123 Lisboa" and "1000
// 123 Lisboa" both give "1000-123" and "Lisboa". "1000 Lisboa" gives "1000-" with the dash kept,
// which ShipmentRow has to allow for.
void SplitPostCode(const char* line, bool portuguese, std::string& code, std::string& rest)
{
    line = line ? line : "";
    code.clear();
    const char* p = line;
    if (portuguese) {
        bool separated = false;
        // The limit of ten counts only characters that are kept; other signs, such as a full stop,
        // are passed over without being counted.
        for (int counted = 0; *p && counted < 10; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (std::isdigit(c)) {
                code += static_cast<char>(c);
                ++counted;
            } else if (c == '-' || c == ' ') {
                // The first dash or blank joins the two halves of the code, and a second one ends
                // it.
                if (separated)
                    break;
                separated = true;
                code += '-';
                ++counted;
            } else if (std::isalpha(c)) {
                break;
            }
        }
    } else {
        // Elsewhere the code is what Head keeps of the first ten characters. The locality starts
        // behind it only if the line really begins with that text; otherwise the whole line is
        // kept as the rest, so nothing is lost.
        code = Head(line, 10);
        if (std::strncmp(line, code.c_str(), code.size()) == 0)
            p = line + code.size();
    }
    while (*p == ' ')
        ++p;
    rest = p;
}

// Chooses the splitting rule by the document language, whereas ShipmentRow passes the flag of its
// source.
std::string PostCodeOf(const char* line, std::string* rest)
{
    std::string code, after;
    SplitPostCode(line, std::strcmp(GetDocLangID(), "PT") == 0, code, after);
    if (rest)
        *rest = after;
    return code;
}

std::string LocalityOf(const char* line)
{
    std::string rest;
    PostCodeOf(line, &rest);
    return rest;
}

// The data is one text of fixed-width fields without separators. The widths add up to 255, so
// padding to that length keeps every cut in range even for short or null data.
OneOffCustomer CutOneOffCustomer(const char* data)
{
    std::string text = data ? data : "";
    text.resize(255, ' ');
    // Each call continues where the last one stopped, so the order of the calls below is the
    // layout: the name starts at 0, the phone at 40, the fax at 60 and the first address line at
    // 80.
    auto take = [&text, at = size_t{0}](size_t width) mutable {
        std::string part = text.substr(at, width);
        at += width;
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        return part;
    };
    OneOffCustomer one;
    one.name = take(40);
    one.phone = take(20);
    one.fax = take(20);
    one.adr1 = take(40);
    one.adr2 = take(40);
    one.adr3 = take(40);
    one.taxid = take(20);
    one.email = take(35);
    return one;
}

// The entity row is emptied before it is filled, while in the address only the three lines are
// replaced.
void PutOneOffCustomer(const OneOffCustomer& one, CEntityFile& entity, CEntityAddr& address)
{
    entity.RowClear();
    entity.Set("ent_name", one.name.c_str());
    entity.Set("ent_phone", one.phone.c_str());
    entity.Set("ent_fax", one.fax.c_str());
    entity.Set("ent_taxid", one.taxid.c_str());
    entity.Set("ent_email", one.email.c_str());
    address.Set("adr_1", one.adr1.c_str());
    address.Set("adr_2", one.adr2.c_str());
    address.Set("adr_3", one.adr3.c_str());
}

// Builds the column names and values of one shipment: first the columns common to all couriers,
// then those of the chosen courier's table. It only reads its source and saves nothing.
ShipmentColumns ShipmentRow(CourierEnum courier, const ShipmentSource& source)
{
    const dhd_stru& doc = source.document;
    const adr_stru& adr = source.address;
    const ShipmentContact& cnt = source.contact;
    const ShipmentConfig& cfg = source.config;
    const bool collect = CheckCourierWords(doc);
    std::string postCode, locality;
    SplitPostCode(adr.adr_3, source.portuguese, postCode, locality);

    ShipmentColumns row = {
        {"shp1_cfg", std::to_string(source.account)},
        {"shp1_id", source.batch},
        {"shp1_dhd", std::to_string(doc.rfi)},
        {"shp1_dit", "0"},
        {"shp1_ent", std::to_string(doc.dhd_ent)},
        {"shp1_adr", std::to_string(adr.rfi)},
        {"shp1_cnt", std::to_string(cnt.rfi)},
        {"shp1_vols", AtLeastOne(std::atol(doc.dhd_unboard))},
        {"shp1_weight", AtLeastOne(doc.dhd_r_2)},
        {"shp1_descr", doc.dhd_board},
    };
    auto add = [&row](const char* name, const std::string& value) { row.emplace_back(name, value); };
    // CTT and DHL get the formatted total with "ue" behind it, or "0ue" when nothing is to be
    // collected. Chronopost uses a plain number or an empty text instead.
    const std::string collectAmount = collect ? std::string(fmtnum_Money(fmtNoPad, 0, doc.dhd_tot)) + "ue" : "0ue";

    if (courier == courierChrono) {
        add("shp1_amount", collect ? PlainAmount(doc.dhd_tot) : "");
        add("shp1_acc", cfg.acc);
        add("shp1_srv", cfg.srv);
        // Padded with blanks or cut to exactly ten characters.
        add("shp1_ent_id", strfmt("%-10.10s", NoLeadingBlanks(doc.dhd_ent_id).c_str()));
        add("shp1_ent_name", Head(source.customer.ent_name, 24));
        // The two address lines are joined and cut again at 32. With a first line of 20
        // characters, a blank and 11 characters of the second line still fit, and the remainder
        // opens the next column.
        const std::string lines = std::string(adr.adr_1).substr(0, 32) + " " + adr.adr_2;
        add("shp1_ent_adr1", lines.substr(0, 32));
        add("shp1_ent_adr2", Cut(lines, 32, 32));
        add("shp1_ent_pc", postCode);
        add("shp1_ent_adr3", locality);
        add("shp1_doc", DocumentNumber(doc));
        add("shp1_person", Head(cnt.name.c_str(), 32));
        add("shp1_phone", Head(cnt.phone.c_str(), 20));
    } else if (courier == courierCTT) {
        add("shp1_amount", collectAmount);
        add("shp1_srv", cfg.srv);
        add("shp1_ent_name", source.customer.ent_name);
        // The same joining as for Chronopost, but with the third address line included and with
        // widths of 60 and 50.
        const std::string lines = std::string(adr.adr_1).substr(0, 60) + " " + adr.adr_2 + " " + adr.adr_3;
        add("shp1_ent_adr1", lines.substr(0, 60));
        add("shp1_ent_adr2", Cut(lines, 60, 50));
        // "1000-123" is stored as "1000" and "123", skipping the dash. For "1000-" the second part
        // starts at the end of the text, and Cut returns it empty.
        add("shp1_ent_pc", postCode.substr(0, 4));
        add("shp1_ent_pc2", postCode.size() > 4 ? Cut(postCode, 5, 3) : "");
        add("shp1_cref", DocumentNumber(doc));
        add("shp1_person", Head(cnt.name.c_str(), 40));
        add("shp1_ent_pos", Head(cnt.position.c_str(), 20));
        add("shp1_phone", Head(cnt.phone.c_str(), 15));
        add("shp1_email", Head(cnt.email.c_str(), 60));
        add("shp1_country", adr.adr_4);
        add("shp1_ignore", "");
        add("shp1_ret", cfg.ret);
        add("shp1_attach", cfg.attach);
        add("shp1_satok", cfg.satok);
        add("shp1_signed", cfg.signed_);
        add("shp1_collect", cfg.collect);
    } else {
        add("shp1_amount", collectAmount);
        add("shp1_ent_name", source.customer.ent_name);
        add("shp1_ent_adr1", adr.adr_1);
        add("shp1_ent_adr2", adr.adr_2);
        add("shp1_ent_pc", std::string(adr.adr_3).substr(0, 4));
        const std::string reference = NoLeadingBlanks(doc.dhd_ser) + " " + NoLeadingBlanks(doc.dhd_sqno) + " " +
                                      NoLeadingBlanks(source.customer.ent_id);
        add("shp1_ref", reference.substr(0, 35));
        add("shp1_person", Head(cnt.name.c_str(), 40));
        add("shp1_phone", PhoneNumber(cnt.phone));
        add("shp1_pcode", cfg.pcode);
        add("shp1_cur", doc.dhd_cur);
        // A marker "=CCi" in the address's account text names the receiver country and the island
        // service; without one the company's country is used.
        const std::string marker = adr.adr_account;
        if (marker.size() > 2 && marker[0] == '=') {
            add("shp1_ent_country", marker.substr(0, 2));
            add("shp1_isl_srv", marker.substr(2, 1));
        } else {
            add("shp1_ent_country", source.companyCountry);
        }
    }
    return row;
}
