#pragma once
// The document signature.
//
// Documents of the kinds that must be signed (IsDocSigned) receive, when they are stored as final,
// a digital signature that chains them to the previous document of their series. The rows live in
// doc_<t>_dsg, one per signed header. The document engine calls GenerateSignatureAndStoreIt inside
// the transaction that stores the final document, passing the series' last document (ser_last_dhd)
// as the previous one; the four-character fingerprint then goes into the header's dhd_fprint and is
// printed in the footer (CDocHead::GetSignature).
//
// The signed message, the algorithm (SHA-1 with RSA, PKCS #1 v1.5), the base64 form, the chain and
// the fingerprint positions are a persistent format: signatures already stored must verify with it.
//
// The tax authority checks a signature by rebuilding its message from the audit file, so the message
// carries what the file exports: the number in the file's form (SignedNumber; a number the file's
// pattern refuses is never signed) and, as its total, the GrossTotal the file writes (SignedTotal:
// the gross total before withholding and advances, in the base currency, with two decimals).
// dsg_tot keeps the total each signature was made over. Signatures made before the total was the
// file's carry the document total dhd_tot there and keep it: they are stored and written as they
// were signed, and one of them verifies from the file only where that was already the GrossTotal
// (a document in euros without withholding or advance, which signs the same under both). So a
// signature verifies from the file exactly when its dsg_tot is the file's GrossTotal; nothing else
// tells the two apart.
//
// The signing key is an RSA private key in the PEM file named by the setting KELM_SIGN_KEY_FILE
// (key version 1). The key is never asked for a password and never logged.

#include "datetime.h"
#include "decimal.h"
#include "kelmform.h"
#include "kstring.h"

#include <string>
#include <vector>

class CKelmModule;
struct dhd_stru;

// One signature row. Texts hold at most the column width and a terminating NUL.
struct dsg_stru {
    unsigned long rfi;
    long dsg_dhd;
    CMyDateTime dsg_dt;
    short dsg_year;
    CMyDateTime dsg_dtc;
    char dsg_typcod[TextBytes(2)];
    char dsg_ser[TextBytes(4)];
    char dsg_sqno[TextBytes(15)];
    CDecimal dsg_tot;
    char dsg_sign[TextBytes(200)];
    short dsg_kver;
    long dsg_prev_dhd;
    CMyDateTime dt_modified;
    CMyDateTime dt_created;
    CMyDateTime dsg_dtbatch;
    long dsg_idbatch;
    char dsg_idcode[TextBytes(200)];
};

// The setting naming the PEM file of the signing key.
extern const char* const kSignKeyFileSetting;   // "KELM_SIGN_KEY_FILE"
// The message key of a document number the audit file cannot carry (FitsAuditFile); the refusals
// follow it with ": " and the number in its signed form.
extern const char* const kNumberOutsideAuditFile;

class CDocSignature : public CEntForm {
public:
    // letter etNone: the letter of the module the table is registered in.
    CDocSignature(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "dsg"; }
    const char* ClassName() override { return "CDocSignature"; }

    // The stored signature of the header `previousDocument` (read on a connection of its own);
    // "" for 0 or when there is none. Owned by the object until the next call.
    const char* GetSignature(unsigned long previousDocument);
    // Reads the previous signature on the table's connection instead: for a caller that signs a
    // whole chain inside one transaction, whose earlier rows no other connection can see yet.
    void SetChainOnTableConnection(bool on) { m_bChainOnTableConnection = on; }

    // Signs the stored header and adds its signature row on the table's connection (the caller's
    // transaction). On success writes the fingerprint into header.dhd_fprint and answers true; on
    // failure answers false with the reason in `error` and adds no row. A number the audit file
    // cannot carry (FitsAuditFile) and a total that cannot be converted are refused.
    bool GenerateSignatureAndStoreIt(dhd_stru& header, unsigned long previousDocument, std::string& error);

    // The message that is signed for a header with its signed total (SignedTotal), given the previous
    // document's signature.
    static std::string SignedMessage(const dhd_stru& header, const CDecimal& total, const char* previousSignature);
    // The total of the message, the audit file's GrossTotal of the header: dhd_tot + dhd_irsnet -
    // dhd_tot_prov, from dhd_cur (empty: the base currency) into the base currency at dhd_dt, rounded
    // to two decimals, keeping its sign. False, with the missing rate reported, when it cannot be
    // converted. The signer and the audit-file writers both take it from here.
    [[nodiscard]] static bool SignedTotal(const dhd_stru& header, CDecimal& total);
    // The document number as the message holds it: the type code as stored, a blank, the series,
    // "/" and the number without its leading blanks ("Ic FT/12"). Null texts count as "".
    static std::string SignedNumber(const char* typcod, const char* series, const char* number);
    // Whether a number of that form fits the audit file's pattern of document numbers
    // "[^ ]+ [^/^ ]+/[0-9]+": a series without blanks, "/" or "^", and a number of digits.
    static bool FitsAuditFile(const std::string& signedNumber);
    // Standard base64 with "=" padding and no line breaks. Answers the number of characters
    // (0 for no input or on failure).
    static size_t B64Encode(const unsigned char* bytes, size_t length, std::string& text);
    // Characters 1, 11, 21 and 31 of a base64 signature; "" when the text is shorter.
    static std::string Fingerprint(const std::string& signature);

    void GetData(dsg_stru& record);                   // zeroes the record, then copies the row
    bool SetData(const dsg_stru& record);             // every member back into its column

protected:
    // RSA-signs the SHA-1 digest of the message with the key of KELM_SIGN_KEY_FILE (PKCS #1 v1.5).
    // True with the signature bytes; false with a program error recorded.
    bool SignIt(const std::string& message, std::vector<unsigned char>& signature);

private:
    // Step 1 and 2 of signing: false with `error` set when the number or the header is signed already.
    bool CheckNotSignedYet(const dhd_stru& header, std::string& error);

    dsg_stru m_Record;                                // the row being signed
    std::string m_sSignature;                         // result of GetSignature
    bool m_bChainOnTableConnection = false;
};
