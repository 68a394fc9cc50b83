/*
 * Builds the company's HTML heading and footer from its stored fields, and stores an uploaded logo
 * as an image file. Both builders escape fields and labels for HTML and share one test for whether
 * the capital is shown. SaveLogoFile forms the base name from a prefix and the database id and
 * leaves the rest to StoreUploadedImage, which checks size, claimed type and leading bytes before
 * it touches the disk. The bytes then go to a temporary file that is renamed into place, and after
 * that the same logo under the other extensions is removed. A refused upload reports its reason
 * and leaves the stored logo as it was.
 */
#include "printheader.h"

#include "company.h"
#include "formfield.h"
#include "taxes.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "sysconfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// A stored field of the company, ready to stand in HTML.
std::string Field(CSysCompany& company, const char* column)
{
    return HtmlEscaped(company.GetStr(column));
}

std::string Label(const char* key)
{
    return HtmlEscaped(qvString2(nullptr, key));
}

bool HasCapital(CSysCompany& company)
{
    // A null and an empty text both count as no capital; the text "0" is not empty, so it still
    // brings up the capital lines.
    const char* capital = company.GetStr("cmp_capital");
    return capital && *capital;
}

// The extension of an accepted content type; null for any other type.
const char* LogoExtension(const std::string& contentType)
{
    // The comparison is exact, so a type that carries a parameter, such as "image/png; charset=x",
    // finds no match and is refused.
    if (contentType == "image/jpeg" || contentType == "image/pjpeg")
        return "jpg";
    if (contentType == "image/gif")
        return "gif";
    if (contentType == "image/png")
        return "png";
    if (contentType == "image/bmp")
        return "bmp";
    return nullptr;
}

// Whether the bytes begin with the signature of the image kind of that extension.
bool HasSignature(const std::vector<unsigned char>& bytes, const char* extension)
{
    // The size test comes first because std::equal reads as many bytes as the signature has. A
    // two-byte file FF D8 is shorter than the three-byte JPEG head and fails without a read past
    // its end.
    auto startsWith = [&bytes](std::initializer_list<unsigned char> head) {
        return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
    };
    if (std::strcmp(extension, "jpg") == 0)
        return startsWith({0xFF, 0xD8, 0xFF});
    if (std::strcmp(extension, "png") == 0)
        return startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    if (std::strcmp(extension, "gif") == 0)
        return startsWith({'G', 'I', 'F', '8', '7', 'a'}) || startsWith({'G', 'I', 'F', '8', '9', 'a'});
    // Whatever is not jpg, png or gif is tested as BMP, so a new extension in LogoExtension needs
    // a branch of its own above.
    return startsWith({'B', 'M'});
}

// A file created beside the final name; removed again unless it was renamed into place.
class CPendingFile {
public:
    explicit CPendingFile(const std::string& pattern) : m_path(pattern)
    {
        // mkstemp overwrites the trailing XXXXXX in place, so m_path holds the real name from here
        // on. On failure it is cleared, which leaves the destructor nothing to delete.
        m_fd = mkstemp(m_path.data());
        if (m_fd < 0)
            m_path.clear();
    }
    ~CPendingFile()
    {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    CPendingFile(const CPendingFile&) = delete;
    CPendingFile& operator=(const CPendingFile&) = delete;

    bool Created() const { return m_fd >= 0; }
    bool WriteAll(const std::vector<unsigned char>& bytes)
    {
        // write may take fewer bytes than asked, so the loop goes on from what is done; an
        // interrupted call is simply repeated.
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t written = write(m_fd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += static_cast<size_t>(written);
        }
        // Image files are read by the web server: readable like the other files of the directory.
        return fchmod(m_fd, 0644) == 0 && close(std::exchange(m_fd, -1)) == 0;
    }
    bool RenameTo(const std::string& target)
    {
        if (std::rename(m_path.c_str(), target.c_str()) != 0)
            return false;
        // The name now belongs to the final file; an emptied path keeps the destructor from
        // unlinking anything.
        m_path.clear();
        return true;
    }

private:
    std::string m_path;
    // Open descriptor, or -1 when there is none. WriteAll sets it to -1 as it closes, so the
    // destructor does not close it twice.
    int m_fd = -1;
};

}  // namespace

void BuildCompanyHeaderHtml(std::string& text, CSysCompany& company)
{
    text = "<p><font size=\"3\" face=\"sans-serif\"><b>" + Field(company, "cmp_name") +
           "</font><br><font size=\"2\" face=\"sans-serif\">" + Field(company, "cmp_adr_1") + "<br>" +
           Field(company, "cmp_adr_2") + "<br>" + Field(company, "cmp_adr_3") + "<br><br>" + Label("_sPhone") + " " +
           Field(company, "cmp_phone") + " " + Label("_sFax") + " " + Field(company, "cmp_fax") + "</b></font>";
    text += "<font size=\"1\" face=\"sans-serif\"><br>" + Label("_sVAT_ID") + ": " + Field(company, "cmp_taxid") +
            "</font><br>";
    if (HasCapital(company))
        text += "<font size=\"1\" face=\"sans-serif\">" + Label("_sCapital") + ": " + Field(company, "cmp_capital") +
                "<br>" + Field(company, "cmp_regid") + " N. " + Field(company, "cmp_regno") + "</font>";
    text += "</p>";
}

void BuildCompanyFooterText(CSysCompany& company, std::string& text)
{
    text = "<center><font size=\"0\" face=\"sans-serif\"><br><br>";
    text += Field(company, "cmp_name") + " | " + Field(company, "cmp_adr_1") + " |  " + Field(company, "cmp_adr_2") +
            "  " + Field(company, "cmp_adr_3") + "  | " + Label("_sFax") + " " + Field(company, "cmp_fax") + " | " +
            Label("_sPhone") + " " + Field(company, "cmp_phone") + " ";
    text += " | " + HtmlEscaped(VATIDText(0)) + " " + Field(company, "cmp_taxid") + " ";
    if (HasCapital(company))
        text += " | " + Label("_sCapital") + " " + Field(company, "cmp_capital") + " | " + Field(company, "cmp_regid") +
                " " + Field(company, "cmp_regno");
    text += "</font></center>";
}

bool StoreUploadedImage(CFormField& field, const std::string& base, std::string& fileName)
{
    // An empty name together with a true result means that nothing was uploaded; SaveLogoFile
    // tells the two successes apart by it.
    fileName.clear();
    char clientName[512] = {};
    char type[128] = {};
    size_t size = 0;
    if (!GetFormFile(field.ID(), clientName, sizeof clientName, type, sizeof type, size) || !*type)
        return true;   // nothing uploaded
    const std::string contentType = type;
    auto fail = [&](const std::string& message) {
        TrackError(errInvalidInput, "%s: %s (%s)", message.c_str(), qvString2(nullptr, field.GetTitle()),
                   contentType.c_str());
        return false;
    };
    // The size is bounded before the vector is allocated, so an oversized upload costs no memory
    // here.
    if (size < 1 || size > kLogoMaxBytes) {
        char length[32];
        std::snprintf(length, sizeof length, " %ld Bytes", static_cast<long>(size));
        return fail(std::string(qvString2(nullptr, "_sInvalid_file_size")) + length);
    }
    const char* extension = LogoExtension(contentType);
    if (!extension)
        return fail(qvString2(nullptr, "_eInvalid_file_type"));
    std::vector<unsigned char> bytes(size);
    if (GetFormFileData(field.ID(), bytes.data(), bytes.size()) != bytes.size())
        return fail(qvString2(nullptr, "_eCouldn't_save_all_the_data"));
    // The claimed type must be what the bytes are: the file is served as an image of that type.
    if (!HasSignature(bytes, extension))
        return fail(qvString2(nullptr, "_eInvalid_file_type"));

    const std::string stored = base + "." + extension;
    // An installation laid out without its images folder gets it with its first logo.
    const std::string folder = DirPath(dirImages);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(qvString2(nullptr, "_eCouldn't_save_the_file"));
    const std::string target = DirPath(dirImages, stored.c_str());
    // The temporary file lies in the target's own folder, because rename cannot move a file
    // between file systems.
    CPendingFile pending(target + ".XXXXXX");
    if (!pending.Created())
        return fail(qvString2(nullptr, "_eCouldn't_save_the_file"));
    if (!pending.WriteAll(bytes))
        return fail(qvString2(nullptr, "_eCouldn't_save_all_the_data"));
    if (!pending.RenameTo(target))
        return fail(qvString2(nullptr, "_eCouldn't_save_the_file"));

    // This runs after the rename, so a failed upload does not cost the old logo. A new png removes
    // the gif, jpg and bmp of the same base; a file that cannot be removed is reported, but the
    // upload still counts as stored.
    for (const char* other : {"gif", "jpg", "png", "bmp"}) {
        if (std::strcmp(other, extension) == 0)
            continue;
        const std::string path = DirPath(dirImages, (base + "." + other).c_str());
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
            TrackError(errProgram, "%s: %s", qvString2(nullptr, "_sCould_not_delete"), path.c_str());
    }
    fileName = stored;
    return true;
}

bool SaveLogoFile(CFormField& field, const char* prefix)
{
    std::string fileName;
    if (!StoreUploadedImage(field, std::string(prefix) + GetDBID(), fileName))
        return false;
    // Without an upload the variable "logoFile" keeps its value, and the save goes on.
    if (!fileName.empty())
        VarSet("logoFile", fileName.c_str());
    return true;
}
