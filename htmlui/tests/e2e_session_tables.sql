-- The tables the session writes while a page is drawn (their table classes come later).
CREATE TABLE sys_sid (rfi INT AUTO_INCREMENT PRIMARY KEY, section CHAR(40), config CHAR(40),
  dt_created DATETIME, dt_modified DATETIME, var_data TEXT);
CREATE TABLE sys_keys (rfi INT AUTO_INCREMENT PRIMARY KEY, id INT, sid INT);
CREATE TABLE sys_batch (rfi INT AUTO_INCREMENT PRIMARY KEY, pid INT, sid CHAR(20), id CHAR(30),
  intval INT, text CHAR(80));
