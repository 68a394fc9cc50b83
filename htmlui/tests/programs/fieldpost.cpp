// A CGI program that binds form fields to plain buffers, reads the posted form into them and answers
// with what each field stored, one "name: ..." line per field, then the recorded errors.
// Number format ",." (decimal comma, thousands point) and dates as dd-mm-yyyy; the buffers start
// with known values so that a field that stores nothing is seen.

#include "formfield.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "decimal.h"
#include "errors.h"
#include "kelmtable.h"
#include "kstring.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The value is printed whether or not the field stored something, so "none" followed by the start
// value shows an untouched buffer. Printing with %s ends the value at its first zero byte.
void Line(const char* name, bool stored, const std::string& value)
{
    printf("%s: %s %s\n", name, stored ? "stored" : "none", value.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (!init_cgi("quorin", argc, argv))
        return cgi_exit;
    // Both formats are set before any field reads its input, because amounts and dates are written
    // in the company's format: with ",." the text "1.234,50" means 1234.50.
    CParameters::SetParameter("cmp_num_fmt", ",.");
    CParameters::SetParameter("cmp_date_fmt", "dd-mm-yyyy");
    CParameters::SetLoaded();
    // Only the value 1618 in bFmDat marks the request as a posted form.
    SetFormDataSubmited(GetCGILong("bFmDat") == 1618);

    char name[11] = "old";
    CDecimal amount(7.0);
    // Both boxes start at 5, which is neither 0 nor 1, so a stored checked or unchecked state can
    // be told from no store at all.
    int32_t box = 5;
    int32_t absentBox = 5;
    char fileName[128] = "";
    CImageObject photo;
    CMyDateTime date(0u);
    date.SetDate(2020, 1, 2);
    CMyDateTime badDate(0u);
    badDate.SetDate(2020, 1, 2);

    // Each field is given the address of a variable above, and GetFormData writes there, which is
    // why the results are printed from the variables. The size for text is that of the whole
    // array, so nm has room for ten characters and the terminator.
    CFormField nameField(ftText, 1, "nm", "_sName", fdtChar, name, sizeof name, 1, 0x31000);
    CFormField amountField(ftAmount, 2, "amt", "_sAmount", fdtMoney, &amount, 0, 1, 0x31000);
    CFormField boxField(ftCheckBox, 3, "box", "_sBox", fdtShort, &box, 4, 1, 0x31000);
    CFormField absentBoxField(ftCheckBox, 4, "box2", "_sBox2", fdtShort, &absentBox, 4, 1, 0x31000);
    CFormField fileField(ftFile, 5, "doc", "_sDocument", fdtChar, fileName, sizeof fileName, 1, 0x31000);
    CFormField photoField(ftImage, 6, "pic", "_sPicture", fdtImage, &photo, 0, 1, 0x31000);
    CFormField dateField(ftDate, 7, "dt", "_sDate", fdtDate, &date, 0, 1, 0x31000);
    CFormField badDateField(ftDate, 8, "dt2", "_sDate", fdtDate, &badDate, 0, 1, 0x31000);

    // The header and its blank line must go out before the first result line, or the results would
    // be taken for headers.
    printf("Content-Type: text/plain\r\n\r\n");
    bool stored = nameField.GetFormData();
    Line("nm", stored, name);
    stored = amountField.GetFormData();
    Line("amt", stored, amount.ToString(2));
    stored = boxField.GetFormData();
    Line("box", stored, std::to_string(box));
    stored = absentBoxField.GetFormData();
    Line("box2", stored, std::to_string(absentBox));

    stored = fileField.GetFormData();
    // At most 64 bytes of the upload are asked for, and the string is then cut to the count
    // returned. The type is appended through c_str(), which drops the unused zeros of its buffer.
    std::string bytes(64, '\0'), type(128, '\0');
    unsigned count = fileField.GetFileData(bytes.data(), static_cast<unsigned>(bytes.size()), type.data());
    bytes.resize(count);
    Line("doc", stored, std::string(fileName) + " size=" + std::to_string(fileField.GetFileSize()) + " type=" +
                            type.c_str() + " bytes=" + bytes);

    stored = photoField.GetFormData();
    std::string image(64, '\0');
    count = photoField.GetFileData(image.data(), static_cast<unsigned>(image.size()));
    image.resize(count);
    Line("pic", stored, "size=" + std::to_string(photoField.GetFileSize()) + " type=" + photoField.GetContentType() +
                            " error=" + (photoField.DateError() ? "1" : "0") + " bytes=" + image);

    stored = dateField.GetFormData();
    Line("dt", stored, std::string(date.GetY4MD()) + " error=" + (dateField.DateError() ? "1" : "0"));
    // The start date 2020-01-02 shows here if the posted text was not stored, and the error flag
    // tells whether the field objected to it.
    stored = badDateField.GetFormData();
    Line("dt2", stored, std::string(badDate.GetY4MD()) + " error=" + (badDateField.DateError() ? "1" : "0"));

    // Collected last, so that errors recorded while reading any of the eight fields are listed.
    StringArray errors;
    GetErrors(nullptr, errors);
    for (const std::string& error : errors)
        printf("error: %s\n", error.c_str());
    finish_cgi();
    return 0;
}
