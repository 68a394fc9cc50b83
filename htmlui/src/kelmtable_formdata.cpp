// Reading a posted form value into one column, and the SQL literal of an uploaded picture.

#include "kelmtable.h"

#include "errors.h"
#include "formfield.h"
#include "httpclient.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstring>
#include <vector>

namespace {

// A picture is stored as a data URL in the column; longer encodings do not fit it.
constexpr size_t kImageBase64Limit = 65281;

struct ImageUpload {
    std::string contentType;
    std::vector<char> bytes;
};

// Reads the upload of the field; false when nothing (or nothing readable) was uploaded.
bool ReadUpload(CFormField& field, ImageUpload& upload)
{
    unsigned size = field.GetFileSize();
    if (size == 0)
        return false;
    char type[128] = {};
    upload.bytes.resize(size);
    unsigned read = field.GetFileData(upload.bytes.data(), size, type);
    upload.contentType = type;
    upload.bytes.resize(read);
    return read > 0;
}

// Refused uploads are reported as invalid input; their bytes are never stored.
bool AcceptImage(const ImageUpload& upload, std::string& base64)
{
    if (upload.contentType.compare(0, 6, "image/") != 0) {
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_sInvalid_photo"), upload.contentType.c_str());
        return false;
    }
    encode64(upload.bytes.data(), upload.bytes.size(), base64);
    if (base64.size() >= kImageBase64Limit) {
        TrackError(errInvalidInput, "%s (%s, %d original, %d final)", qvString2(nullptr, "_eImage_data_too_long"),
                   upload.contentType.c_str(), static_cast<int>(upload.bytes.size()),
                   static_cast<int>(base64.size()));
        return false;
    }
    return true;
}

}  // namespace

bool CCol::GetColData()
{
    if (m_eFilter != filterNone || KeptFromPost())
        return false;
    CFormField* field = GetFormField();
    if (!field) {
        TrackError(errProgram, "GetColData");
        return false;
    }
    std::string kept = GetString();
    m_bDateError = false;
    // An invalid date is not stored by the field: it answers false with its date error set.
    bool posted = field->GetFormData();
    m_bDateError = field->DateError();
    if (!posted && !m_bDateError)
        return false;
    if (m_bDateError) {
        // The field wrote into the column's buffer; an image's buffer it never touches.
        if (m_eDataType != fdtImage)
            ConvertColumnValue(kept.c_str());
        return false;
    }
    switch (m_eInputType) {
    case ftLabel:
    case ftMultiSelect:
    case ftDropDown:
    case ftRadio: {
        std::string selected = GetOptions().m_sSelected;
        Set(selected.c_str());
        // Whether the table lists the key is asked when the row is saved, once every posted
        // column is in: a list may follow another column (the addresses of the chosen customer).
        if (m_eInputType == ftDropDown && GetString() != kept) {
            m_bChoicePosted = true;
            m_sKeptBeforeChoice = kept;
        }
        break;
    }
    case ftImage: {
        // Only an accepted picture is written; otherwise the stored one stays.
        ImageUpload upload;
        std::string base64;
        if (ReadUpload(*field, upload) && AcceptImage(upload, base64))
            SetModified(true);
        break;
    }
    case ftPassword:
        // An empty password field means "keep the password": the stored value is never replaced
        // by an empty one.
        if (kept.size() > 0 && Empty()) {
            ConvertColumnValue(kept.c_str());
            return false;
        }
        [[fallthrough]];
    default:
        if (CheckModified(kept.c_str()))
            SetModified(true);
        break;
    }
    m_bHasValue = true;
    return true;
}

const char* CCol::UploadedImageLiteral()
{
    m_sWork = "''";
    CFormField* field = m_pFormField;
    if (!field)
        return m_sWork.c_str();
    ImageUpload upload;
    std::string base64;
    if (!ReadUpload(*field, upload) || !AcceptImage(upload, base64))
        return m_sWork.c_str();
    std::string text = "data:" + upload.contentType + ";base64," + base64;
    m_sWork = QuotedForSQL(text);
    return m_sWork.c_str();
}
