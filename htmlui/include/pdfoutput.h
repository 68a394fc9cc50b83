#pragma once
// PDF answers: a printed page is completed into a whole HTML file, converted by the external
// HTML-to-PDF converter (htmldoc) and sent as application/pdf.
//
// The page settings below live for the process (one request): screens set them while they write a
// printable page, before CBasicApp::Finish runs. The converter's path and data directory are the
// settings KELM_HTMLDOC (default /usr/bin/htmldoc) and KELM_HTMLDOC_DATADIR (default
// /usr/share/htmldoc).

class CBasicApp;

// ---- Page settings -------------------------------------------------------------------------------
// Blanks become '0', everything else upper case, ".pdf" appended; empty gives "kelm-XXX.pdf".
void SetPDFDownloadFileName(const char* name);
const char* GetPDFDownloadFileName();
void SetFontSize(float points);                 // 0 keeps it; clamped to 6..24
float GetFontSize();
void SetTopMargin(const char* margin);          // empty keeps it; at most 15 characters kept
void SetLeftMargin(const char* margin);
void SetRightMargin(const char* margin);
void SetBottomMargin(const char* margin);
const char* GetTopMargin();
const char* GetLeftMargin();
const char* GetRightMargin();
const char* GetBottomMargin();
void SetLandscape(bool landscape);
bool GetLandscape();
void SetPageSize(const char* size);             // lower-cased; empty leaves it to the converter
const char* GetPageSize();
void SetPDFBodyBackgroundImage(const char* image);
const char* GetPDFBodyBackgroundImage();

// ---- Answers and conversion ----------------------------------------------------------------------
// The print answer of the request (called by CBasicApp::Finish while printing). The text argument
// is not used.
void ProcessCGIPrint(CBasicApp* app, const char* unused);
// Converts an existing HTML file into a PDF file with the settings above; true when the converter
// ran and ended within the hour.
bool FilePDF(const char* pdfFile, const char* htmlFile);

// ---- Running programs ------------------------------------------------------------------------------
// Runs a program and waits for it; a failure is tracked with the program, arguments and directory.
bool ExecuteFile(const char* program, const char* arguments, const char* directory);
// Starts the program with the argument line split into words (double quotes group, as on the
// command line of the original platform; no shell is involved), standard input and output on
// /dev/null, in the given working directory, and waits at most one hour (then kills it). True when
// it started and ended within the hour; its exit code is not examined.
bool RunProgramAndWait(const char* program, const char* arguments, const char* directory);
