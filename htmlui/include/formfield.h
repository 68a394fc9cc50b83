#pragma once
// One HTML form field bound to a value buffer.
//
// The field knows its input kind (ftType) and data kind (fdtType), reads its posted value from the
// request into the caller's buffer, turns the buffer into display text, and writes either the value
// as text or an input control with its client-side checks. The buffer stays the caller's: the
// field neither copies nor frees it.
//
// The length argument of the constructor packs three things: the low 16 bits are the buffer length,
// bits 16 to 30 a display size, and bit 31 makes that size also the maximum input length
// (0x801E0033: a buffer of 51 bytes shown 30 wide, at most 30 typed characters).
//
// Value buffers by data kind: a text of the buffer length (terminating zero included); a
// CMyDateTime for dates; a signed 64-bit integer for fdtBigInt; a signed 32-bit integer for fdtLong,
// fdtShort and fdtRfi (the layout of the table columns); a CDecimal for the decimal kinds; a
// CImageObject for images; the COptions for labels, lists and radio groups (its selected key is the
// value). The display flags are those of the table columns (dfExplicit, dfView, dfEdit ...).

#include "appstatus.h"
#include "dbcolumns.h"
#include "kelm_types.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class CKelmTable;
class CMyDateTime;
class COptions;

// Bit 31 of the packed length: the display size is also the maximum input length.
constexpr unsigned kLengthSizeIsMax = 0x80000000u;

// The input kinds drawn as buttons (button, submit, reset): they carry no value of their own.
inline bool IsButtonKind(ftType kind) { return kind == ftButton || kind == ftSubmit || kind == ftReset; }

class CFormField {
public:
    CFormField(ftType inputKind, unsigned fieldNumber, const char* id, const char* name, fdtType dataKind,
               void* valueBuffer, unsigned length, unsigned extraNumber, unsigned displayFlags,
               bool readOnly = false, CKelmTable* table = nullptr, bool codeAdjust = false);
    CFormField(const CFormField& other);
    CFormField& operator=(const CFormField& other);
    virtual ~CFormField() = default;

    // The value as display text (held in the field's own buffer for numbers).
    virtual const char* GetString();
    // Stores a text as the value; false when it could not be stored.
    virtual bool SetString(const char* text);

    // Reads the posted value into the buffer; true when a value was stored. Nothing is read unless a
    // form was submitted (bFmDat=1618).
    bool GetFormData();
    // For uploads (kinds 16 and 17): copies the content type (when asked, into 128 bytes) and at most
    // `size` bytes of the uploaded file; returns the count, 0 without an upload.
    unsigned GetFileData(void* buffer, unsigned size, char* contentType = nullptr);

    // True when any of the bits is set in the effective flags (dfView, dfEdit and dfList added when
    // dfExplicit is missing); dfExplicit itself never counts.
    bool FlagSet(unsigned bits) const;
    bool AddInputHandler(const char* event, const char* function, const char* argument, const char* script);

    void DrawLabel();
    // The value as text, or the control when the field is editable (mode: the screen mode).
    void DrawData(const char* extraAttributes = nullptr, int mode = 0, std::string* scriptOut = nullptr);
    // The input control; extra attributes default to the key handler okp. With scriptOut the date
    // picker's set-up statement goes there instead of into the page.
    void DrawControl(const char* extraAttributes = nullptr, std::string* scriptOut = nullptr);

    // --- accessors ---------------------------------------------------------------------------------
    bool DateError() const { return m_bDateError; }
    const char* Name() const { return m_sName; }
    const char* ID() const { return m_sID; }
    void SetID(const char* id);
    // SetID of `base` followed by `suffix` (the line's "_n"), without putting the text together
    // first: a form renames its columns' fields at every line it draws.
    void SetIDSuffixed(const char* base, std::string_view suffix);
    // The key a name is looked for by (NameKey of the text), so that a search of a form's fields
    // compares a number before it compares texts; then whether the id or the name is that text.
    static unsigned NameKey(const char* text);
    bool HasIdOrName(const char* text, unsigned key) const
    {
        return (m_nIDKey == key && std::strcmp(m_sID, text) == 0) ||
               (m_nNameKey == key && std::strcmp(m_sName, text) == 0);
    }
    const char* InputTypeText() const { return m_sInputType; }
    unsigned GetFlags() const { return m_nFlags; }
    void SetFlags(unsigned flags) { m_nFlags = flags; }
    ftType GetInputType() const { return m_nInputKind; }
    fdtType GetDataType() const { return m_nDataKind; }
    void SetDisplayLength(unsigned length) { m_nDisplayLength = length; }
    unsigned GetDisplayLength() const { return m_nDisplayLength; }
    unsigned GetBufferLength() const { return m_nBufferLength; }
    unsigned GetMaxInputLength() const { return m_nMaxInputLength; }
    // A field bound to a table column's text holds at most the column's characters, however many
    // bytes its buffer has room for (a UTF-8 character takes up to four).
    void SetCharacterWidth(unsigned characters) { m_nCharacters = characters; }
    bool IsReadonly() const { return m_bReadOnly; }
    void SetReadonly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsEnable() const { return m_bEnabled; }
    void SetEnable(bool enabled) { m_bEnabled = enabled; }
    bool IsEditable() const { return m_bEnabled && !m_bReadOnly; }
    bool InputRequired() const { return m_bRequired; }
    void SetInputRequired(bool required) { m_bRequired = required; }
    const char* GetTitle() const { return m_sTitle.c_str(); }
    void SetTitle(const char* title) { m_sTitle = title ? title : ""; }
    CKelmTable* GetParentForm() const { return m_pTable; }
    void SetParentForm(CKelmTable* table) { m_pTable = table; }
    unsigned GetNumberFlags() const { return m_nNumberFlags; }
    void SetNumberFlags(unsigned flags) { m_nNumberFlags = flags; }
    unsigned GetFileSize() const { return m_nFileSize; }
    void SetFileSize(unsigned size) { m_nFileSize = size; }
    const char* GetContentType() const { return m_sContentType; }
    const std::vector<CJavaHandler>& Handlers() const { return m_Handlers; }
    unsigned ExtraNumber() const { return m_nExtraNumber; }
    void* ValueBuffer() const { return m_pValue; }

private:
    void CopyFrom(const CFormField& other);
    void BindValueBuffer(void* valueBuffer, unsigned bufferLength);
    void BindOwnBuffer(unsigned length, unsigned packedSize);
    char* TextBuffer();
    COptions* Options() const;
    CMyDateTime* Date() const;
    const char* FormatNumber(int decimals, unsigned flags);
    bool StoreText(std::string text, const char* overLengthFormat, bool& dateError);
    bool ReadImageUpload();

    // drawing (formfield_draw.cpp)
    bool WantsControl() const;
    std::string HandlerAttributes(const char* extraAttributes) const;
    void AddInputChecks(const char* controlId);
    void WriteValue(bool printing, int mode, const char* extraAttributes, std::string* scriptOut);
    void DrawSelect(bool printing, const std::string& cls, const std::string& attrs, bool multiple);
    void DrawRadioList(bool printing, const std::string& attrs);
    void DrawButtonInput(bool printing, std::string cls, unsigned size, const std::string& attrs,
                         const char* value);
    void DrawImageInput(bool printing, bool editable, const std::string& attrs, const char* value);
    void DrawDateInput(bool printing, bool editable, std::string cls, unsigned size, const std::string& attrs,
                       const char* value, std::string* scriptOut);
    void DrawTaxRateSelect(bool printing, std::string cls, std::string attrs, const char* value);

    bool m_bDateError = false;
    char m_sName[64] = {};
    char m_sID[64] = {};
    unsigned m_nNameKey = 0;           // NameKey of m_sName, kept with it
    unsigned m_nIDKey = 0;             // NameKey of m_sID, kept with it
    char m_sInputType[32] = {};
    unsigned m_nExtraNumber = 0;
    unsigned m_nFieldNumber = 0;
    unsigned m_nFlags = 0;
    char m_OwnBuffer[512] = {};
    void* m_pValue = nullptr;          // not owned: text, number, CDecimal or CImageObject
    bool m_bOwnBuffer = true;
    unsigned m_nBufferLength = 512;
    unsigned m_nDisplayLength = 30;
    unsigned m_nMaxInputLength = 0;    // 0 = none
    unsigned m_nCharacters = 0;        // 0 = the buffer's length less its zero
    unsigned TextWidth() const { return m_nCharacters != 0 ? m_nCharacters : (m_nBufferLength > 0 ? m_nBufferLength - 1 : 0); }
    ftType m_nInputKind = ftText;
    fdtType m_nDataKind = fdtChar;
    bool m_bReadOnly = false;
    bool m_bEnabled = false;
    bool m_bRequired = false;
    void* m_pOptionsOrDate = nullptr;  // not owned: COptions (kinds 7, 8, 9, 12) or CMyDateTime
    std::string m_sTitle;
    CKelmTable* m_pTable = nullptr;    // not owned
    unsigned m_nNumberFlags = 0;
    unsigned m_nFileSize = 0;
    char m_sContentType[128] = {};
    std::vector<CJavaHandler> m_Handlers;
    bool m_bCodeAdjust = false;
    std::string m_sImageText;          // GetString of an image: its data as text
};
