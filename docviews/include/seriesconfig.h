#pragma once
// The pop-up in which the user decides which document series count as sales (customer side, 'c')
// or as purchases (supplier side, 's') in the reports; served for "wSeries=1" with the side's letter
// in "rep_ety". The sales-series set of the document engine (CSalesSeries) reads the choices.
//
// Persistent format (sys_params): "ser_<letter>-<series rfi, 4 digits>", value "1" (counts) or "0".
// A save ("_aSave" posted with "ser_max", "ser_<k>rfi" and the ticked "ser_<k>") replaces every
// parameter of its letter in one transaction: a failure keeps all stored choices, a letter other than
// 'c' or 's' or a post without "ser_max" changes nothing.
// Listed are the series of the letter whose document letter is one of A C D I K M N O R S T W Y.

#include "templates.h"

#include "forms.h"

#include <string>

// Draws the pop-up from www/includes/form_series.html, or stores a posted save and closes it.
void SeriesConfigForm();

class CSeriesConfigParser : public CTemplateParser {
public:
    CSeriesConfigParser();   // the letter is the first character of "rep_ety"

    const char* _GetFileName() override;
    // "doc_series" (the table of series), "submit", "reset", "title"; others to the base.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

private:
    CQuorinForm m_form;
    char m_cLetter = 0;
    std::string m_sFile;
};
