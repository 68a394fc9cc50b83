// CCol: one column of a table class, its value buffer and the texts of its value.

#include "kelmtable.h"

#include "field_value.h"

#include "appstatus.h"
#include "numfmt.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "sysconfig.h"
#include "utilities.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool IsTextKind(fdtType kind) { return kind == fdtChar || kind == fdtText; }
bool IsDateKind(fdtType kind) { return kind == fdtDate || kind == fdtDateTime; }
bool IsDecimalKind(fdtType kind)
{
    return kind == fdtMoney || kind == fdtUnitPrice || kind == fdtQty || kind == fdtPercent || kind == fdtXRate;
}
bool IsIntegerKind(fdtType kind) { return kind == fdtLong || kind == fdtShort || kind == fdtRfi; }

}  // namespace

const char* MakeVarName(const char* prefix, const char* name)
{
    static std::string buffer;
    buffer = prefix ? prefix : "";
    buffer += ':';
    buffer += name ? name : "";
    return buffer.c_str();
}

// ---- construction and copying --------------------------------------------------------------------------

CCol::CCol() = default;

CCol::~CCol() { FreeAlloc(); }

CCol::CCol(const CCol& other)
    : m_sName(other.m_sName),
      m_eInputType(other.m_eInputType),
      m_eDataType(other.m_eDataType),
      m_nDisplayLength(other.m_nDisplayLength),
      m_nDisplayLengthMark(other.m_nDisplayLengthMark),
      m_nBufferLength(other.m_nBufferLength),
      m_nIndexGroup(other.m_nIndexGroup),
      m_nBindCode(other.m_nBindCode),
      m_bNull(other.m_bNull),
      m_sImportRaw(other.m_sImportRaw),
      m_Options(other.m_Options),
      m_bTimeStamp(other.m_bTimeStamp),
      m_bDateError(other.m_bDateError),
      m_bCode(other.m_bCode),
      m_bModified(other.m_bModified),
      m_bLookup(other.m_bLookup),
      m_eFilter(other.m_eFilter),
      m_bLockedFilter(other.m_bLockedFilter),
      m_bHasValue(other.m_bHasValue),
      m_nDispFlags(other.m_nDispFlags),
      m_bReadonly(other.m_bReadonly),
      m_bReadonlyDeclared(other.m_bReadonlyDeclared),
      m_bRequired(other.m_bRequired),
      m_nColIDSuffix(other.m_nColIDSuffix),
      m_pTable(other.m_pTable)
{
    for (int i = 0; i < 4; ++i)
        m_sTitle[i] = other.m_sTitle[i];
    CopyValueFrom(other);
}

CCol& CCol::operator=(const CCol& other)
{
    if (this == &other)
        return *this;
    FreeAlloc();
    m_sName = other.m_sName;
    for (int i = 0; i < 4; ++i)
        m_sTitle[i] = other.m_sTitle[i];
    m_eInputType = other.m_eInputType;
    m_eDataType = other.m_eDataType;
    m_nDisplayLength = other.m_nDisplayLength;
    m_nDisplayLengthMark = other.m_nDisplayLengthMark;
    m_nBufferLength = other.m_nBufferLength;
    m_nIndexGroup = other.m_nIndexGroup;
    m_nBindCode = other.m_nBindCode;
    m_bNull = other.m_bNull;
    m_sImportRaw = other.m_sImportRaw;
    m_Options = other.m_Options;
    m_bTimeStamp = other.m_bTimeStamp;
    m_bDateError = other.m_bDateError;
    m_bCode = other.m_bCode;
    m_bModified = other.m_bModified;
    m_bLookup = other.m_bLookup;
    m_eFilter = other.m_eFilter;
    m_bLockedFilter = other.m_bLockedFilter;
    m_bHasValue = other.m_bHasValue;
    m_nDispFlags = other.m_nDispFlags;
    m_bReadonly = other.m_bReadonly;
    m_bReadonlyDeclared = other.m_bReadonlyDeclared;
    m_bRequired = other.m_bRequired;
    m_nColIDSuffix = other.m_nColIDSuffix;
    m_pTable = other.m_pTable;
    m_pFormField = nullptr;   // the form of the copy makes its own field
    CopyValueFrom(other);
    return *this;
}

void CCol::CopyValueFrom(const CCol& other)
{
    if (!other.m_pBuffer || !DoAlloc())
        return;
    if (IsTextKind(m_eDataType))
        std::memcpy(m_pBuffer, other.m_pBuffer, m_nBufferSize);
    else if (IsDateKind(m_eDataType))
        *static_cast<CMyDateTime*>(m_pBuffer) = *static_cast<const CMyDateTime*>(other.m_pBuffer);
    else if (m_eDataType == fdtBigInt)
        *static_cast<int64_t*>(m_pBuffer) = *static_cast<const int64_t*>(other.m_pBuffer);
    else if (IsIntegerKind(m_eDataType))
        *static_cast<int32_t*>(m_pBuffer) = *static_cast<const int32_t*>(other.m_pBuffer);
    else if (IsDecimalKind(m_eDataType))
        *static_cast<CDecimal*>(m_pBuffer) = *static_cast<const CDecimal*>(other.m_pBuffer);
    else if (m_eDataType == fdtImage)
        *static_cast<CImageObject*>(m_pBuffer) = *static_cast<const CImageObject*>(other.m_pBuffer);
}

// ---- buffer ------------------------------------------------------------------------------------------------

bool CCol::DoAlloc()
{
    if (m_pBuffer)
        return true;
    if (IsTextKind(m_eDataType)) {
        // A CHAR column holds its width in characters; in the UTF-8 build one may take four bytes.
        // TEXT columns are measured in bytes by the server, and a form field's packed length has
        // 16 bits.
        const bool wide = m_eDataType == fdtChar && IsQuorinUTF8() && TextBytes(m_nBufferLength) <= 0xFFFF;
        m_nBufferSize = wide ? static_cast<unsigned>(TextBytes(m_nBufferLength)) : m_nBufferLength + 1;
        m_pBuffer = new char[m_nBufferSize]();
    } else if (IsDateKind(m_eDataType)) {
        m_nBufferSize = sizeof(CMyDateTime);
        m_pBuffer = new CMyDateTime(0u);
    } else if (m_eDataType == fdtBigInt) {
        m_nBufferSize = sizeof(int64_t);
        m_pBuffer = new int64_t(0);
    } else if (IsIntegerKind(m_eDataType)) {
        m_nBufferSize = sizeof(int32_t);
        m_pBuffer = new int32_t(0);
    } else if (IsDecimalKind(m_eDataType)) {
        m_nBufferSize = sizeof(CDecimal);
        m_pBuffer = new CDecimal();
    } else if (m_eDataType == fdtImage) {
        m_nBufferSize = sizeof(CImageObject);
        m_pBuffer = new CImageObject();
    } else {
        TrackError(errInvalidInput, "CCol::DoAlloc()");
        return false;
    }
    return true;
}

void CCol::FreeAlloc()
{
    if (!m_pBuffer)
        return;
    if (IsTextKind(m_eDataType))
        delete[] static_cast<char*>(m_pBuffer);
    else if (IsDateKind(m_eDataType))
        delete static_cast<CMyDateTime*>(m_pBuffer);
    else if (m_eDataType == fdtBigInt)
        delete static_cast<int64_t*>(m_pBuffer);
    else if (IsIntegerKind(m_eDataType))
        delete static_cast<int32_t*>(m_pBuffer);
    else if (IsDecimalKind(m_eDataType))
        delete static_cast<CDecimal*>(m_pBuffer);
    else if (m_eDataType == fdtImage)
        delete static_cast<CImageObject*>(m_pBuffer);
    m_pBuffer = nullptr;
    m_nBufferSize = 0;
}

void* CCol::Buffer()
{
    DoAlloc();
    return m_pBuffer;
}

unsigned CCol::BufferLen()
{
    DoAlloc();
    return m_nBufferSize;
}

// ---- value texts --------------------------------------------------------------------------------------------

const char* CCol::GetString()
{
    m_sWork.clear();
    if (!m_pBuffer)
        return m_sWork.c_str();
    char number[32];
    switch (m_eDataType) {
    case fdtChar:
    case fdtText:
        m_sWork = static_cast<const char*>(m_pBuffer);
        break;
    case fdtDate:
        m_sWork = static_cast<CMyDateTime*>(m_pBuffer)->GetY4MD();
        break;
    case fdtDateTime:
        m_sWork = static_cast<CMyDateTime*>(m_pBuffer)->GetDateTime();
        break;
    case fdtBigInt:
        // All 64 bits: a big integer must read back as it was stored.
        m_sWork.assign(number, std::to_chars(number, number + sizeof number, *static_cast<int64_t*>(m_pBuffer)).ptr);
        break;
    case fdtLong:
    case fdtRfi:
    case fdtShort:
        m_sWork.assign(number, std::to_chars(number, number + sizeof number, *static_cast<int32_t*>(m_pBuffer)).ptr);
        break;
    case fdtMoney:
    case fdtUnitPrice:
    case fdtQty:
    case fdtPercent:
    case fdtXRate:
        m_sWork = static_cast<CDecimal*>(m_pBuffer)->ToString(-1);
        break;
    default:
        break;
    }
    return m_sWork.c_str();
}

const char* CCol::ReadText()
{
    if (IsTextKind(m_eDataType) && DoAlloc())
        return static_cast<const char*>(m_pBuffer);
    return GetString();
}

long CCol::ReadLong()
{
    if ((IsIntegerKind(m_eDataType) || m_eDataType == fdtBigInt) && DoAlloc())
        return m_eDataType == fdtBigInt ? static_cast<long>(*static_cast<const int64_t*>(m_pBuffer))
                                        : *static_cast<const int32_t*>(m_pBuffer);
    return std::atol(GetString());
}

CDecimal CCol::ReadDecimal()
{
    if (IsDecimalKind(m_eDataType) && DoAlloc()) {
        // Far below the values whose text takes an exponent, reading the five-decimal text back is
        // the value's own rounding to five decimals.
        const double value = static_cast<const CDecimal*>(m_pBuffer)->ToDouble();
        if (std::fabs(value) < 1e15)
            return CDecimal(value, 6).ToPrecision(5);
    }
    return CDecimal(GetString());
}

CMyDateTime CCol::ReadDate()
{
    if ((m_eDataType == fdtDate || m_eDataType == fdtDateTime) && DoAlloc()) {
        const auto* held = static_cast<const CMyDateTime*>(m_pBuffer);
        static const uint32_t kLastDay = MkYMD(9999, 12, 31);
        const uint32_t day = *held;
        if (day <= kLastDay) {
            CMyDateTime value(day);
            if (day != 0 && m_eDataType == fdtDateTime) {
                // The time as its text gives it: every date-time text has one, midnight included.
                const int parts[] = {held->GetHour(), held->GetMinute(), held->GetSecond()};
                char time[] = "00:00:00";
                for (size_t i = 0; i < 3; ++i) {
                    time[3 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
                    time[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
                }
                value.SetHoursMinutesSeconds(time);
            }
            return value;
        }
    }
    const char* date = GetString();
    CMyDateTime value(0u);
    if (*date)
        value.SetDate(date, "yyyy-mm-dd");
    return value;
}

bool CCol::TextFits(const std::string& text) const
{
    if (m_eDataType == fdtChar)
        return CharacterCount(text) <= m_nBufferLength;
    return m_eDataType != fdtText || text.size() <= m_nBufferLength;
}

// A column's text buffer holds its width in characters and a terminating zero.
bool CCol::ConvertColumnValue(const char* text)
{
    if (!DoAlloc())
        return false;
    if (IsDateKind(m_eDataType)) {
        *static_cast<CMyDateTime*>(m_pBuffer) = text;
        return true;
    }
    return fieldvalue::StoreNonDate(text, m_eDataType, m_pBuffer, m_nBufferSize, m_nBufferLength);
}

bool CCol::Set(const char* text)
{
    if (!DoAlloc())
        return false;
    // A copy first: the text may be this column's own work text, which GetString overwrites.
    const std::string value = text ? text : "";
    m_bHasValue = !value.empty();
    m_bChoicePosted = false;   // a value the program sets is its own
    // The value before matters only to a column that nothing marks modified yet (a modified or null
    // column counts as modified whatever it held): the rows a page writes skip its text.
    std::string previous;
    if (!m_bModified && !m_bNull)
        previous = GetString();
    if (m_eInputType == ftDropDown)
        m_Options.m_sSelected = value;
    if (!ConvertColumnValue(value.c_str()))
        return false;
    if (m_bCode)
        TrimAdjust(static_cast<char*>(m_pBuffer), static_cast<int>(m_nBufferLength));
    m_bModified = m_bModified || CheckModified(previous.c_str());
    if (m_bModified)
        m_bNull = false;
    return true;
}

// After a value was stored as Set stores it: a column that was null, or whose value changed,
// counts as modified (and is no longer null).
void CCol::MarkSet(bool changed)
{
    m_bHasValue = true;   // the text of a number is never empty
    m_bChoicePosted = false;
    m_bModified = m_bModified || m_bNull || changed;
    if (m_bModified)
        m_bNull = false;
}

// Int32 columns keep the number's low 32 bits, as atoi of its text does.
bool CCol::SetNumberHeld(long number)
{
    const bool big = m_eDataType == fdtBigInt;
    if ((!big && !IsIntegerKind(m_eDataType)) || m_eInputType == ftDropDown || !DoAlloc())
        return false;
    bool changed = false;
    if (big) {
        changed = *static_cast<int64_t*>(m_pBuffer) != number;
        *static_cast<int64_t*>(m_pBuffer) = number;
    } else {
        changed = *static_cast<int32_t*>(m_pBuffer) != static_cast<int32_t>(number);
        *static_cast<int32_t*>(m_pBuffer) = static_cast<int32_t>(number);
    }
    MarkSet(changed);
    return true;
}

// Set rounds the value to the decimals of its text and compares the texts of the value held and
// of the new one at four decimals. Far below the values whose text takes an exponent,
// CDecimal::ToPrecision is the number a text reads back as, and IsEqual compares those texts.
bool CCol::SetDecimalHeld(const CDecimal& value, int decimals)
{
    constexpr double kNoExponent = 1e15;
    if (!IsDecimalKind(m_eDataType) || m_eInputType == ftDropDown || !(std::fabs(value.ToDouble()) < kNoExponent) ||
        !DoAlloc())
        return false;
    CDecimal& held = *static_cast<CDecimal*>(m_pBuffer);
    if (!(std::fabs(held.ToDouble()) < kNoExponent))
        return false;
    CDecimal before(held.ToDouble(), 6);
    before.ToPrecision(5);   // what GetString's text of the value held reads back as
    CDecimal stored(value.ToDouble(), 6);
    stored.ToPrecision(static_cast<unsigned>(decimals));
    const int precision = held.GetPrecision();   // a value stored from a text keeps it
    held = stored;
    held.init_me(precision);
    MarkSet(!before.IsEqual(held, 4));
    return true;
}

bool CCol::SetIfEmpty(const char* text)
{
    const std::string value = text ? text : "";
    if (!Empty())
        return true;
    Set(value.c_str());
    return false;
}

bool CCol::CheckModified(const char* previous)
{
    if (m_bNull)
        return true;
    if (!previous)
        previous = "";
    if (!DoAlloc())
        return false;
    switch (m_eDataType) {
    case fdtChar:
    case fdtText:
        return std::strcmp(previous, static_cast<const char*>(m_pBuffer)) != 0;
    case fdtDate:
    case fdtDateTime:
        return CMyDateTime(previous) != *static_cast<CMyDateTime*>(m_pBuffer);
    case fdtBigInt:
        return std::strtoll(previous, nullptr, 10) != *static_cast<int64_t*>(m_pBuffer);
    case fdtLong:
    case fdtShort:
    case fdtRfi:
        return std::atoi(previous) != *static_cast<int32_t*>(m_pBuffer);
    case fdtMoney:
    case fdtUnitPrice:
    case fdtQty:
    case fdtPercent:
    case fdtXRate:
        return !CDecimal(previous).IsEqual(*static_cast<CDecimal*>(m_pBuffer), 4);
    default:
        return false;
    }
}

bool CCol::Empty()
{
    const char* text = GetString();
    if (FieldTypeIsNumeric(m_eDataType))
        return std::atof(text) == 0;
    return slen(text) == 0;
}

void CCol::Copy(CCol& other)
{
    std::string text = other.GetString();
    Set(text.c_str());
    m_eFilter = other.m_eFilter;
    m_bLockedFilter = other.m_bLockedFilter;
    m_nDispFlags = other.m_nDispFlags;
    m_bReadonly = other.m_bReadonly;
    m_bReadonlyDeclared = other.m_bReadonlyDeclared;
}

void CCol::SetModified(bool modified)
{
    m_bModified = modified;
    if (modified)
        m_bNull = false;
}

const char* CCol::GetTitle(int n) const
{
    if (n < 1 || n > 4)
        n = 1;
    return m_sTitle[n - 1].c_str();
}

bool CCol::ShowList() const
{
    if (Hidden())
        return false;
    if (m_nDispFlags & dfList)
        return true;
    return (m_nDispFlags & dfPrintList) && CAppStatus::IsPrinting();
}

bool CCol::IsRowId() const { return m_sName == "rfi" || m_eDataType == fdtRfi; }

bool CCol::IsCreationStamp() const { return m_sName == "dt_created"; }

bool CCol::KeptFromPost() const
{
    // A hidden column is read-only by default yet carries the page's own state through the post; one
    // made read-only on purpose never takes a posted value, shown or hidden.
    return IsRowId() || IsCreationStamp() || m_bTimeStamp || (m_bReadonly && (!Hidden() || m_bReadonlyDeclared));
}

// ---- SQL literal -----------------------------------------------------------------------------------------------

const char* CCol::ValueForSQL()
{
    if (m_eDataType == fdtImage)
        return ImageLiteral();
    DoAlloc();   // an unset value is written as its text: 0 for numbers, '' for texts
    std::string text = GetString();
    if (FieldTypeIsNumeric(m_eDataType)) {
        m_sWork = text.empty() ? "0" : text;
        return m_sWork.c_str();
    }
    m_sWork = QuotedForSQL(text);
    return m_sWork.c_str();
}

// Escaped by the table's database object, or by the same rules when the column has none to ask.
std::string CCol::QuotedForSQL(const std::string& text)
{
    CMyDB* db = m_pTable ? m_pTable->GetDatabase() : GetDatabase();
    std::string escaped = db ? std::string(db->EscapeSQLTextData(text.c_str()))
                             : EscapeSQLWithoutConnection(text.data(), text.size());
    return "'" + escaped + "'";
}

// The image literal is built from the upload of the column's form field; without a field the
// column writes the empty text.
const char* CCol::ImageLiteral()
{
    return UploadedImageLiteral();
}
