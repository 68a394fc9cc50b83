// img_data: images attached to any record, stored through code.

#include "systables2.h"

#include "cgi_input.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"

#include <cstring>
#include <string>

namespace {

struct ImageFormat {
    const char* type;                 // the canonical MIME type
    const unsigned char* signature;   // the first bytes of every file of the format
    size_t length;
    const unsigned char* alternative; // a second accepted signature, or null
};

const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
const unsigned char kGif87[] = {'G', 'I', 'F', '8', '7', 'a'};
const unsigned char kGif89[] = {'G', 'I', 'F', '8', '9', 'a'};
const unsigned char kBmp[] = {'B', 'M'};

const ImageFormat kFormats[] = {
    {"image/png", kPng, sizeof kPng, nullptr},
    {"image/jpeg", kJpeg, sizeof kJpeg, nullptr},
    {"image/gif", kGif87, sizeof kGif87, kGif89},
    {"image/bmp", kBmp, sizeof kBmp, nullptr},
};

// The longest signature: the bytes read from an upload to check it.
constexpr size_t kHeadBytes = sizeof kPng;

bool StartsWith(const unsigned char* head, size_t headLength, const unsigned char* signature, size_t length)
{
    return signature && headLength >= length && std::memcmp(head, signature, length) == 0;
}

// The claimed type without its parameters and blanks, in lower case.
std::string BareType(const char* claimed)
{
    std::string type = claimed ? claimed : "";
    type = type.substr(0, type.find(';'));
    TrimWhiteSpace(type);
    return ToLower(type);
}

}  // namespace

const char* CanonicalImageType(const char* claimedType, const unsigned char* head, size_t headLength)
{
    const std::string type = BareType(claimedType);
    for (const ImageFormat& format : kFormats) {
        if (type != format.type)
            continue;
        if (StartsWith(head, headLength, format.signature, format.length) ||
            StartsWith(head, headLength, format.alternative, format.length))
            return format.type;
        return nullptr;
    }
    return nullptr;
}

CSysImageData::CSysImageData(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "img_tab", ftText, fdtChar, 20, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, 0, "img_rfi", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, 0, "img_no", ftInteger, fdtLong, 0);
    AddCol(0, 0, "img_content", ftText, fdtChar, 40);
    AddCol(0, 0, "img_data", ftImage, fdtImage, 0);
    HideFromMenus();
    NoAdd();
    NoModify();
}

bool CSysImageData::HasData()
{
    const std::string field = GetColIDSuffixed("img_data");
    char fileName[512];
    char contentType[128];
    size_t size = 0;
    return !field.empty() &&
           GetFormFile(field.c_str(), fileName, sizeof fileName, contentType, sizeof contentType, size) && size > 0;
}

bool CSysImageData::LoadImageA(const char* table, unsigned long id, long number, const char* source, int line)
{
    if (!RSDeclare(source, line))
        return false;
    SetFilter("img_tab", table ? table : "");
    SetFilterN("img_rfi", id);
    SetFilterN("img_no", static_cast<unsigned long>(number));
    return RowLoad(source, static_cast<unsigned>(line));
}

bool CSysImageData::OnRowSave()
{
    if (!GetCol("img_data"))
        return false;
    const std::string field = GetColIDSuffixed("img_data");
    char fileName[512];
    char contentType[128] = "";
    size_t size = 0;
    unsigned char head[kHeadBytes] = {};
    size_t headLength = 0;
    if (GetFormFile(field.c_str(), fileName, sizeof fileName, contentType, sizeof contentType, size) && size > 0)
        headLength = GetFormFileData(field.c_str(), head, sizeof head);
    // The client's claim alone is not trusted: the file must start like an image of that type,
    // and only plain raster formats are kept (a script-carrying SVG is refused).
    const char* type = headLength > 0 ? CanonicalImageType(contentType, head, headLength) : nullptr;
    if (!type) {
        TrackError(errInvalidInput, "_sInvalid_file");
        return false;
    }
    if (size > kMaxImageBytes) {
        TrackError(errInvalidInput, "%s: %.1f MB", qvString2(nullptr, "_sThe_allowed_file_size_is_1_MB"),
                   static_cast<double>(size) / static_cast<double>(kMaxImageBytes));
        return false;
    }
    if (!Set("img_content", type))
        return false;
    return CKelmForm::OnRowSave();
}
