-- The tables the session and the event log write while a page is drawn (their table classes come later).
CREATE TABLE sys_sid (rfi INT AUTO_INCREMENT PRIMARY KEY, section CHAR(40), config CHAR(40),
  dt_created DATETIME, dt_modified DATETIME, var_data TEXT);
CREATE TABLE sys_keys (rfi INT AUTO_INCREMENT PRIMARY KEY, id INT, sid INT);
CREATE TABLE sys_batch (rfi INT AUTO_INCREMENT PRIMARY KEY, pid INT, sid CHAR(20), id CHAR(30),
  intval INT, text CHAR(80));
CREATE TABLE sys_log (rfi INT AUTO_INCREMENT PRIMARY KEY, log_user INT, log_dt DATETIME, log_mode INT,
  log_descr CHAR(60), log_objinfo CHAR(80), log_objtab CHAR(16), log_objrfi INT, log_addr CHAR(40),
  log_browser CHAR(127), log_module CHAR(40), log_info TEXT, dt_created DATETIME);
