#pragma once
// The administration program kelm-admin.cgi, chief header: everything its library offers.
//
//   adminapp.h        AdminApp (the application object and its request handler), AdminMenuBlock
//                     (the side menu), the checks of `caller` and `call`
//   adminmodule.h     AdminModule (the table screens, the menu entries and the dispatch on "sapp"),
//                     AdminCompanyTable
//   privilegespage.h  PrivilegesPage, RunPrivilegesPage, RunPrivilegeProfiles
//   sysprivileges.h   SysPrivTable, SysPrivItemsTable, SysPrivForm: the privilege profiles
//   adminusers.h      AdminUserForm: the users screen
//   defaultrows.h     the table variants that seed default rows or repair added columns,
//                     AddUserParam, AddDefaultUserParams
//   printheader.h     BuildCompanyHeaderHtml, BuildCompanyFooterText, SaveLogoFile
//   doctypesetup.h    CheckDefaultDocumentTypes and the default series
//   doccomments_admin.h  CAdminDocComment, SeedDefaultDocComments: the default document comments
//   integritycheck.h  CheckItem and its parts: the rebuild of one stock article's figures
//   signaturecheck.h  CheckSignedDocuments, CheckSignatureChain: the reports of signed documents
//   consistencypage.h CConsistencyCheck, RunConsistencyCheckPage: the consistency check page and its run

#include "adminapp.h"
#include "adminmodule.h"
#include "privilegespage.h"
#include "adminusers.h"
#include "sysprivileges.h"
#include "defaultrows.h"
#include "printheader.h"
#include "doctypesetup.h"
#include "doccomments_admin.h"
#include "integritycheck.h"
#include "signaturecheck.h"
#include "consistencypage.h"
