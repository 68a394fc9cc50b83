#pragma once
// The page of the privilege profiles (session "sapp" = "sys_priv"): the template
// "kelm_config21.html" of the includes folder showing every profile side by side, the users of
// each profile and the document-series access of the profiles in the point of sale and in
// invoicing; it runs the profile screen (SysPrivForm, sysprivileges.h) to add, edit and delete one.
//
// The profile screen's state and record number travel in the request values "pri:mode" (201 add,
// 202 modify, 302 delete, anything else the overview) and "pri:rfi".
//
// Template variables:
//   "prt"       the print control
//   "privprof"  the profiles overview and the users by profile (RunPrivilegeProfiles)
//   "posstt"    the series access table of the point of sale (document menu 12, add column p_j_a)
//   "invstt"    the same of invoicing (document menu 1, add column p_b_a)
//
// A profile that a user has is never deleted: the overview offers no delete link and the delete
// state asks the profile screen's RowCanDelete again before anything is removed.

#include "screens.h"

#include <memory>

class SysPrivForm;

class PrivilegesPage : public CRenderVar {
public:
    PrivilegesPage();
    ~PrivilegesPage() override;
    PrivilegesPage(const PrivilegesPage&) = delete;
    PrivilegesPage& operator=(const PrivilegesPage&) = delete;

    // "prt", "posstt", "invstt", "privprof"; false for any other name.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // One request of the page: the profile screen's save, cancel and delete, then its form or the
    // template page.
    void Run();

    SysPrivForm& Profiles() { return *m_pProfiles; }

private:
    // "posstt" (point of sale) or "invstt" (invoicing).
    void DrawAccessTable(bool pointOfSale);

    std::unique_ptr<SysPrivForm> m_pProfiles;         // without module
};

// Creates the page, runs it and deletes it.
void RunPrivilegesPage();
// The profiles overview: one column per profile with its privileges as check images, then the
// users by profile. Nothing but an error of kind 2 when the profiles cannot be read.
void RunPrivilegeProfiles(SysPrivForm& profiles);
