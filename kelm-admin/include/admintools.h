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
//   adminlanguages.h  AdminLanguagesForm (the languages screen), UpdateUsedLanguages
//   admintaxes.h      AdminTaxesForm (the sales-tax rates screen), ChangeSalesTax, SalesTaxText
//   systemlog.h       SystemLogViewer, RunSystemLog, the check-in report (RunUserCheckInReport,
//                     CheckInGraph, DrawMonthCheckIns, MissedCheckInDays)
//   paymentgateway.h  PaymentGatewayPage, RunPaymentGatewaySettings: the automatic payments
//   clientoptions.h   ClientOptionFile, ClientConnectionPieces, MySQLClientProgram: running the
//                     MySQL client programs without a secret on their command line
//   backupfile.h      CreateBackupFile, ValidateBackupFile, ScanDumpHeader, BackupTimeStamp,
//                     BackupDownloadName, SendBackupDownload
//   upgradesigning.h  HandleUpgradeWizard: signing the documents an old version left unsigned
//   versionsteps.h    ApplyVersionSteps, ApplicationTables, EnsureTablesChecked and the row repairs
//                     of the conversions (CheckCountryCodes, DeleteOrphanDocumentLines, FillLineDates ...)
//   dbwork.h          DatabaseWork: a transaction rolled back unless committed
//   dbupgrade.h       CheckAndUpdateDatabase, SystemTables, RefreshDoesntHaveTransactions,
//                     ReloadCompanyRecord: the update driver
//   companyform.h     CCompanyForm: the company record form (sales-tax switch, tax id)
//   dbsetup.h         CDatabaseSetup, CreateCompanyDatabase and the first rows of a new company
//   dbinit.h          RunDatabaseInitialization (creation steps, upgrade, the wizards' states),
//                     InitializationStateDue, GrantDatabaseAccess, SelectSetupLanguage
//   setupwizard.h     CSetupWizard and its pages: the first-time, password and configuration
//                     wizards, ShowSetupMessage, AppendQueryParam
//   integritycheck.h  CheckItem and its parts: the rebuild of one stock article's figures
//   signaturecheck.h  CheckSignedDocuments, CheckSignatureChain: the reports of signed documents
//   consistencypage.h CConsistencyCheck, RunConsistencyCheckPage: the consistency check page and its run
//   cleanrestore.h    GetCleanDatabaseFile, RestoreCleanDatabase: the clean database and its restore
//   demodata.h        PopulateDemoData and its steps, DatabaseHasData: demonstration data
//   backuppage.h      CBackupPageForm (the backup page, "sapp" = "02") and its maintenance actions
//   admintables.h     UserParametersForm, CourierConfigForm, AdminDepartmentForm, SaveDocumentLogo
//   seriesforms.h     CSeriesForm, CFamilySeriesForm, CSeriesPrintOptions, CDocTypeChooser,
//                     CLayoutTemplatesForm, AddSeriesPrintOptions: the document series screens
//   companyconfig.h   CCompanyConfigForm, LoadCompanyConfig, SaveCompanyConfig, DrawCompanyConfig,
//                     RunCompanyConfig: the company configuration page

#include "adminapp.h"
#include "adminmodule.h"
#include "privilegespage.h"
#include "adminusers.h"
#include "sysprivileges.h"
#include "defaultrows.h"
#include "printheader.h"
#include "doctypesetup.h"
#include "doccomments_admin.h"
#include "adminlanguages.h"
#include "admintaxes.h"
#include "systemlog.h"
#include "paymentgateway.h"
#include "clientoptions.h"
#include "backupfile.h"
#include "upgradesigning.h"
#include "versionsteps.h"
#include "dbwork.h"
#include "dbupgrade.h"
#include "companyform.h"
#include "dbsetup.h"
#include "dbinit.h"
#include "setupwizard.h"
#include "integritycheck.h"
#include "signaturecheck.h"
#include "consistencypage.h"
#include "cleanrestore.h"
#include "demodata.h"
#include "backuppage.h"
#include "admintables.h"
#include "seriesforms.h"
#include "companyconfig.h"
