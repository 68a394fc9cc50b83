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

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <new>
#include <vector>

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
      m_pOptions(other.m_pOptions ? std::make_unique<COptions>(*other.m_pOptions) : nullptr),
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
        m_pTitle[i] = other.m_pTitle[i];
    CopyValueFrom(other);
}

CCol& CCol::operator=(const CCol& other)
{
    if (this == &other)
        return *this;
    FreeAlloc();
    m_sName = other.m_sName;
    for (int i = 0; i < 4; ++i)
        m_pTitle[i] = other.m_pTitle[i];
    m_eInputType = other.m_eInputType;
    m_eDataType = other.m_eDataType;
    m_nDisplayLength = other.m_nDisplayLength;
    m_nDisplayLengthMark = other.m_nDisplayLengthMark;
    m_nBufferLength = other.m_nBufferLength;
    m_nIndexGroup = other.m_nIndexGroup;
    m_nBindCode = other.m_nBindCode;
    m_bNull = other.m_bNull;
    m_sImportRaw = other.m_sImportRaw;
    if (!other.m_pOptions)
        m_pOptions.reset();
    else if (m_pOptions)
        *m_pOptions = *other.m_pOptions;
    else
        m_pOptions = std::make_unique<COptions>(*other.m_pOptions);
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

// ---- the list of a table's columns ---------------------------------------------------------------------

CColList::CColList(const CColList& other)
{
    for (const CCol& column : other)
        push_back(column);
}

CColList& CColList::operator=(const CColList& other)
{
    if (this == &other)
        return *this;
    ++m_nGeneration;
    while (m_size > other.m_size)
        pop_back();
    for (std::size_t at = 0; at < m_size; ++at)
        (*this)[at] = other[at];
    while (m_size < other.m_size)
        push_back(other[m_size]);
    return *this;
}

CColList::~CColList()
{
    clear();
    for (CCol* block : m_blocks)
        ::operator delete(static_cast<void*>(block));
}

void* CColList::Slot()
{
    if (m_size == m_blocks.size() * kBlock) {
        // Room for the blocks of 256 columns at once: iterators hold the array of blocks, which then
        // moves only for a larger table.
        if (m_blocks.empty())
            m_blocks.reserve(8);
        m_blocks.push_back(static_cast<CCol*>(::operator new(kBlock * sizeof(CCol))));
    }
    return &m_blocks[m_size / kBlock][m_size % kBlock];
}

CCol& CColList::emplace_back()
{
    CCol* column = new (Slot()) CCol();
    ++m_size;
    ++m_nGeneration;
    return *column;
}

void CColList::push_back(const CCol& column)
{
    new (Slot()) CCol(column);
    ++m_size;
    ++m_nGeneration;
}

void CColList::pop_back()
{
    back().~CCol();
    --m_size;
    ++m_nGeneration;
}

void CColList::clear()
{
    while (m_size > 0)
        pop_back();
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
        // Every reader of a text buffer stops at its NUL; the bytes past it are never read. A
        // CHAR(255) column takes a kilobyte in the UTF-8 build, and a document's tables hold
        // hundreds of columns: zeroing them all cost more than the rest of making the buffers.
        char* text = new char[m_nBufferSize];
        text[0] = '\0';
        m_pBuffer = text;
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
    if (!text)
        text = "";
    // A modified or null column counts as modified whatever it held: the value before is not read,
    // and the text needs no copy (a record written back sets a hundred columns a row). A date's
    // text may be its own buffer's, which the reading of the text clears on the way.
    if ((m_bModified || m_bNull) && !IsDateKind(m_eDataType)) {
        m_bHasValue = *text != '\0';
        m_bChoicePosted = false;
        if (m_eInputType == ftDropDown)
            GetOptions().m_sSelected = text;
        if (!ConvertColumnValue(text))
            return false;
        if (m_bCode)
            TrimAdjust(static_cast<char*>(m_pBuffer), static_cast<int>(m_nBufferLength));
        m_bModified = true;
        m_bNull = false;
        return true;
    }
    // A copy first: the text may be this column's own work text, which GetString overwrites.
    const std::string value = text;
    m_bHasValue = !value.empty();
    m_bChoicePosted = false;   // a value the program sets is its own
    // The value before matters only to a column that nothing marks modified yet (a modified or null
    // column counts as modified whatever it held): the rows a page writes skip its text.
    std::string previous;
    if (!m_bModified && !m_bNull)
        previous = GetString();
    if (m_eInputType == ftDropDown)
        GetOptions().m_sSelected = value;
    if (!ConvertColumnValue(value.c_str()))
        return false;
    if (m_bCode)
        TrimAdjust(static_cast<char*>(m_pBuffer), static_cast<int>(m_nBufferLength));
    m_bModified = m_bModified || CheckModified(previous.c_str());
    if (m_bModified)
        m_bNull = false;
    return true;
}

bool CCol::SetDate(const CMyDateTime& value, bool withTime)
{
    // The text in a buffer of its own: the value may be this column's own, whose text buffer the
    // value before's text (for the modified flag) overwrites.
    char text[CMyDateTime::kTextSize];
    const char* own = withTime ? value.GetDateTime() : value.GetY4MD();
    const size_t length = strnlen(own, sizeof text - 1);
    std::memcpy(text, own, length);
    text[length] = '\0';
    return SetDateHeld(value, text, withTime) || Set(text);
}

// Set of "yyyy-mm-dd..." reads the day back whenever the year has four digits and is above 1000
// (rdefmtdate: a first field above 1000 is the year; day numbers begin in 1900), clears the time
// and takes the one after the blank; the empty date's text "" clears the date. Any other text goes
// the text's way.
bool CCol::SetDateHeld(const CMyDateTime& value, const char* text, bool withTime)
{
    static const uint32_t kLastDay = MkYMD(9999, 12, 31);
    const uint32_t day = value;   // 0: empty
    if (!IsDateKind(m_eDataType) || m_eInputType == ftDropDown || m_bCode || day > kLastDay || !DoAlloc())
        return false;
    std::string previous;
    if (!m_bModified && !m_bNull)
        previous = GetString();
    auto& held = *static_cast<CMyDateTime*>(m_pBuffer);
    if (day == 0) {
        held = CMyDateTime(0u);
    } else {
        held.SetTime(day);
        if (withTime)
            held.SetHoursMinutesSeconds(text + 11);
    }
    m_bHasValue = day != 0;
    m_bChoicePosted = false;
    m_bModified = m_bModified || CheckModified(previous.c_str());
    if (m_bModified)
        m_bNull = false;
    return true;
}

bool CCol::StoreEmpty()
{
    if (!DoAlloc())
        return false;
    m_bHasValue = false;
    m_bChoicePosted = false;
    if (m_eInputType == ftDropDown)
        GetOptions().m_sSelected.clear();
    if (IsTextKind(m_eDataType)) {
        // As the text road stores "": nothing to fit, cut or align.
        if (m_nBufferSize == 0)
            return false;
        static_cast<char*>(m_pBuffer)[0] = '\0';
        return true;
    }
    if (!ConvertColumnValue(""))
        return false;
    if (m_bCode)
        TrimAdjust(static_cast<char*>(m_pBuffer), static_cast<int>(m_nBufferLength));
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
    // Only a column that nothing marks modified yet compares the value before with the new one
    // (MarkSet): a row written over a cleared or written row skips it.
    const bool compare = !m_bModified && !m_bNull;
    CDecimal before;
    if (compare) {
        before = CDecimal(held.ToDouble(), 6);
        before.ToPrecision(5);   // what GetString's text of the value held reads back as
    }
    CDecimal stored(value.ToDouble(), 6);
    stored.ToPrecision(static_cast<unsigned>(decimals));
    const int precision = held.GetPrecision();   // a value stored from a text keeps it
    held = stored;
    held.init_me(precision);
    MarkSet(compare && !before.IsEqual(held, 4));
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

namespace {

// The title keys of the process, each kept once: an open-addressed table of texts in blocks that
// are never freed (a title is asked for until the process ends), FNV-1a hashed, the table grown
// at half full. About six hundred keys a page; each found by its hash and its text.
class CTitleKeys {
public:
    const char* Find(std::string_view key)
    {
        const std::uint32_t hash = Hash(key);
        if ((m_nCount + 1) * 2 > m_Slots.size())
            Grow();
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = m_Slots[at];
            if (!slot.text) {
                slot = {hash, Keep(key)};
                ++m_nCount;
                return slot.text;
            }
            if (slot.hash == hash && key == slot.text)
                return slot.text;
        }
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        const char* text = nullptr;
    };

    static std::uint32_t Hash(std::string_view key)
    {
        std::uint32_t hash = 2166136261u;
        for (const char c : key)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash;
    }

    void Grow()
    {
        std::vector<Slot> slots(m_Slots.empty() ? 1024 : m_Slots.size() * 2);
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : m_Slots) {
            if (!slot.text)
                continue;
            std::size_t at = slot.hash & mask;
            while (slots[at].text)
                at = (at + 1) & mask;
            slots[at] = slot;
        }
        m_Slots.swap(slots);
    }

    const char* Keep(std::string_view key)
    {
        constexpr std::size_t kBlock = 16384;
        if (key.size() + 1 > m_nLeft) {
            const std::size_t size = std::max(kBlock, key.size() + 1);
            m_pAt = new char[size];   // kept until the process ends
            m_nLeft = size;
        }
        char* text = m_pAt;
        std::memcpy(text, key.data(), key.size());
        text[key.size()] = '\0';
        m_pAt += key.size() + 1;
        m_nLeft -= key.size() + 1;
        return text;
    }

    std::vector<Slot> m_Slots;
    std::size_t m_nCount = 0;
    char* m_pAt = nullptr;
    std::size_t m_nLeft = 0;
};

}  // namespace

const char* CCol::SharedTitle(const char* key)
{
    if (!key || !*key)
        return "";
    // Nearly every key comes from the same literal each time a table is made: a small cache by the
    // text's address, whose entry counts only while its text is still the key's, spares most calls
    // the lookup and its lock.
    struct Seen {
        const char* key = nullptr;
        const char* shared = nullptr;
    };
    constexpr std::size_t kSeen = 1024;
    thread_local Seen seen[kSeen];
    const auto address = reinterpret_cast<std::uintptr_t>(key);
    Seen& slot = seen[(address ^ (address >> 10)) % kSeen];
    if (slot.key == key && std::strcmp(slot.shared, key) == 0)
        return slot.shared;
    // Never destroyed, as the texts it keeps. Tests make tables on several threads.
    static auto* const keys = new CTitleKeys();
    static std::mutex guard;
    {
        const std::lock_guard<std::mutex> lock(guard);
        slot.shared = keys->Find(key);
    }
    slot.key = key;
    return slot.shared;
}

void CCol::SetTitle(const char* key, int n) { m_pTitle[n >= 1 && n <= 4 ? n - 1 : 0] = SharedTitle(key); }

COptions& CCol::GetOptions()
{
    if (!m_pOptions)
        m_pOptions = std::make_unique<COptions>();
    return *m_pOptions;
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
