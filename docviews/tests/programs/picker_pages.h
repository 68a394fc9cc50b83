#pragma once
// The pop-ups of the document pickers as a main program serves them before any module: the
// request's "wOrders", "wDoc" (with "doc_preview" the layout preview), "wSeries" or "wTxt" chooses
// one; its name goes back into the page as a hidden field with "2" so that the pop-up's own posts
// stay in it. False when the request asks for none.

#include "docpickers.h"
#include "seriesconfig.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "resources.h"
#include "session.h"

inline bool ServeDocPickerPage()
{
    const char* const kPickers[] = {"wOrders", "wDoc", "wSeries", "wTxt"};
    const char* picker = nullptr;
    for (const char* name : kPickers)
        if (GetCGILong(name) != 0)
            picker = name;
    if (!picker)
        return false;
    cgiHiddenInput(picker, 2L);
    CAppStatus::AddClientScript("docpickers.js");
    AppSubtitle(qvString2(nullptr, "_sDocument_Search"));
    const std::string name = picker;
    if (name == "wOrders") {
        COrdersSearch search;
        search.SelectItem();
    } else if (name == "wDoc") {
        CRelatedDocSearch search;
        if (*GetCGIValue("doc_preview"))
            search.PreviewSampleDoc();
        else
            search.SelectItem();
    } else if (name == "wSeries") {
        SeriesConfigForm();
    } else {
        DocTextInput();
    }
    return true;
}
