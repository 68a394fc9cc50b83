#pragma once
// The texts and images that printed documents take from the company record: the default header
// (cmp_legal) and footer (cmp_legal2) built from the company's details, and the logo files.
//
// Header and footer are HTML; every stored field is HTML-escaped as it is inserted, so a name such as
// "A & B <x>" prints as written. Labels are resource keys translated into the user's language.
//
// Logo files lie in the images directory (DirPath(dirImages)) and are named prefix + GetDBID() + "."
// + one of gif, jpg, png, bmp; a company has at most one file per prefix.

#include <string>

class CFormField;
class CSysCompany;

// Logo prefixes: the listings head image (cmp_logo) and the document logo (cmp_logo_doc).
constexpr const char* kListingsLogoPrefix = "logo_";
constexpr const char* kDocumentLogoPrefix = "doclogo_";
// The largest logo accepted, in bytes.
constexpr unsigned long kLogoMaxBytes = 5120000;

// Replaces `text` with the header block of the loaded company row.
void BuildCompanyHeaderHtml(std::string& text, CSysCompany& company);
// Replaces `text` with the footer block of the loaded company row (fax before phone).
void BuildCompanyFooterText(CSysCompany& company, std::string& text);

// Stores the file uploaded in the field as the company's logo of that prefix. True when nothing was
// uploaded or the file was stored (its name then in the request variable "logoFile"); false after
// reporting the error (kind 1: text, field title, content type). The bytes must carry the signature
// of the claimed image type. The file is written beside its final name and renamed over it; the
// company's files of the other extensions are deleted only after that, so a failed upload keeps the
// previous logo.
bool SaveLogoFile(CFormField& field, const char* prefix);
// The same rules for any image of the images directory named `base` + "." + extension: the other
// extensions of that base are deleted once the new file is in place. True with `fileName` empty
// when nothing was uploaded, with the stored name when it was stored; false after reporting.
bool StoreUploadedImage(CFormField& field, const std::string& base, std::string& fileName);
