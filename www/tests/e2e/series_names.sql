-- The resources database with the series identifiers of the document types in English (the fallback
-- of every language), which the last step of a database creation names the default series with: the
-- test server's shared resources database may have been made before any program read the language
-- file, so the test does not rely on it.
CREATE DATABASE IF NOT EXISTS kelm50free;
CREATE TABLE IF NOT EXISTS kelm50free.sys_resources (
  rfi int(11) NOT NULL AUTO_INCREMENT,
  res_lang char(5) DEFAULT NULL,
  res_rid char(200) DEFAULT NULL,
  res_data blob DEFAULT NULL,
  res_type char(15) DEFAULT NULL,
  res_key char(15) DEFAULT NULL,
  PRIMARY KEY (rfi),
  UNIQUE KEY ix_sys_resources_res_lang (res_lang, res_rid)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;
INSERT IGNORE INTO kelm50free.sys_resources (res_lang, res_type, res_key, res_rid, res_data) VALUES
  ('EN.US', 'DOC-ID', '1', 'S1', 'D1'),
  ('EN.US', 'DOC-ID', '2', 'S2', 'D2'),
  ('EN.US', 'DOC-ID', 'X', 'SX', 'DX'),
  ('EN.US', 'DOC-ID', '6', 'S6', 'D6'),
  ('EN.US', 'DOC-ID', '5', 'S5', 'D5'),
  ('EN.US', 'DOC-ID', '4', 'S4', 'D4'),
  ('EN.US', 'DOC-ID', 'F', 'SF', 'DF'),
  ('EN.US', 'DOC-ID', 'Q', 'SQ', 'DQ'),
  ('EN.US', 'DOC-ID', 'J', 'SJ', 'DJ'),
  ('EN.US', 'DOC-ID', 'O', 'SO', 'DO'),
  ('EN.US', 'DOC-ID', 'E', 'SE', 'DE'),
  ('EN.US', 'DOC-ID', 'B', 'SB', 'DB'),
  ('EN.US', 'DOC-ID', 'N', 'SN', 'DN'),
  ('EN.US', 'DOC-ID', 'T', 'ST', 'DT'),
  ('EN.US', 'DOC-ID', 'R', 'SR', 'DR'),
  ('EN.US', 'DOC-ID', 'G', 'SG', 'DG'),
  ('EN.US', 'DOC-ID', 'I', 'SI', 'DI'),
  ('EN.US', 'DOC-ID', 'S', 'SS', 'DS'),
  ('EN.US', 'DOC-ID', 'M', 'SM', 'DM'),
  ('EN.US', 'DOC-ID', 'W', 'SW', 'DW'),
  ('EN.US', 'DOC-ID', 'C', 'SC', 'DC'),
  ('EN.US', 'DOC-ID', 'D', 'SD', 'DD'),
  ('EN.US', 'DOC-ID', 'K', 'SK', 'DK'),
  ('EN.US', 'DOC-ID', 'Y', 'SY', 'DY'),
  ('EN.US', 'DOC-ID', 'P', 'SP', 'DP'),
  ('EN.US', 'DOC-ID', 'V', 'SV', 'DV'),
  ('EN.US', 'DOC-ID', 'U', 'SU', 'DU'),
  ('EN.US', 'DOC-ID', 'A', 'SA', 'DA'),
  ('EN.US', 'DOC-ID', 'H', 'SH', 'DH');
