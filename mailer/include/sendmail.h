#pragma once
// The mail sending library: one e-mail message over SMTP per call of CSendMail::sendMail.
//
// No program of the system links it; its exported class is its whole interface. The SMTP work is
// done by the network-client library (netclients.h), loaded on the first send, so this library
// links no libcurl. Each call builds its own connection and message and releases both before it
// returns: only the status text of the last call survives in the object.
//
// What a message holds: From (display name and address), Reply-To (the sender's address), To,
// Cc when a carbon-copy address is given, Subject, Date, X-Mailer "Quorin-ERP" and X-Priority
// "3 (Normal)"; the blind copy is only a recipient of the envelope, never a header. The body is
// one quoted-printable text part, declared "UTF-8" when it is valid UTF-8 and "ISO-8859-1"
// otherwise; a non-ASCII subject or display name travels as RFC 2047 encoded words. An attachment
// goes in base64 under the file name of its path.
//
// Security: TLS always (from the start, or STARTTLS required), the server's certificate checked
// against the system's authorities or those of the setting KELM_SMTP_CA_FILE; the server decides
// the login whenever it offers AUTH. A line break in a name, an address or the subject, or an
// address that is not one bare address, fails the call before anything is sent. The password is
// never part of a status text.

#define KELM_MAILER_EXPORT __attribute__((visibility("default")))

#include <string>

class KELM_MAILER_EXPORT CSendMail {
public:
    CSendMail();
    CSendMail(const CSendMail& other);
    CSendMail& operator=(const CSendMail& other);
    ~CSendMail();

    // The status of the last sendMail: "" before any, "OK" after a message was sent, else why it
    // was not. Valid until this object changes or goes.
    const char* getStatus() const;

    // Sends one message; true when the server accepted it. A null text counts as "". Every
    // failure leaves its reason in the status and sends nothing.
    //   host, port        the SMTP server (port 1 to 65535)
    //   implicitTls       true: TLS from the first byte; false: STARTTLS, which the server must offer
    //   user, password    the login, sent whenever the server offers AUTH (empty ones are refused then)
    //   senderName, senderAddress                  From; the address is also Reply-To
    //   unused1, unused2  accepted and not used
    //   recipientName, recipientAddress            To
    //   ccName, ccAddress                          Cc; "" address: none
    //   bccAddress        blind copy, envelope only; "": none
    //   subject, body     body lines end at LF or FF; CR is dropped
    //   attachmentPath    one file to attach; "": none
    bool sendMail(const char* host, unsigned int port, bool implicitTls, const char* user, const char* password,
                  const char* senderName, const char* senderAddress, const char* unused1, const char* unused2,
                  const char* recipientName, const char* recipientAddress, const char* ccName, const char* ccAddress,
                  const char* bccAddress, const char* subject, const char* body, const char* attachmentPath);

private:
    std::string m_sStatus;
};
