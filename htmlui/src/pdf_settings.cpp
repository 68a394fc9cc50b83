// The page settings of a PDF answer: one set per process (one request).

#include "pdfoutput.h"

#include <cctype>
#include <string>

namespace {

// Holds the page settings that ConverterOptions and SendPdf read when a PDF answer is made.
// Setters clean or limit their input and store it in one static object; getters hand out pointers
// into its strings, so such a pointer must not be kept across a later call of the matching setter.
// A setting that is never touched keeps the default in the struct. This constant is the longest
// margin text kept, in characters.
constexpr size_t kMarginLength = 15;

struct PdfSettings {
    std::string downloadName = "kelm-listing.pdf";
    float fontSize = 10.0f;
    std::string top = "35mm";
    std::string left = "18mm";
    std::string right = "15mm";
    std::string bottom = "10mm";
    bool landscape = false;
    std::string pageSize = "A4";
    std::string backgroundImage;
};

PdfSettings& Settings() {
    static PdfSettings settings;
    return settings;
}

// Null or empty text keeps the previous margin, so a margin is never empty and ConverterOptions
// can pass all four unconditionally. Longer text is cut without notice.
void SetMargin(std::string& margin, const char* text) {
    if (!text || !*text) return;
    margin.assign(text, std::char_traits<char>::length(text) < kMarginLength
                            ? std::char_traits<char>::length(text)
                            : kMarginLength);
}

}  // namespace

void SetPDFDownloadFileName(const char* name) {
    std::string result;
    if (!name || !*name) {
        result = "kelm-XXX";
    } else {
        for (const char* p = name; *p; ++p) {
            unsigned char c = static_cast<unsigned char>(*p);
            // Blanks become the digit 0 and letters upper case: "my list" is stored as
            // "MY0LIST.pdf".
            result += c == ' ' ? '0' : static_cast<char>(std::toupper(c));
        }
    }
    Settings().downloadName = result + ".pdf";
}

const char* GetPDFDownloadFileName() { return Settings().downloadName.c_str(); }

void SetFontSize(float points) {
    // Zero means no change; other values are forced into 6 to 24, so 3 becomes 6 and 30 becomes
    // 24.
    if (points == 0) return;
    if (points < 6) points = 6;
    if (points > 24) points = 24;
    Settings().fontSize = points;
}

float GetFontSize() { return Settings().fontSize; }

void SetTopMargin(const char* margin) { SetMargin(Settings().top, margin); }
void SetLeftMargin(const char* margin) { SetMargin(Settings().left, margin); }
void SetRightMargin(const char* margin) { SetMargin(Settings().right, margin); }
void SetBottomMargin(const char* margin) { SetMargin(Settings().bottom, margin); }
const char* GetTopMargin() { return Settings().top.c_str(); }
const char* GetLeftMargin() { return Settings().left.c_str(); }
const char* GetRightMargin() { return Settings().right.c_str(); }
const char* GetBottomMargin() { return Settings().bottom.c_str(); }

void SetLandscape(bool landscape) { Settings().landscape = landscape; }
bool GetLandscape() { return Settings().landscape; }

// Stored in lower case, "A4" as "a4". Null or empty clears the size, and ConverterOptions then
// passes none.
void SetPageSize(const char* size) {
    std::string lower;
    for (const char* p = size ? size : ""; *p; ++p)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    Settings().pageSize = lower;
}

const char* GetPageSize() { return Settings().pageSize.c_str(); }

void SetPDFBodyBackgroundImage(const char* image) { Settings().backgroundImage = image ? image : ""; }
const char* GetPDFBodyBackgroundImage() { return Settings().backgroundImage.c_str(); }
