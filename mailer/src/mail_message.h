#pragma once
// The parts of one message that do not depend on its transport: checks of the texts that go into
// header lines, their encoding, the body's lines and charset, the date.

#include <ctime>
#include <string>
#include <vector>

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(const std::string& text);
// True when the text holds no carriage return or line feed, so it cannot end its header line and
// start another (a text of the C interface cannot hold a NUL).
bool IsOneLine(const std::string& text);
// True for one bare address "local@domain": no blanks or other controls, "<", ">" or ",".
bool IsBareAddress(const std::string& address);

// A header value for a free text: the text itself when it is printable ASCII, else RFC 2047
// encoded words in UTF-8, or ISO-8859-1 for bytes that are not UTF-8, folded between words so
// that no word is longer than 75 characters and no character is split.
std::string HeaderText(const std::string& text);
// "name <address>", the name quoted or encoded as above; the bare address when the name is "".
std::string Mailbox(const std::string& name, const std::string& address);

// The body's lines: a line ends at each line feed or form feed, carriage returns are dropped,
// empty lines kept; what follows the last line end is a line only when it is not empty.
std::vector<std::string> BodyLines(const std::string& body);
// The lines as the text of the message, each ended by CR LF.
std::string MessageText(const std::vector<std::string>& lines);
// "UTF-8" when the text is valid UTF-8, else "ISO-8859-1".
const char* TextCharset(const std::string& text);

// The date of RFC 5322 in UTC, "Tue, 15 Dec 2026 23:04:45 +0000".
std::string MailDate(std::time_t when);
