#pragma once
// The home page of kelm-app and the task alerts of a sign-in (kelm-menu runs the alerts too).
//
// The home page is shown when no module is chosen or the chosen one cannot be shown: the eight
// module menu groups of sidemenu.h, with group objects of its own, laid out as a table of six cells
// (financial | CRM | customers | sales | products, services, suppliers | system), every group drawn
// whatever it holds, and no side menu.
//
// The task alerts run on the request that completes a sign-in: an open task of the user whose alert
// is due by the end of today puts a prompt on the page (the client function ta of
// www/includes/appmenu.js) and sets the request variables the page header reads.
//
// Values read and set:
//   user profile "talert"    the day ("yyyy-mm-dd") the user last opened the list of task alerts,
//                            written by the tasks page; that day no alert is looked for
//   request "UserAlerts"     true when a due alert was found (the header's pending-tasks flag)
//   request "AlertURL"       the link to the task alerts
// Tasks: ent_c_act (act_s_done '1' done, act_alert '1' has an alert, act_alert_dt, act_user).

class CBasicApp;

// Writes the home page into the page body and removes the page's side menu; the page title becomes
// "_sYour_Software".
void DrawHomeMenuPage(CBasicApp& app);

// Looks for a due task alert of the signed-in user and, when one is found, adds the prompt to the
// page's on-load code. Always false (nobody uses the answer); a failed query shows no prompt and
// leaves the table layer's error on the page.
bool CheckTaskAlerts();
