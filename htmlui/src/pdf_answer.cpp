// PDF answers through the external converter.

#include "pdfoutput.h"

#include "answer_files.h"
#include "basicapp.h"
#include "converter_command.h"
#include "run_program.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Turns the body of a finished request into a PDF by running an external converter, and holds the
// general program launchers next to it. ProcessCGIPrint closes the body, wraps it with header and
// footer into an HTML file, has RunConverter produce the PDF, checks the result and sends it or
// leaves it on disk for batch printing. FilePDF converts files the caller names and shares the
// same option list and run. The options come from the process-wide page settings, so those must be
// set before either path starts.
const char* Setting(const char* name, const char* fallback) {
    const char* value = GetSysConfig(name);
    return value && *value ? value : fallback;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string TempDirectory() { return DirPath(dirTemp); }

// Null, an empty text and exactly "0" count as off; anything else is on, even "00" or "no".
bool IsSet(const char* value) { return value && *value && std::strcmp(value, "0") != 0; }

// A fresh, exclusively created PDF file in the temporary directory: "kelm-<area>-<action>-XXXXXX.pdf".
// Concurrent requests of any company never share a name.
bool CreatePdfFile(std::string& path) {
    // Only letters and digits survive, so the area code cannot bring a path separator into the
    // file name: "a/b-1" becomes "ab1". A null code leaves the part empty.
    std::string area;
    for (const char* p = Frame.GetAreaCode(); p && *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) area += *p;
    char name[128];
    std::snprintf(name, sizeof name, "/kelm-%s-%ld-XXXXXX.pdf", area.c_str(),
                  static_cast<long>(CQuorinSession::m_nOldActionID));
    std::string pattern = TempDirectory() + name;
    // mkstemps writes the chosen characters over the XXXXXX, so it needs a writable copy,
    // terminating null included.
    std::unique_ptr<char[]> buffer(new char[pattern.size() + 1]);
    std::memcpy(buffer.get(), pattern.c_str(), pattern.size() + 1);
    // The 4 is the length of ".pdf", which must follow the six X directly; change both together.
    int fd = mkstemps(buffer.get(), 4);
    if (fd < 0) return false;
    // Only the name is needed from here on. The file now exists with no bytes, so a size of zero
    // after the run means that nothing was written to it.
    close(fd);
    path = buffer.get();
    return true;
}

// Size and first five bytes of the converter's output; the file is left at its start.
void InspectPdf(FILE* file, long& size, bool& isPdf) {
    char magic[5] = {};
    // A file shorter than five bytes gives n below 5 and counts as no PDF, without the comparison.
    size_t n = std::fread(magic, 1, sizeof magic, file);
    isPdf = n == 5 && std::memcmp(magic, "%PDF-", 5) == 0;
    std::fseek(file, 0, SEEK_END);
    size = std::ftell(file);
    // SendPdf copies from the current position, so without the rewind it would send nothing after
    // the seek to the end.
    std::rewind(file);
}

// The result of remove is ignored, so cleanup paths may name a file that is already gone.
void RemoveFile(const std::string& path) {
    if (!path.empty()) std::remove(path.c_str());
}

// Writes the PDF headers and bytes to standard output; true when every byte went out.
bool SendPdf(FILE* pdf, long size) {
    if (!cgiOut) return false;
    std::string name = SafeDispositionName(GetPDFDownloadFileName(), false);
    // A nonzero number in usr_downpdf, such as "1", asks the browser to save the file; otherwise
    // only a name is suggested and the browser may show it.
    bool attachment = std::atol(CParameters::ParameterValue("usr_downpdf")) != 0;
    std::fprintf(cgiOut, "Content-Type: %s\r\n", "application/pdf");
    std::fprintf(cgiOut, attachment ? "Content-Disposition: attachment; filename=%s\r\n"
                                    : "Content-Disposition: filename=%s\r\n",
                 name.c_str());
    // The length announced is the one InspectPdf measured, and the empty line ends the headers, so
    // no header may be written after this.
    std::fprintf(cgiOut, "Content-Length: %ld\r\n\r\n", size);
    long sent = CopyStreamTo(pdf, cgiOut);
    std::fflush(cgiOut);
    return sent == size;
}

}  // namespace

std::string ConverterProgram() { return Setting("KELM_HTMLDOC", "/usr/bin/htmldoc"); }

// Builds all arguments except the file names, which ConverterFiles supplies and the callers append
// last.
std::vector<std::string> ConverterOptions(ConverterVariant variant) {
    std::string dataDirectory = Setting("KELM_HTMLDOC_DATADIR", "/usr/share/htmldoc");
    // A UTF-8 page read as ISO-8859-1 turns every accented letter into two wrong ones.
    const char* charset = IsQuorinUTF8() ? "utf-8" : "iso-8859-1";
    std::vector<std::string> options = {"-t", "pdf", "--datadir", dataDirectory, "--charset", charset};
    // The three characters of a header or footer stand for left, centre and right, and a dot
    // leaves its place blank. Print therefore gets neither, while the other variant gets a footer.
    if (variant == ConverterVariant::Print)
        options.insert(options.end(), {"--footer", "...", "--header", "...", "--bodyfont", "Helvetica"});
    else
        options.insert(options.end(), {"--footer", "t./", "--header", "...", "--bodyfont", "Times"});
    options.insert(options.end(),
                   {"--headfootfont", "Helvetica", "--headfootsize", "6", "--no-links", "--webpage", "--quiet"});
    if (GetFontSize() != 0) {
        char buffer[64];
        // One decimal is always written, so the default size of 10 is passed as "10.0".
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(GetFontSize()));
        options.insert(options.end(), {"--fontsize", buffer});
    }
    if (GetLandscape()) options.push_back("--landscape");
    // An empty page size leaves the option out, and the converter uses its own default.
    if (*GetPageSize()) options.insert(options.end(), {"--size", GetPageSize()});
    options.insert(options.end(), {"--top", GetTopMargin(), "--left", GetLeftMargin(), "--right", GetRightMargin(),
                                   "--bottom", GetBottomMargin()});
    return options;
}

std::vector<std::string> ConverterFiles(const char* pdfFile, const char* htmlFile) {
    return {"-f", pdfFile ? pdfFile : "", htmlFile ? htmlFile : ""};
}

// Makes readable text for messages and the log only. The program is started with the argument
// vector itself, so these quotes never reach it: the words -f and /tmp/a b.pdf are shown as -f
// "/tmp/a b.pdf".
std::string ConverterLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& word : arguments) {
        if (!line.empty()) line += ' ';
        line += word.find(' ') == std::string::npos ? word : Quoted(word);
    }
    return line;
}

// On false, failure holds a text for the caller to report; on true it is left untouched. True
// means the converter ended with status 0, not that its output is a PDF, which ProcessCGIPrint
// checks separately.
bool RunConverter(const std::string& program, const std::vector<std::string>& arguments, std::string& failure) {
    // Run from a CGI, the converter would take itself for a CGI program and ignore its arguments.
    setenv("HTMLDOC_NOCGI", "1", 1);
    std::string directory = TempDirectory();
    const std::string line = ConverterLine(arguments);
    ProgramRun run = RunProgramWithArguments(program.c_str(), arguments, directory.c_str(), kOneHourMilliseconds);
    if (!run.started || !run.finished) {
        TrackError(errProgram, "Error %ld running %s %s (at %s)", static_cast<long>(run.error),
                   program.c_str(), line.c_str(), directory.c_str());
        failure = strfmt("Couldn't open the filter: error=%d<br>%s %s", run.error, program.c_str(), line.c_str());
        return false;
    }
    // Logged before the exit status is judged, so with diagnostics on a failing conversion leaves
    // its command line too.
    if (DiagnosticsMode() != 0) LogError(program.c_str(), 0, line.c_str());
    if (run.exitStatus != 0) {
        failure = strfmt("The filter ended with status %d: %s %s", run.exitStatus, program.c_str(), line.c_str());
        return false;
    }
    return true;
}

// Drops the exit status: true says only that the program ran to its end.
bool ExecuteFile(const char* program, const char* arguments, const char* directory) {
    int exitStatus = -1;
    return ExecuteFileWithStatus(program, arguments, directory, exitStatus);
}

// A nonzero exit status is still a true result here, unlike in RunConverter, so callers must look
// at exitStatus themselves. It is -1 when the program did not finish.
bool ExecuteFileWithStatus(const char* program, const char* arguments, const char* directory, int& exitStatus,
                           const char* inputFile) {
    ProgramRun run = RunProgramWithDeadline(program, arguments, directory, kOneHourMilliseconds, inputFile);
    exitStatus = run.finished ? run.exitStatus : -1;
    if (!run.started || !run.finished) {
        errno = run.error;
        TrackError(errProgram, "Error %ld running %s %s (at %s)", static_cast<long>(run.error),
                   program ? program : "", arguments ? arguments : "", directory ? directory : "");
        return false;
    }
    if (DiagnosticsMode() != 0) LogError(program, 0, arguments ? arguments : "");
    return true;
}

bool FilePDF(const char* pdfFile, const char* htmlFile) {
    std::string program = ConverterProgram();
    std::vector<std::string> arguments = ConverterOptions(ConverterVariant::File);
    // The words are moved out of the temporary vector, which lives until the loop ends.
    for (std::string& word : ConverterFiles(pdfFile, htmlFile)) arguments.push_back(std::move(word));
    std::string failure;
    if (!RunConverter(program, arguments, failure)) {
        TrackError(errSystem, "%s", failure.c_str());
        return false;
    }
    return true;
}

void ProcessCGIPrint(CBasicApp* app, const char* /*unused*/) {
    if (!IsPrintToFilter()) {
        ProcessCGI(app, true);
        return;
    }
    std::string program = ConverterProgram();
    std::vector<std::string> arguments = ConverterOptions(ConverterVariant::Print);
    // Closing flushes the last buffered bytes into the body. It must come before the body's file
    // name is asked for, because that call writes a body held in memory to disk.
    cgiClose();
    std::string bodyFile = GetCGIGlobBodyFileName();
    // The complete page goes to a sibling of the body file: /tmp/b.tmp gives /tmp/b.tmp2.
    std::string htmlFile = bodyFile + "2";
    std::string pdfFile;
    std::string failure;
    bool done = false;

    if (!CreatePdfFile(pdfFile)) {
        failure = strfmt("Couldn't create a PDF file in '%s' (%s)", TempDirectory().c_str(),
                         std::strerror(errno));
    } else if (!cgiOpen(htmlFile.c_str())) {
        failure = strfmt("Couldn't open '%s' to generate PDF", htmlFile.c_str());
        // CreatePdfFile has already made the file, so it must go when the HTML file cannot be
        // opened.
        RemoveFile(pdfFile);
    } else {
        // The page as a whole HTML file: head, body, foot.
        FileHandle body(std::fopen(bodyFile.c_str(), "rb"));
        if (!body) {
            cgiClose();
            RemoveFile(htmlFile);
            RemoveFile(pdfFile);
            MessageAndHeaders("Missing Temp File", bodyFile.c_str());
            TrackError(errSystem, "%s: %s", "Missing Temp File", bodyFile.c_str());
            return;
        }
        // The body was opened only to prove that it is there; CopyFileTo gets it by name.
        body.reset();
        app->Header();
        CopyFileTo(bodyFile.c_str(), fpOut);
        RemoveFile(bodyFile);
        app->Footer();
        // The HTML must be closed, and so fully written, before the converter reads it.
        cgiClose();
        for (std::string& word : ConverterFiles(pdfFile.c_str(), htmlFile.c_str()))
            arguments.push_back(std::move(word));

        bool converted = RunConverter(program, arguments, failure);
        // The web server may end this process as soon as the answer's last byte is through, so the
        // answer's files go before its first byte: the HTML source now, the PDF once it is open
        // (the open file still reads whole). Batch printing and mailing keep the PDF.
        RemoveFile(htmlFile);
        bool keep = IsSet(VarGet("commandLinePrint"));
        FileHandle pdf(converted ? std::fopen(pdfFile.c_str(), "rb") : nullptr);
        // Saved at once, since removing the file below may change errno.
        int openError = errno;
        if (!keep) RemoveFile(pdfFile);
        long size = 0;
        bool isPdf = false;
        if (pdf) InspectPdf(pdf.get(), size, isPdf);
        // The order matters: a converter failure has already set its own text, and size and isPdf
        // mean something only when the file was opened.
        if (!converted) {
            // failure set
        } else if (!pdf) {
            failure = strfmt("PDF failure (%d: %s) [%s %s]", openError, pdfFile.c_str(), program.c_str(),
                             ConverterLine(arguments).c_str());
        } else if (size == 0) {
            failure = strfmt("Empty PDF: %s", pdfFile.c_str());
        } else if (!isPdf) {
            failure = strfmt("Not a PDF: %s", pdfFile.c_str());
        } else if (keep) {
            // The caller finds the kept PDF through this variable. Returning here skips the
            // cleanup below, which would delete the file.
            VarSet("pdfFileName", pdfFile.c_str());
            return;
        } else {
            done = SendPdf(pdf.get(), size);
        }
    }
    if (!done) {
        // The body is still there when the PDF or HTML file could not be created; after a later
        // failure it is already gone and this does nothing.
        RemoveFile(bodyFile);
        // A batch run gets no error page: the failure is tracked and an empty pdfFileName tells
        // that there is no PDF.
        if (IsSet(VarGet("commandLinePrint"))) {
            RemoveFile(pdfFile);
            VarSet("pdfFileName", "");
            TrackError(errSystem, "PDF error %s", failure.c_str());
            return;
        }
        cgiClose();
        MessageAndHeaders("PDF error", failure.c_str());
    }
}
