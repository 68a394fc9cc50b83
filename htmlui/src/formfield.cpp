// CFormField: construction, values, reading the request, flags and handlers.
// The drawing operations live in formfield_draw.cpp.

#include "formfield.h"

#include "numfmt.h"
#include "control_text.h"
#include "field_value.h"
#include "kelmtable.h"

#include "cgi_input.h"
#include "datetime.h"
#include "decimal.h"
#include "errors.h"
#include "kstring.h"
#include "options.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace controltext;

namespace {

// ReadImageUpload refuses an image above this many bytes; one of exactly 1000000 still passes.
constexpr unsigned kImageUploadLimit = 1000000;
// The flags a field without dfExplicit behaves as having: dfView, dfEdit and dfList.
constexpr unsigned kImplicitFlags = 0x71000;

// The kinds whose value is the selected key of a COptions. Options() relies on this test before it
// casts m_pOptionsOrDate, and the option cases in CFormField::StoreText list the same four kinds,
// so a new kind belongs in both places.
bool IsOptionKind(ftType kind)
{
    return kind == ftLabel || kind == ftMultiSelect || kind == ftDropDown || kind == ftRadio;
}

// As snprintf's "%s" would, without its cost: cut to the buffer, always terminated. Answers the
// length copied.
size_t CopyCut(char* target, size_t size, const char* text)
{
    // With a size of 0 there is no room even for the terminator, and size - 1 would wrap around.
    if (size == 0)
        return 0;
    const char* from = OrEmpty(text);
    const size_t length = strnlen(from, size - 1);
    std::memcpy(target, from, length);
    target[length] = '\0';
    return length;
}

// A name's key from its length, its first eight bytes and its last four: constant work whatever the
// name, as an id is written for every column at every line of a form. Names that share all three
// only compare their texts.
inline unsigned KeyOf(const char* text, size_t length)
{
    uint64_t head = 0;
    uint32_t tail = 0;
    std::memcpy(&head, text, std::min<size_t>(length, 8));
    // The tail starts no earlier than byte 8, so it never repeats the head: for a length of 10 it
    // is bytes 8 and 9, for a length of 20 bytes 16 to 19. Up to 8 bytes it stays 0.
    if (length > 8)
        std::memcpy(&tail, text + std::max<size_t>(8, length - 4), std::min<size_t>(length - 8, 4));
    // The length sits above the 32 bits of the tail, so the two do not overlap before the
    // multiplication. The halves are then folded together, so the 32-bit result depends on both.
    const uint64_t key = head * 0x9E3779B97F4A7C15ull ^ (tail + (static_cast<uint64_t>(length) << 32)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<unsigned>(key >> 32) ^ static_cast<unsigned>(key);
}

}  // namespace

// Lookups and stored ids must arrive at the same key for the same text. SetID and SetIDSuffixed
// call KeyOf directly because they already know the length.
unsigned CFormField::NameKey(const char* text)
{
    const char* name = OrEmpty(text);
    return KeyOf(name, std::strlen(name));
}

// ---- construction ------------------------------------------------------------------------------------

CFormField::CFormField(ftType inputKind, unsigned fieldNumber, const char* id, const char* name,
                       fdtType dataKind, void* valueBuffer, unsigned length, unsigned extraNumber,
                       unsigned displayFlags, bool readOnly, CKelmTable* table, bool codeAdjust)
    : m_nExtraNumber(extraNumber), m_nFieldNumber(fieldNumber), m_nFlags(displayFlags),
      m_nInputKind(inputKind), m_nDataKind(dataKind), m_bReadOnly(readOnly), m_pTable(table),
      m_bCodeAdjust(codeAdjust)
{
    // The id falls back to the name and then to a numbered one: field number 7 becomes "field7".
    // The name in turn falls back to the id, so neither is left empty.
    if (!IsEmpty(id))
        CopyCut(m_sID, sizeof m_sID, id);
    else if (!IsEmpty(name))
        CopyCut(m_sID, sizeof m_sID, name);
    else
        snprintf(m_sID, sizeof m_sID, "field%u", fieldNumber);
    CopyCut(m_sName, sizeof m_sName, IsEmpty(name) ? m_sID : name);
    // The keys are taken after the copies, from the texts as stored. Code that changes m_sID must
    // renew m_nIDKey too, as SetID does.
    m_nIDKey = NameKey(m_sID);
    m_nNameKey = NameKey(m_sName);
    CopyCut(m_sInputType, sizeof m_sInputType, InputType(inputKind));

    // The length argument packs two numbers: the low 16 bits are the buffer's length, the 15 bits
    // above them a size for display. 0x00140033 gives a size of 20 and a length of 51. With
    // kLengthSizeIsMax the size is the maximum input length as well.
    unsigned packedSize = (length >> 16) & 0x7FFF;
    if ((length & kLengthSizeIsMax) != 0)
        m_nMaxInputLength = packedSize;
    if (valueBuffer)
        BindValueBuffer(valueBuffer, length & 0xFFFF);
    else
        BindOwnBuffer(length & 0xFFFF, packedSize);
    if (m_sName[0] == '_')
        m_sTitle = m_sName;
    // Comes last so that a given size overrides whatever width the two bind methods derived from
    // the kind.
    if (packedSize != 0)
        m_nDisplayLength = packedSize;
}

// Takes the caller's buffer by address, so it must live as long as the field uses it. Dates and
// option lists go to m_pOptionsOrDate, other kinds to m_pValue; the readers tell them apart by the
// same kinds, which must therefore not change afterwards.
void CFormField::BindValueBuffer(void* valueBuffer, unsigned bufferLength)
{
    m_bOwnBuffer = false;
    if (m_nDataKind == fdtDate || m_nDataKind == fdtDateTime) {
        m_nDisplayLength = m_nDataKind == fdtDate ? 10 : 16;
        m_pOptionsOrDate = valueBuffer;
    } else if (IsOptionKind(m_nInputKind)) {
        m_pOptionsOrDate = valueBuffer;
        // For an option list the length serves only as a display width, up to 60; m_nBufferLength
        // is not set from it.
        if (bufferLength != 0)
            m_nDisplayLength = std::min(bufferLength, 60u);
    } else {
        m_pValue = valueBuffer;
        m_nBufferLength = bufferLength;
        // Integer kinds get a fixed width. The rest take the length without its terminator, up to
        // 48: a length of 21 gives 20, 101 gives 48, and 0 gives 0 instead of wrapping around.
        if (m_nDataKind == fdtBigInt)
            m_nDisplayLength = 19;
        else if (m_nDataKind == fdtLong || m_nDataKind == fdtRfi)
            m_nDisplayLength = 9;
        else if (m_nDataKind == fdtShort)
            m_nDisplayLength = 5;
        else
            m_nDisplayLength = std::min(bufferLength > 0 ? bufferLength - 1 : 0u, 48u);
    }
    // For these kinds the input kind overrides the width chosen above from the data kind or the
    // length.
    switch (m_nInputKind) {
    case ftAmount: m_nDisplayLength = 12; break;
    case ftUnitPrice:
    case ftXRate: m_nDisplayLength = 10; break;
    case ftQty: m_nDisplayLength = 9; break;
    case ftPercent:
    case ftTaxRate: m_nDisplayLength = 5; break;
    default: break;
    }
}

void CFormField::BindOwnBuffer(unsigned length, unsigned packedSize)
{
    if (IsButtonKind(m_nInputKind))
        m_nDisplayLength = 10;
    if (length != 0) {
        // Here the length counts the text alone, so one byte is added for the terminator, as far
        // as m_OwnBuffer allows; a caller's buffer length already includes it. A length of 30 asks
        // for 31 bytes and is shown 30 wide, while 60 is shown 40 wide.
        m_nBufferLength = std::min(length + 1, static_cast<unsigned>(sizeof m_OwnBuffer));
        m_nDisplayLength = packedSize != 0 ? packedSize : std::min(length, 40u);
    }
}

CFormField::CFormField(const CFormField& other)
{
    CopyFrom(other);
}

CFormField& CFormField::operator=(const CFormField& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Copies member by member, so a new member has to be added here too. Pointers are copied as they
// are: both fields then work on the same caller's buffer, option list or date. Text in m_OwnBuffer
// is duplicated, and TextBuffer finds it through a null m_pValue, so the copy never points into
// the other field. m_sImageText is left out because GetString fills it anew.
void CFormField::CopyFrom(const CFormField& other)
{
    m_bDateError = other.m_bDateError;
    std::memcpy(m_sName, other.m_sName, sizeof m_sName);
    std::memcpy(m_sID, other.m_sID, sizeof m_sID);
    m_nNameKey = other.m_nNameKey;
    m_nIDKey = other.m_nIDKey;
    std::memcpy(m_sInputType, other.m_sInputType, sizeof m_sInputType);
    m_nExtraNumber = other.m_nExtraNumber;
    m_nFieldNumber = other.m_nFieldNumber;
    m_nFlags = other.m_nFlags;
    std::memcpy(m_OwnBuffer, other.m_OwnBuffer, sizeof m_OwnBuffer);
    m_pValue = other.m_pValue;
    m_bOwnBuffer = other.m_bOwnBuffer;
    m_nBufferLength = other.m_nBufferLength;
    m_nDisplayLength = other.m_nDisplayLength;
    m_nMaxInputLength = other.m_nMaxInputLength;
    m_nCharacters = other.m_nCharacters;
    m_nInputKind = other.m_nInputKind;
    m_nDataKind = other.m_nDataKind;
    m_bReadOnly = other.m_bReadOnly;
    m_bEnabled = other.m_bEnabled;
    m_bRequired = other.m_bRequired;
    m_pOptionsOrDate = other.m_pOptionsOrDate;
    m_sTitle = other.m_sTitle;
    m_pTable = other.m_pTable;
    m_nNumberFlags = other.m_nNumberFlags;
    m_nFileSize = other.m_nFileSize;
    std::memcpy(m_sContentType, other.m_sContentType, sizeof m_sContentType);
    m_Handlers = other.m_Handlers;
    m_bCodeAdjust = other.m_bCodeAdjust;
}

void CFormField::SetID(const char* id)
{
    // CopyCut runs while the arguments are evaluated, so KeyOf already reads the new id, with the
    // length after cutting.
    m_nIDKey = KeyOf(m_sID, CopyCut(m_sID, sizeof m_sID, id));
}

void CFormField::SetIDSuffixed(const char* base, std::string_view suffix)
{
    size_t length = CopyCut(m_sID, sizeof m_sID, base);
    // CopyCut answers at most sizeof m_sID - 1, so this cannot fall below zero. A base that fills
    // the id leaves no room, and the suffix is dropped.
    const size_t more = std::min(suffix.size(), sizeof m_sID - 1 - length);
    std::memcpy(m_sID + length, suffix.data(), more);
    length += more;
    m_sID[length] = '\0';
    m_nIDKey = KeyOf(m_sID, length);
}

// ---- buffers -------------------------------------------------------------------------------------------

char* CFormField::TextBuffer()
{
    // A caller's buffer is taken for characters here, which holds for the text kinds but not for
    // numbers, decimals or images.
    return m_pValue ? static_cast<char*>(m_pValue) : m_OwnBuffer;
}

COptions* CFormField::Options() const
{
    // One pointer holds either a list or a date, so the input kind must be checked before the
    // cast. Null also means that the field was made without a list.
    return IsOptionKind(m_nInputKind) ? static_cast<COptions*>(m_pOptionsOrDate) : nullptr;
}

CMyDateTime* CFormField::Date() const
{
    // A date kind made without a caller's buffer answers null as well, and its value is then kept
    // as text in m_OwnBuffer.
    if (m_nDataKind != fdtDate && m_nDataKind != fdtDateTime)
        return nullptr;
    return static_cast<CMyDateTime*>(m_pOptionsOrDate);
}

// ---- values ---------------------------------------------------------------------------------------------

const char* CFormField::GetString()
{
    // The answer may point into m_OwnBuffer, m_sImageText or the caller's buffer, so a later call
    // on this field can overwrite it; whoever keeps it takes a copy. Options, dates and fields
    // with their own buffer must be settled before the switch, whose cases read through m_pValue.
    if (IsOptionKind(m_nInputKind)) {
        COptions* options = Options();
        return options ? options->m_sSelected.c_str() : "";
    }
    if (IsButtonKind(m_nInputKind)) {
        const char* text = TextBuffer();
        // A button without a text of its own shows its translated name.
        return *text ? text : Translate(m_sName);
    }
    if (m_nDataKind == fdtDate || m_nDataKind == fdtDateTime) {
        CMyDateTime* date = Date();
        return date ? date->Format(m_nDataKind == fdtDate ? 0 : 1) : "";
    }
    if (m_nDataKind == fdtImage && !m_pValue)
        return "";            // the own buffer holds the upload's file name, not image data
    if (m_bOwnBuffer)
        return m_OwnBuffer;   // without a caller's buffer the value is held as text

    // From here on m_pValue is the caller's typed value, and m_OwnBuffer serves only as room for
    // the formatted text.
    switch (m_nDataKind) {
    case fdtBigInt:
        snprintf(m_OwnBuffer, sizeof m_OwnBuffer, "%ld", static_cast<long>(*static_cast<int64_t*>(m_pValue)));
        return m_OwnBuffer;
    case fdtLong:
    case fdtRfi:
        snprintf(m_OwnBuffer, sizeof m_OwnBuffer, "%ld", static_cast<long>(*static_cast<int32_t*>(m_pValue)));
        return m_OwnBuffer;
    // Read as 32 bits, just as StoreNonDate writes it; a caller's buffer of 16 bits would be too
    // small for both.
    case fdtShort:
        snprintf(m_OwnBuffer, sizeof m_OwnBuffer, "%d", *static_cast<int32_t*>(m_pValue));
        return m_OwnBuffer;
    case fdtMoney: return FormatNumber(0, m_nNumberFlags | 0x12);
    case fdtUnitPrice: return FormatNumber(0, m_nNumberFlags | 0x32);
    case fdtQty: return FormatNumber(5, m_nNumberFlags | 0x50);
    case fdtPercent: return FormatNumber(2, m_nNumberFlags | 0x50);
    // A rate keeps its six decimals whatever the table's flags; of them only a blank zero counts.
    case fdtXRate: return FormatNumber(6, (m_nNumberFlags & fmtBlankZero) | 0x10);
    case fdtImage: {
        const CImageObject* image = static_cast<const CImageObject*>(m_pValue);
        if (!image->Data() || image->Length() == 0)
            return "";
        // Image data need not end in a zero byte, so it is copied by length first and then cut at
        // the first zero: 7 bytes with a zero after the third give a text of 3.
        m_sImageText.assign(reinterpret_cast<const char*>(image->Data()), image->Length());
        m_sImageText.resize(strnlen(m_sImageText.c_str(), m_sImageText.size()));
        return m_sImageText.c_str();
    }
    default:
        return TextBuffer();
    }
}

const char* CFormField::FormatNumber(int decimals, unsigned flags)
{
    // Reads a CDecimal through m_pValue, so only the decimal kinds bound to a caller's buffer may
    // come here. The copy puts the result into the field's own storage.
    CopyCut(m_OwnBuffer, sizeof m_OwnBuffer, fmtnum(*static_cast<const CDecimal*>(m_pValue), 0, decimals, flags));
    return m_OwnBuffer;
}

bool CFormField::SetString(const char* text)
{
    // A date that does not parse shows only in the false answer; m_bDateError keeps what the last
    // reading of the request left there.
    bool dateError = false;
    return StoreText(OrEmpty(text), "CFormField::SetString(%s) max:%d '%s'", dateError);
}

// Steps shared by reading the request and SetString: the localized number forms, the length of
// texts, then the conversion into the buffer.
bool CFormField::StoreText(std::string text, const char* overLengthFormat, bool& dateError)
{
    switch (m_nInputKind) {
    case ftLabel:
    case ftMultiSelect:
    case ftDropDown:
    case ftRadio:
        // The key is taken as it comes, without a check that the list contains it. A field without
        // a list goes on to the text handling below.
        if (COptions* options = Options()) {
            options->m_sSelected = text;
            return true;   // the selected key is the value
        }
        break;
    case ftAmount:
    case ftUnitPrice:
        text = ConvertFromLocalized(text.c_str(), true);
        break;
    case ftTaxRate:
        // A side effect beyond this field: the choice also becomes the selection of the global tax
        // list. It is set before the conversion, so the list gets the text in its localized form.
        const_cast<COptions&>(GetGlobalSalesTaxList()).m_sSelected = text;
        text = ConvertFromLocalized(text.c_str(), false);
        break;
    case ftXRate:
    case ftQty:
    case ftPercent:
    case ftInteger:
    case ftSmallInt:
        text = ConvertFromLocalized(text.c_str(), false);
        break;
    default:
        break;
    }

    // A field with its own buffer holds text whatever its data kind is, so its length is checked
    // too.
    bool textKind = m_bOwnBuffer || m_nDataKind == fdtChar || m_nDataKind == fdtText;
    if (textKind) {
        if (m_nDataKind == fdtChar || m_nDataKind == fdtText)
            TrimWhiteSpace(text);
        // Too long a text is reported but not refused: the store below cuts it to the width and
        // the field still counts as stored.
        if (m_nBufferLength > 0 && CharacterCount(text) > TextWidth()) {
            // A password's text never goes into the error list.
            const char* shown = m_nInputKind == ftPassword ? "**********" : text.c_str();
            TrackError(errInformation, overLengthFormat, m_sID, static_cast<int>(TextWidth()), shown);
        }
    }

    bool stored = false;
    // The order picks the destination: the own buffer when there is no date object, then the date,
    // then the caller's typed buffer. A date kind without a caller's date is thus kept as unparsed
    // text.
    if (m_bOwnBuffer && !Date())
        stored = fieldvalue::StoreText(m_OwnBuffer, m_nBufferLength, text.c_str(), TextWidth());
    else if (Date())
        stored = fieldvalue::Store(text.c_str(), m_nDataKind, dateError, Date(), m_nBufferLength);
    else if (m_pValue)
        stored = fieldvalue::Store(text.c_str(), m_nDataKind, dateError, m_pValue, m_nBufferLength, TextWidth());
    // Runs on the text already stored, and for text kinds only, since a number's buffer does not
    // hold characters.
    if (stored && m_bCodeAdjust && textKind && m_nBufferLength > 0)
        TrimAdjust(TextBuffer(), static_cast<int>(TextWidth()));
    return stored;
}

// ---- reading the request --------------------------------------------------------------------------------

bool CFormField::GetFormData()
{
    // Cleared ahead of every early return, so that an error from an earlier reading does not
    // linger.
    m_bDateError = false;
    if (!FormDataSubmited())
        return false;

    std::string text;
    switch (m_nInputKind) {
    case ftCheckBox:
        if (m_bReadOnly) {
            // A read-only box is drawn disabled and not posted: absent means "keep the value".
            if (!PresentInCGI(WithoutUnderscore(m_sID)))
                return false;
            // Room for one character and the terminator, enough for "0" or "1".
            char posted[2] = {};
            GetFormString(m_sID, posted, sizeof posted);
            text = posted;
        } else if ((m_nFlags & dfExplicit) && !(m_nFlags & dfEdit)) {
            // Without dfEdit, a box missing from the request must not be taken for one that was
            // unchecked.
            return false;
        } else {
            // Browsers do not post an unchecked box, so for an editable one absence means "0".
            text = GetFormCheckBoxSingle(m_sID) ? "1" : "0";
        }
        break;
    case ftButton:
    case ftSubmit:
    case ftReset:
        return true;
    case ftImage:
        return ReadImageUpload();
    case ftFile: {
        size_t size = 0;
        bool uploaded = GetFormFile(m_sID, TextBuffer(), m_nBufferLength, m_sContentType,
                                    sizeof m_sContentType, size);
        // Set back to 0 when nothing came, so GetFileData does not go by the size of an earlier
        // upload.
        m_nFileSize = uploaded ? static_cast<unsigned>(size) : 0;
        return uploaded;
    }
    default: {
        // A field missing from the request keeps its value, and false tells the caller so. The
        // lookup uses the id without its leading '_', the form in which the control is written.
        if (!PresentInCGI(WithoutUnderscore(m_sID)))
            return false;
        // One byte more than the buffer holds, so that a longer text is seen and reported.
        std::vector<char> posted(std::max<size_t>(m_nBufferLength + 1, 512));
        // The floor of 512 matters for dates and option lists, whose m_nBufferLength is not set
        // from the caller's length: their texts would otherwise have almost no room.
        GetFormString(m_sID, posted.data(), posted.size());
        text = posted.data();
        break;
    }
    }
    return StoreText(text, "CFormField::GetFormData(%s) max:%d '%s'", m_bDateError);
}

bool CFormField::ReadImageUpload()
{
    // Takes only the file's name, type and size; the bytes are fetched later through GetFileData.
    size_t size = 0;
    if (!GetFormFile(m_sID, m_OwnBuffer, sizeof m_OwnBuffer, m_sContentType, sizeof m_sContentType, size)) {
        m_nFileSize = 0;
        return false;
    }
    if (size > kImageUploadLimit) {
        // The date flag also serves as the error flag for a refused image. The answer is still
        // true because a file was posted, so a caller has to look at the flag as well.
        m_bDateError = true;
        m_nFileSize = 0;   // the bytes of a refused image are never taken
        TrackError(errInvalidInput, "%s (%s - original: %d bytes, final: %d bytes)",
                   Translate("_eImage_data_too_long"), m_sContentType, static_cast<int>(size), 0);
        return true;
    }
    m_nFileSize = static_cast<unsigned>(size);
    return true;
}

unsigned CFormField::GetFileData(void* buffer, unsigned size, char* contentType)
{
    // Needs an earlier GetFormData, which sets m_nFileSize; a refused or missing upload leaves it
    // at 0 and ends here.
    if ((m_nInputKind != ftImage && m_nInputKind != ftFile) || m_nFileSize == 0)
        return 0;
    // The whole array is copied, so contentType must have room for sizeof m_sContentType bytes. It
    // is filled even when no buffer is given.
    if (contentType)
        std::memcpy(contentType, m_sContentType, sizeof m_sContentType);
    if (!buffer || size == 0)
        return 0;
    // Asks for no more than the caller's room or the file's size: with room for 500 bytes and a
    // file of 2000, 500 are requested.
    return static_cast<unsigned>(GetFormFileData(m_sID, buffer, std::min(size, m_nFileSize)));
}

// ---- flags and handlers -----------------------------------------------------------------------------------

bool CFormField::FlagSet(unsigned bits) const
{
    // True when at least one of the asked bits is in effect. A field with m_nFlags 0 therefore
    // counts as having the implicit flags. With dfExplicit only the bits actually set count, and
    // asking for dfExplicit alone answers false.
    unsigned effective = m_nFlags;
    if (!(effective & dfExplicit))
        effective |= kImplicitFlags;
    return (effective & bits & ~dfExplicit) != 0;
}

bool CFormField::AddInputHandler(const char* event, const char* function, const char* argument,
                                 const char* script)
{
    // Recorded twice, with the field and with CAppStatus. Nothing looks for duplicates here, so
    // adding the same handler again puts it into m_Handlers a second time.
    m_Handlers.emplace_back(event, function, argument, script);
    CAppStatus::AddHandler(event, function, argument, script);
    return true;
}
