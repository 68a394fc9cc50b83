#pragma once
// The toolbar of the document record screen: the items that belong to the shown document itself.
//
// The record screen chooses the navigation, edit and follow-up items by its state; this toolbar adds
// what depends on the document and its series: the print and PDF controls (or a warning when the
// series has no print template), the print choices the series leaves to the user, the password box
// of a final save and the Back control of the edit steps. Its text (the CSS class of both parts) is
// the document's entity letter.
//
// Print choices, posted by the drop-downs of the toolbar and kept as profile values:
//   "prtopt"     logo option       user profile     shown when ser_p_logo is 9
//   "prtsel"     layout number     company profile  shown when ser_p_model is 99, the type does not print
//                                                   with the default layout and the series has no print
//                                                   file of its own (book stores: always)
//   "prtlang"    print language    user profile     shown when ser_p_lang is "."
//   "prtlin"     lines per page    user profile     shown when ser_p_lines is 999
//   "hideprice"  0, 1 or 2         user profile     shown for the type codes of MayHidePrices
// A posted value that is not one of its list's keys is refused ("_sInvalid_input") and the profile
// keeps what it held. The lists preselect the profile values; the language falls back to the document
// language and the lines per page to 26 (A4).
//
// The client functions of the items (www/includes/doctoolbar.js, added by the constructor):
// oc_doc_pw (Enter in the password box saves) and ChkPayType (the Save control's check, SaveClickCode).

#include "printabledoc.h"

#include "doctypes.h"
#include "toolbar.h"

#include "options.h"

#include <cstddef>
#include <string>

class CDocToolbar : public CProtoToolbar {
public:
    // The lists of the print choices: logo options, layouts, print languages, lines per page, hiding
    // prices.
    static constexpr size_t kChoiceLists = 5;

    // Copies the posted print choices into the profiles (the lists are filled when used); `document`
    // must outlive the toolbar.
    CDocToolbar(const ser_stru& series, CPrintableDocument& document);

    // The custom items: "doc_pw" and the print choices.
    void OnDrawCustomItem(const char* name) override;

    // Writes the control "_sBack" (back.png) into the page at once, not as a toolbar item.
    void AddBack();
    // The password box "doc_pw" that confirms a final save; it is never filled in.
    void AddPassword();
    // The print choices the series leaves to the user (see above).
    void AddPrintOptions();
    // With a print template for the document: "_aPrint" calling DocPrint (and "_aPDF" calling DocPDF)
    // on this page's print address followed by `extraQuery`; without one: the warning control
    // "_aWarning", whose click tells which file is missing.
    void AddPrintControl(const char* extraQuery = nullptr, bool withPDF = false);

private:
    ser_stru m_Series;
    CPrintableDocument& m_Document;
    COptions m_Lists[kChoiceLists];
    bool m_bFilled[kChoiceLists] = {};

    // The list of choice `i`, filled at its first use; ListWithChoice also selects the stored choice.
    COptions& List(size_t i);
    COptions& ListWithChoice(size_t i);
};

// The click code of a document's Save control ("return ChkPayType(...)"), ready for a handled
// control's script: documents that carry a payment type (payments and the letters M and S) ask for it,
// signed types ask to confirm the final save. The texts are escaped for the script inside the attribute.
std::string SaveClickCode(const char* typcod);
