#pragma once
// Small services that belong to no larger module: the in-memory company parameters, an owned byte
// buffer that loads from and saves to a file, file and path helpers, random numbers, the VAT number
// cleaner and check digits, the delimited-field parser every import uses, and the readers of text
// lines and CSV records from files and memory.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

// An open file closed when its handle goes out of scope: FileHandle file(std::fopen(path, "rb")).
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// ---- Company parameters (filled once per process by the parameter table) -------------------------
class CParameters {
public:
    static std::map<std::string, std::string> m_Params;   // name -> value
    static bool m_bLoaded;                                 // false until read from the database

    static void SetParameter(const char* name, const char* value);
    // "" while the parameters are not loaded or when the name is absent; the text stays valid until
    // the parameter is set again.
    static const char* ParameterValue(const char* name);
    static void SetLoaded();
};

// ---- CImageObject: an owned byte buffer --------------------------------------------------------------
// Its layout starts with the data pointer followed by the length: a result column bound with the data
// code (10) is filled into such an object, a block of the value's length + 1 ending in a NUL.
class CImageObject {
public:
    CImageObject() = default;
    ~CImageObject();
    CImageObject(const CImageObject& other);               // copies the bytes
    CImageObject& operator=(const CImageObject& other);

    // Frees the old buffer and allocates n bytes (contents undefined); n = 0 empties the object and
    // gives null.
    unsigned char* GetBuffer(unsigned long n);
    unsigned char* Data() const { return m_pData; }
    unsigned long Length() const { return m_nLength; }
    bool LoadFromFile(const char* path);                   // false for missing, empty or short-read files
    bool SaveToFile(const char* path) const;               // false when empty or not fully written

    unsigned char* m_pData = nullptr;
    unsigned long m_nLength = 0;
};

// ---- Memory and files ----------------------------------------------------------------------------------
void* MyAlloc(size_t n);                                   // null for 0 or when memory runs out
void MyFree(void* block);                                  // null is ignored
bool FileExists(const char* path);                         // can be opened for reading
unsigned long FileCopy(const char* source, const char* target);   // bytes written; 0 on failure
// Every backslash becomes "/" (a doubled backslash one "/"); cut to 1,024 characters.
std::string ToUnixFileName(const std::string& path);
// In place. With `nativeSeparators` the path becomes this platform's form: every separator "/" and
// a doubled separator one. Without it, every backslash becomes "/" (a doubled backslash one "/").
void CheckFileName(char* path, bool nativeSeparators);

// ---- Numbers ---------------------------------------------------------------------------------------------
int rand2(int n);                                          // 0 to n (n only on the top random value)
const char* pszOptimizeVATID(const char* text);            // without blanks; static result
int CalculateMod97(const char* digits);                    // remainder of the spelled number by 97
int CalcCheckDigit(const std::string& text);               // 0 to 96 for any text

// ---- Delimited fields ---------------------------------------------------------------------------------
// Reads the next field at `cursor` and moves the cursor past it and its separator. A double quote
// (not after a backslash) toggles a quoted part unless the separator is "|"; "\"" is a plain quote;
// a separator after a backslash belongs to the field (the backslash is kept); "&#n;" (1 to 6
// characters, value 1 to 127) is that character. Trailing blanks, tabs, CR and LF are cut.
// `buffer` (when given) holds size + 1 characters; the result is the number of characters read for
// the field. Without a buffer the result is the number the field would store.
int DBParseColumnRaw(char* buffer, int size, const char*& cursor, char separator);
int DBParseColumn(char* buffer, int size, const char*& cursor, char separator);   // ' becomes "
bool DBParseColumnLng(long& value, const char*& cursor, char separator);
bool DBParseColumnDbl(double& value, const char*& cursor, char separator);
// "yyyy-mm-dd"; an invalid date gives the day number with all bits set and true.
bool DBParseColumnDate(uint32_t& dayNumber, const char*& cursor, char separator);
std::string parseString(const char* text, int n, char separator);   // n-th field, from 1

// ---- Records from files and memory ----------------------------------------------------------------------
// One line ended by CR or LF (or by the end of the file); at most n characters kept (the buffer
// holds n + 1), and `overflow`, when given, tells whether characters beyond n were dropped. 1 when
// a line was read, 0 at the end of the file or on an error.
int rs_read(FILE* file, char* buffer, int n, bool* overflow = nullptr);
// One CSV record: double quotes toggle a quoted part in which LF is kept and CR dropped.
int rs_read_data(FILE* file, char* buffer, int n, bool* overflow = nullptr);
// One CSV record from memory; CRLF or LFCR is one line end; `overflow` is set when characters beyond
// n were dropped. The cursor and the remaining length move past what was read.
bool rs_scan_data(const char*& cursor, size_t& remaining, char* buffer, int n, bool& overflow);
